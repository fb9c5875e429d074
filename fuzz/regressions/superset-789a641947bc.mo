within Lib.Sub;
partial model M160 "doc" + "more"
  import SI = Modelica.SIunits;
  import Modelica.Math .*;
  extends Base(p = true, redeclare Real z);
  parameter Real k[2](each min = 0, start = {1, 2}) = {1, 2} "gain";
  replaceable notmodel Sub = Other(x = 1) extends Iface;
  inner flow input Real u annotation(Dialog(tab = "A"));
protected
  discrete output Integer n, m[3];
  type E = enumeration(a "first", b, c);
  type L = Real(unit = "m");
initial equation
  x = "s";
equation
  connect(a.p, b[1].n);
  connect(a.p, b[1].n);
algorithm
  g(-(a.b) * ((-({(1), (a.b)}) * ({(x), (end)})) + (true)));
  if if ((((y[2]), (if (x) > 0 then ("s") else ("s")))):(x):((("s"), (f(("s"), k = (2.5e-3)))))) > 0 then ((if ((a.b):(end):(true)) > 0 then (not (time) and (1) or (2.5e-3)) else ((true):(y[2]):(true))):(f(((y[2]) + (time)), k = ("s"))):(f((y[2]), k = ((("s"), (y[2])))))) else (f((((1) + ("s")) + (true)), k = (time))) then while end loop x := y[2]; for i in 1:3 loop (a, b) := f(if (if (f((time), k = (f((true), k = (x))))) > 0 then (true) else ({(if ("s") > 0 then (true) else (end)), ({(y[2]), (time)})})) > 0 then (((if ({(public2.5e-3), (true)}) > 0 then (true) else (f((x), k = (time)))), (f((true), k = ((2.5e-3) + (1)))))) else ([(-(f((1), k = ("s"))) * (-(a.b) * (x))), (y[2]); (if (f((true), k = (a.b))) > 0 then (if (1) > 0 then (end) else (a.b)) else (1)), (if (((true), (true))) > 0 then (-(2.5e-3) * (true)) else ((x):(y[2]):("s")))])); g(x); end for; end while; else g(-(1) * (("s"):(f((end), k = ((2.5e-3) + (true)))):(({(1), (x)}):((end) + (a.b)):(2.5e-3)))); (a, b) := f((((2.5e-3), (if (true) > 0 then (1) else (x)))) + ({({(not ("s") and (2.5e-3) or (time)), ((a.b):(2.5e-3):(1))}), (-(x) * (f((true), k = (y[2]))))})); end if;
  annotation(Icon(coordinateSystem(extent = {{-100, -100}, {100, 100}})));
end M160;
function f160
  input Real u;
  output Real y;
external "C" y = ext(u, not (y[2]) and (true) or ("s")) annotation(Library = "m");
end f160;
