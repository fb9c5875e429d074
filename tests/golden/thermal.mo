within;
package Thermal "Lumped thermal networks"
  import Workshop.Electrical.Circuits;
  import Units = Workshop .Units "separate parts";
  import Workshop.Math .Functions .*;

  type Temperature = Real(final unit = "K", min = 0, nominal = 300) "Absolute temperature";
  type HeatFlowRate = Real(unit = "W");

  connector HeatPort "Thermal port"
    Temperature T "Port temperature";
    flow HeatFlowRate Q_flow "Heat flowing into the component";
  end HeatPort;

  partial model Element1D "Two ports and the difference between them"
    HeatPort port_a, port_b;
    Temperature dT;
    HeatFlowRate Q_flow;
  equation
    dT = port_a.T - port_b.T;
    port_a.Q_flow = Q_flow;
    port_b.Q_flow = -Q_flow;
  end Element1D;

  model Conductor
    extends Element1D;
    parameter Real G = 1 "Thermal conductance";
  equation
    Q_flow = G * dT;
  end Conductor;

  model HeatCapacitor "Lumped heat capacity"
    parameter Real C = 100;
    Temperature T(start = 293.15);
    HeatPort port;
  initial equation
    T = 293.15;
  equation
    T = port.T;
    C * der(T) = port.Q_flow;
    assert(T > 0, "Temperature below" + " absolute zero");
    Workshop.Log.trace(T, level = 2);
  end HeatCapacitor;

  model Wall "Wall cut into layers"
    parameter Integer n = 5;
    parameter Real k[n] = {1, 2, 3, 4, 5} "layer conductances";
    Temperature T[n](each start = 300);
    HeatPort inside, outside;
    Real Q[n + 1];
    Real grid[n, n];
  equation
    Q[1] = inside.Q_flow;
    Q[n + 1] = -outside.Q_flow;
    T[1] = inside.T;
    T[end] = outside.T;
    for i in 1:n loop
      der(T[i]) = (Q[i] - Q[i + 1]) / k[i];
    end for;
    for i in 2:n, j in 1:2:n loop
      grid[i, j] = T[i] * j ^ 2;
    end for;
    for i in k loop
      grid[1, 1] = i;
    end for;
    for j loop
      grid[j, 2] = 0;
    end for;
    annotation(Documentation(info = "Layers in series"));
  end Wall;

  model Thermostat "Two-point controller with hysteresis"
    parameter Temperature T_low = 290, T_high = 296;
    input Temperature T;
    output Boolean heating(start = false);
    discrete Integer switches(start = 0);
    Real power "Heating power";
    Boolean alarm;
  equation
    if T < T_low - 5 then
      power = 2000;
    elseif T < T_low then
      power = 1000 "half power";
    elseif T <= T_high then
      power = if heating then 500 elseif switches > 10 then 250 else 0;
    else
      power = 0;
    end if;
    if alarm then
      assert(false, "overheated");
    end if;
    if T >= 400 then
    else
      alarm = not T > 350 and switches <> 0 or T == 0;
    end if;
    when T < T_low then
      heating = true;
      switches = pre(switches) + 1;
    elsewhen T > T_high then
      heating = false;
      switches = pre(switches) + 1;
    elsewhen {initial(), T > 500} then
      heating = false;
    end when;
    annotation(experiment(StopTime = 3600, Tolerance = 1e-6));
  end Thermostat;

  model Room "Room with a wall, a radiator and a controller"
    Wall wall(n = 3, k = {0.5, 0.7, 0.9});
    HeatCapacitor air(C = 5.0e4);
    Conductor radiator(G = 25) "Radiator to air";
    Thermostat control(T_low = 291.15);
    HeatPort outdoor;
  initial equation
    air.T = 291;
    control.switches = 0;
  equation
    connect(wall.inside, air.port);
    connect(wall.outside, outdoor);
    connect(radiator.port_b, air.port) annotation(Line(points = {{0, 0}, {10, 10}}));
    control.T = air.T;
    radiator.port_a.T = +control.power / 25 + air.T;
    outdoor.T = 273.15 + 5 * sin(2 * 3.14159 * time / 86400);
  end Room;
end Thermal;

final model Mini "Smallest check"
  Real x(start = 1);
equation
  der(x) = -x;
end Mini;

model Hollow
end Hollow;
