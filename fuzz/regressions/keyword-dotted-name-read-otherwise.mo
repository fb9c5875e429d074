model M
  Boolean x = not.a(b);
end M;
