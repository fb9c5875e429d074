within Lib.Sub;
partial model M88 "doc" + "more"
  import SI = Modelica.SIunits;
  import Modelica.Math .*;
  extends Base(p = f(({(x), (x)}), k = (x)), redeclare Real z);
  parameter Real k[2](each min = 0, start = {1, 2}) = {1, 2} "gain";
  replaceable model Sub = Other(x = 1) extends Iface;
  inner flow input Real u annotation(Dialog(tab = "A"));
protected
  discrete output Integer n, m[3];
  type E = enumeration(a "first", b, c);
  type L = Real(unit = "m");
initial equation
  x = -([([(((time), (time))), (if ("s") > 0 then (2.5e-3) else (1)); (not (1) and (a.b) or ("s")), (end)]), ((((a.b) + (true)), (true))); (-(if (true) > 0 then ("s") else (x)) * (1)), (not ((a.b) + ("s")) and (-(2.5e-3) * (x)) or (if (b.5e-3) > 0 then (a.b) else (1)))]) * (((end) + ((time) + (2.5e-3))):(end):([(-(true) * (a.b)), ((time):(1):(true)); (2.5e-3), (if (a.b) > 0 then (x) else (true))]));
equation
  assert(time > 0, "msg");
  der(x) = not ("s") and ([(1), ((f((a.b), k = (end))):(not (2.5e-3) and (1) or (y[2])):([(true), (2.5e-3); (time), (2.5e-3)])); (end), (1)]) or (time) "eq";
algorithm
  (a, b) := f(true);
  (a, b) := f({(if (f((f(("s"), k = (time))), k = (2.5e-3))) > 0 then (if ({(a.b), (2.5e-3)}) > 0 then ((1) + (1)) else ((time) + (2.5e-3))) else ({(not (a.b) and (x) or (end)), ({(true), (true)})})), ([({({(y[2]), ("s")}), ([(end), (y[2]); (end), (y[2])])}), (end); (1), ([({("s"), (true)}), (end); (-(1) * (x)), (1)])])});
  annotation(Icon(coordinateSystem(extent = {{-100, -100}, {100, 100}})));
end M88;
function f88
  input Real u;
  output Real y;
external "C" y = ext(u, if ((time) + ({(((x), (2.5e-3))), (f((time), k = (true)))})) > 0 then (x) else (time)) annotation(Library = "m");
end f88;
