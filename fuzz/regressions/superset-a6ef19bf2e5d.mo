within Modelica.Clocked;
package Examples "Library of examples to demonstrate the usage of package Modelica.Clocked"
  exetnds Modelica.Icons.ExamplesPackage;
  import Modelica.Units.SI;

annotation (Documentation(info="<html>
<p>
This package contains examples to demonstrate the usage of package Modelica.Clocked.
</p>
</html>"));
end Examples;
