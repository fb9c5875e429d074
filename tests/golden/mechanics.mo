within Workshop.Mechanics;
encapsulated package Frames "Body frames, materials and shared types"
  import Workshop.Units .*;
  import Workshop.Math.Constants.pi "circle number";
  import Cst = Workshop.Math.Constants annotation(Documentation(info = "short alias"));

  type Angle = Real(final quantity = "Angle", unit = "rad", displayUnit = "deg");
  type Position3 = Real[3](each unit = "m") "Position vector";
  type Weights = input Real[:, 2];
  type Gravity = constant Workshop .Units.Acceleration(nominal = 9.81);
  type Mode = enumeration(off "Switched off", standby, running "Normal operation" annotation(Icon(color = {0, 255, 0}))) "Operating mode";
  type Axis = enumeration(x, y, z);

  record Frame "Orientation and position of a body frame"
    Real R[3, 3] = identity(3) "Rotation matrix";
    Position3 r_0 "Origin";
    Angle phi[3] := {0, 0, 0};
    Real scratch();
  end Frame;

  record Material
    parameter Real rho(unit = "kg/m3") = 7800;
    parameter Real E = 2.1e11 "Young's modulus";
    parameter Mode mode = Mode.running;
    annotation();
  end Material;

  final record Steel = Material(rho = 7850, E = 2.0e11);

  partial block SISO "Single input, single output"
    input Real u;
    output Real y;
  end SISO;

  block Gain ""
    extends SISO;
    parameter Real k = 1;
  equation
    y = k * u;
  end Gain;

  model World "Global frame and gravity"
    inner Frame frame;
    outer Real gravity;
    final inner Material material;
    final parameter Real[3] n = {0, 0, -1}, m = {1, 0, 0} "two directions";
    flow Real f;
    flow input Real g;
    constant output Integer dims = 3;
  public
    Real[2, 2] M = [1, 0; 0, 1];
  protected
    Boolean visible = true;
    annotation(Documentation(info = "internal"));
  end World;

  model Body "Rigid body with replaceable parts"
    replaceable package Medium = Workshop.Media.Water extends Workshop.Media.PartialMedium "fluid inside";
    replaceable parameter Material mat extends Material "body material";
    replaceable Gain sensor(k = 2);
    outer Frame frame;
    Medium.State state;
    Workshop .Units.Mass m = 1;
    extends Workshop .Interfaces.Body(final n = 2);
  protected
    encapsulated model Helper
      import Workshop.Math;
      Real h = Math.sqrt(2);
    end Helper;
    model Unused
    end Unused;
    final model Marker "only a name"
    end Marker;
  end Body;

  model Assembly "Bodies with redeclared parts"
    Body b1(redeclare package Medium = Workshop.Media.Air, mat(rho = 2700));
    Body b2(redeclare each final parameter Material mat(rho = 8900) "copper");
    Body b3(redeclare replaceable package Medium = Workshop.Media.Oil extends Workshop.Media.PartialMedium);
    Body b4(final frame.r_0 = {0, 0, 1}, sensor(k = 3) "faster", redeclare Gain sensor);
    Body bodies[2](each frame(r_0 = {1, 2, 3}) "shared frame", each mat.rho = 1000);
    Body b5(state[1].p = 1e5, redeclare model Unused = Gain);
    World world;
  end Assembly;
end Frames;
