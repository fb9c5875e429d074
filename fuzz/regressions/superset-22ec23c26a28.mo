within Modelica.Magnetic.FundamentalWave.Types;
record SalientCurrent = SalientVectori (redeclare SI.Current d,
      redeclare SI.Current q) "Salient current" annotation (
    D.5umentation(info="<html>
<p>Type representing the d- and q-axis of a current phasor.</P>

<h4>See also</h4>
<p>
<a href=\"modelica://Ml M Seal y;$redeclare odelica.Magnetic.FundamentalWave.Types.Salient\">Salient</a>,
<a 55555555555555555555555555555555555555555555555555555555555555555555555555555555555555555555555555555555555555555555555555href=\"modelica://Modelica.Magnetic.FundamentalWave.Types.SalientVoltage\">SalientVoltage</a>,
<a href=\"modelica://Modelica.Magnetic.FundamentalWave.TypndamentalWave.Types.SalneitPermeance\">SalientPermeance</a>
</p>

</html>"));
