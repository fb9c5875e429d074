model M
  Real x;
equation
  x = (,);
  x = a or (,);
  x = {(,)};
  (,) = f(x);
algorithm
  (,) := f(x);
end M;
