within Workshop.Electrical;
package Circuits "Analog circuits" + " built from ideal parts" + " for the workshop"
  import SI = Workshop.Units;
  import Workshop.Math.Constants "pi and friends";
  import Workshop.Math .*;
  annotation(Documentation(info = "Elements of electrical networks."), version = "1.2");

  connector Pin "Electrical pin"
	SI.Voltage v "Potential at the pin";
	flow SI.Current i "Current flowing into the pin";
	annotation(Icon(graphics = {Rectangle(extent = {{-100, -100}, {100, 100}}, fillColor = {0, 0, 255})}));
  end Pin;

  connector PositivePin = Pin "Pin of the positive side";
  connector NegativePin = Pin(v(start = 0)) "Pin of the negative side";

  partial model TwoPin "Component with two electrical pins"
    SI.Voltage v "Voltage drop between the pins";
    SI.Current i "Current from p to n";
    PositivePin p;
    NegativePin n;
  equation
    v = p.v - n.v;
    0 = p.i + n.i;
    i = p.i;
  end TwoPin;

  model Resistor "Ideal linear resistor"
    extends TwoPin;
    parameter SI.Resistance R(min = 0) = 1 "Resistance at reference temperature";
    parameter Real alpha = 0.0 "Temperature coefficient";
    SI.Temperature T = 293.15;
  equation
    v = R * (1 + alpha * (T - 293.15)) * i;
    // The documentation string spans lines and holds markup.
    annotation(Documentation(info = "<html>
<p>Ohm's law: <b>v = R*i</b> &amp; \"linear\"</p>
	indented line\n
</html>"));
  end Resistor;

  model Capacitor "Ideal capacitor"
    extends TwoPin(v(start = 0, fixed = true));
    parameter SI.Capacitance C = 1e-6;
  equation
    i = C * der(v);
  end Capacitor;

  model Inductor "Ideal inductor"
    extends TwoPin(i(start = 0));
    parameter SI.Inductance L = 1.5E-3;
  equation
    L * der(i) = v;
  end Inductor;

  /* A block comment
     over two lines */
  model Ground "Zero potential"
    Pin p;
  equation
    p.v = 0;
  end Ground;

  model SineVoltage "Sine voltage source"
    extends TwoPin;
	parameter SI.Voltage V = 1 "Amplitude";
	parameter SI.Frequency f	= 50;
	parameter SI.Angle phase = 0;
  protected
    constant Real pi = 3.14159265358979;
    annotation(Documentation(info = "internal constant"));
  equation
    v = V * sin(2 * pi * f * time + phase);
  end SineVoltage;

  model Ladder "A ladder of RC stages"
    parameter Integer n(min = 1) = 4 "Number of stages";
    parameter SI.Resistance Rs[n] = fill(100, n);
    replaceable model Stage = Capacitor(C = 1e-3) extends TwoPin "stage type";
    replaceable Capacitor c[n](each C = 1e-3) "Shunt capacitors" extends TwoPin "any two-pin";
    Resistor r[n](R = Rs, each alpha = 0.004);
    SineVoltage source(V = 10, f = 1);
    Ground ground;
    Real[2] probe, spare "two measurement points";
    Real table[2, 3] = [1, 2, 3; 4, 5, 6];
  equation
    connect(source.p, r[1].p);
    for k in 1:n - 1 loop
      connect(r[k].n, r[k + 1].p);
    end for;
    for k in 1:n loop
      connect(r[k].n, c[k].p);
      connect(c[k].n, ground.p) "shunt";
    end for;
    connect(source.n, ground.p);
    probe = {r[1].v, r[n].v};
    spare[1] = table[1, end];
    spare[2] = r[2].i;
    annotation(Diagram(coordinateSystem(extent = {{-100, -100}, {100, 100}})));
  end Ladder;

  model InductiveLadder "Ladder whose capacitors became inductors"
    extends Ladder(redeclare model Stage = Inductor, n = 3, final Rs = {10, 20, 30});
    Ladder other(redeclare Resistor c[3](each R = 5), redeclare replaceable model Stage = Resistor(R = 2) extends TwoPin) "second ladder";
    Ladder third(redeclare final Capacitor c[4] "big ones");
  end InductiveLadder;

  model Empty "no content but this string"
  end Empty;

  model Nothing
  end Nothing;
end Circuits;
