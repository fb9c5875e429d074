model M
  T a(break x);
end M;
