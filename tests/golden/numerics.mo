package Numerics "Numerical helper functions"
  import Workshop.Math.Constants .*;

  function polyval "Evaluate a polynomial with Horner's scheme"
    input Real c[:] "Coefficients, highest power first";
    input Real x;
    output Real y;
  protected
    Integer k;
  algorithm
    y := 0;
    k := 1;
    while k <= size(c, 1) loop
      y := y * x + c[k];
      k := k + 1;
    end while;
    annotation(Inline = true);
  end polyval;

  function solveQuadratic "Roots of a*x^2 + b*x + c"
    input Real a, b, c;
    output Real x1;
    output Real x2;
    output Boolean real_roots "false when the roots are complex";
  protected
    Real d;
  algorithm
    d := b ^ 2 - 4 * a * c;
    if a == 0 then
      x1 := -c / b;
      x2 := x1;
      real_roots := true;
    elseif d < 0 then
      x1 := 0;
      x2 := 0;
      real_roots := false "complex pair";
    else
      x1 := (-b + sqrt(d)) / (2 * a);
      x2 := (-b - sqrt(d)) / (2 * a);
      real_roots := true;
    end if;
  end solveQuadratic;

  function roots "Both roots of a quadratic polynomial"
    input Real p[3];
    output Real r[2];
  protected
    Boolean ok;
  algorithm
    (r[1], r[2], ok) := solveQuadratic(p[1], p[2], p[3]);
    assert(ok, "Racines non réelles");
    Workshop.Log.message("roots computed", level = 1);
    sinks[1].write(r);
    if not ok then
    end if;
    while false loop
    end while;
  end roots;

  function cumulativeSum
    input Real u[:];
    output Real s[size(u, 1)];
  algorithm
    s[1] := u[1];
    for i in 2:size(u, 1) loop
      s[i] := s[i - 1] + u[i];
    end for;
    for i loop
      s[i] := s[i] / 2.5e-3;
    end for;
    for i in 1:2, j loop
      s[i] := s[j];
    end for;
  end cumulativeSum;

  function clip "Limit a value to a band"
    input Real u;
    input Real lo = -1;
    input Real hi := 1;
    output Real y;
  algorithm
    y := if u > hi then hi elseif u < lo then lo else u;
    annotation(derivative = clipDer, Documentation(info = "no " + "smoothing"));
  end clip;

  function besselJ0 "Bessel function of the first kind"
    input Real x;
    output Real y;
  external "C" y = j0(x) annotation(Library = "m");
  end besselJ0;

  function dgesv "Solve a linear system with a Fortran library"
    input Real A[:, size(A, 1)];
    input Real b[size(A, 1)];
    output Real x[size(A, 1)] = b;
    output Integer info;
  protected
    Real LU[size(A, 1), size(A, 1)] = A;
    Integer pivots[size(A, 1)];
  external "FORTRAN 77" dgesv(size(A, 1), 1, LU, size(A, 1), pivots, x, size(b, 1), info);
    annotation(Library = {"lapack", "blas"});
  end dgesv;

  function firstEntry
    input Real table[:, 2];
    output Real y[1];
  external "C" y[1] = first_entry(table, size(table, 1));
  end firstEntry;

  function tick
    output Real t;
  external "C" t = clock_tick();
  end tick;

  function flush
  external "C";
  end flush;

  function reset
  external;
  end reset;

  model Counter "Counts the ticks of a clock"
    parameter Real period = 0.1;
    discrete Integer count(start = 0);
    Boolean tick;
    Real history[3];
  algorithm
    tick := sample(0, period);
    when tick then
      count := count + 1;
      history := {history[2], history[3], time};
    elsewhen count > 100 then
      count := 0;
    elsewhen initial() then
      reinit(count, 0);
    end when;
    annotation(Documentation(info = "Uses when statements"));
  initial algorithm
    count := 0;
    history := zeros(3);
  end Counter;
end Numerics;
