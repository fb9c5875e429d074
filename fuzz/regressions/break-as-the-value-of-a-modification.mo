model M
  extends A(x = break, y := break);
  Real z = break;
end M;
