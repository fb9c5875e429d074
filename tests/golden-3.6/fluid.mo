within Examples.Modern;
package Fluid "Pieces of a fluid library, in today's Modelica"
  import Modelica.Units.SI;
  import Modelica.Math.*;
  import Modelica.Constants.{pi, eps};

  expandable connector Bus "Signals shared by the components"
  end Bus;

  connector FluidPort
    replaceable package Medium = PartialMedium
      constrainedby PartialMedium "Medium in the port" annotation(choicesAllMatching = true);
    flow Real m_flow "Mass flow rate into the port";
    Real p "Pressure";
    stream Real h_outflow "Specific enthalpy when leaving";
  end FluidPort;

  partial package PartialMedium
    constant Integer nX = 2;
    replaceable record ThermodynamicState
      Real p;
      Real T;
    end ThermodynamicState;
    replaceable partial function density
      input ThermodynamicState state;
      output Real d;
    end density;
  end PartialMedium;

  package Water
    extends PartialMedium(nX = 1);
    redeclare record extends ThermodynamicState "Water state"
      Real x = 1.e-3;
    end ThermodynamicState;
    redeclare function extends density
    algorithm
      d := 995.6 + .5*(state.T - 300.) .* 1;
    end density;
  end Water;

  model Tank
    parameter Boolean use_port = true;
    parameter Real V = 1 "Volume";
    FluidPort port(redeclare package Medium = Water) if use_port;
    FluidPort ports[2](each m_flow(start = 0));
    inner outer Bus bus;
    Real m[2] = {ports[i].m_flow for i in 1:2};
    Real total = sum(m[i] for i in 1:2);
    Real scaled[2] = m .* {1, -1} ./ V;
    Real 'free volume' = V - .Modelica.Constants.eps;
    Real ratio = ComplexLike.'abs'(V);
  equation
    ports[1].h_outflow = ports[2].h_outflow;
    connect(ports[1], ports[2]);
    ports[1].p = .Modelica.Constants.pi + filter.
      u;
    annotation(Icon(graphics), Documentation(info = "<html>tank</html>"));
  end Tank;

  model Derived
    extends Tank(break bus, break connect(ports[1], ports[2]), V = break)
      annotation(Diagram(coordinateSystem(extent = {{-100, -100}, {100, 100}})));
    Medium.ThermodynamicState state;
    replaceable package Medium = Water;
  end Derived;

  impure function readSensor "Reads a value from outside"
    input Integer channel;
    output Real value;
  external "C" value = readChannel(channel) annotation(Library = "sensors");
    annotation(Inline = false);
  end readSensor;

  pure function search
    input Real x[:];
    input Real target;
    output Integer index = 0;
    output Real distance;
  protected
    Real best = 1e10;
  algorithm
    for i in 1:size(x, 1) loop
      if abs(x[i] - target) < best then
        best := abs(x[i] - target);
        index := i;
      end if;
      if best < eps then
        break;
      end if;
    end for;
    (, distance) := nearest(x, target);
    if index == 0 then
      return;
    end if;
  end search;

  function integrate
    input Real a;
    input Real b;
    output Real r = quadrature(function f(w = 5), a, b);
  end integrate;

  function dfdx = der(f, x) "Derivative of f";
  type Mode = enumeration(:);
  type Axis = enumeration(x "along", y, z);
  operator record Complex "Complex number"
    Real re;
    Real im;
    encapsulated operator 'constructor'
      function fromReal
        input Real re;
        input Real im = 0;
        output Complex result(re = re, im = im);
      algorithm
        annotation(Inline = true);
      end fromReal;
    end 'constructor';
    operator function '+'
      input Complex c1;
      input Complex c2;
      output Complex c3 = Complex(c1.re + c2.re, c1.im + c2.im);
    end '+';
  end Complex;
end Fluid;
