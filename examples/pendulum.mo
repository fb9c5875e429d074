within Examples;
model Pendulum "A simple pendulum"
  parameter Real L = 1.0 "Length of the rod";
  parameter Real g = 9.81;
  Real phi(start = 0.5, fixed = true) "Angle";
  Real omega(start = 0) "Angular velocity";
protected
  Real x, y;
equation
  der(phi) = omega;
  der(omega) = -g / L * sin(phi);
  x = L * sin(phi);
  y = -L * cos(phi);
  annotation(Documentation(info = "Swings forever."));
end Pendulum;

function squareSum "Sum of squares"
  input Real v[:];
  output Real s;
algorithm
  s := 0;
  for i in 1:size(v, 1) loop
    s := s + v[i] ^ 2;
  end for;
end squareSum;
