model Decay
  Real x;
  // kept with --source
equation
  der(x) = -x;
end Decay;
