model M
  extends A(b(break connect(c, d)));
end M;
