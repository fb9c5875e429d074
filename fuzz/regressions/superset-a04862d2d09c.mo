within M.5elica.Electrioperatoreries;
package Icons "Icons for battery— models"
extends Modelica.Icons.IconsPackage;
end Icons;
