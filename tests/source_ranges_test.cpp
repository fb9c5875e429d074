// --modelica=3.6: the range of source text that each element stands for (bline, bcolumn,
// eline, ecolumn), shown as the exact text it covers, construct by construct.
#include <gtest/gtest.h>

#include "walk_support.hpp"

namespace quillon::test {
namespace {

// Checks which characters of a source the begin and end positions of an element enclose, one
// language construct after another. A test is a table of rows holding a source, a path into the
// document made from it and the value expected there. Tables with paths written out in full go to
// expectFacts, and those whose paths share a long prefix go to expectRows. The paths depend on the
// shape of the tree, so a row pins the nesting of elements as well as their extent. Both routes
// are given k36 where ranges are expected; the last test leaves it out to get a document without
// them.
constexpr Language k36 = Language::Modelica36;

// A row as a Fact, its path built from parts.
struct Row {
  // The members are std::string because paths are joined at run time, as in value + "/add/@text";
  // a view or pointer to such a temporary would dangle once the row is built.
  std::string source;
  // Element names from the root down, ending in an attribute. A number in brackets counts from 1
  // among siblings of the same name: extends[2] is the second extends clause even with three
  // imports in between.
  std::string path;
  // For @text, the covered source text or "(no range)"; for another attribute, its value as a
  // string, or "(absent)" when the element lacks it.
  std::string expected;
};

// Uses EXPECT_EQ rather than an assertion that returns, so a failing row does not hide the results
// of the rows after it.
void expectRows(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    // Rows fail at the same EXPECT_EQ, so the trace tells which source and path were being
    // checked. It lasts for one pass of the loop.
    SCOPED_TRACE(row.source + " | " + row.path);
    EXPECT_EQ(walkFact(row.source, row.path, k36), row.expected);
  }
}

// The same keyword can fall inside or outside a definition. As an element of a class, "redeclare"
// is part of the definition's range; in a modification it belongs to the enclosing
// element_redeclaration, and the definition starts at "model". A within clause stays outside the
// class that follows it.
TEST(SourceRanges, ClassDefinitions) {
  // Two elements for definition[1] and definition[2]. The first has two comments with different
  // texts, so the rows can tell them apart: "s" belongs to derived, while constrainedby ends at C,
  // before "c", although the definition runs through "c".
  const std::string nested =
      "package P\n"
      "  redeclare final inner replaceable model A = B(x = 1) \"s\" constrainedby C \"c\";\n"
      "  redeclare model extends M(a = 1) \"c\"\n"
      "    Real x;\n"
      "  end M;\n"
      "end P;";
  expectFacts({
      // A long class up to its end name; the ";" after it separates the classes of a file.
      {"partial model M \"d\"\n  Real x;\nend M;", "definition/@text",
       "partial model M \"d\"\n  Real x;\nend M"},
      {"within P;\nfinal encapsulated model M end M;", "definition/@text",
       "final encapsulated model M end M"},
      {"pure function f end f;", "definition/@text", "pure function f end f"},
      // The element's prefixes and its constraining clause with their comment are the
      // definition's too, as their attributes and its "constrain" child are.
      {nested, "definition/definition[1]/@text",
       "redeclare final inner replaceable model A = B(x = 1) \"s\" constrainedby C \"c\""},
      {nested, "definition/definition[1]/derived/comment/@text", "\"s\""},
      {nested, "definition/definition[1]/constrain/constrainedby/@text", "constrainedby C"},
      {nested, "definition/definition[2]/@text",
       "redeclare model extends M(a = 1) \"c\"\n    Real x;\n  end M"},
      {"type T = Real[3](unit = \"m\") \"t\";", "definition/@text",
       "type T = Real[3](unit = \"m\") \"t\""},
      {"type T = Real[3](unit = \"m\") \"t\";", "definition/derived/array_subscripts/@text",
       "[3]"},
      // A redeclared class is the class alone: its prefixes belong to the redeclaration.
      {"model M C c(redeclare model X = Y); end M;",
       "definition/component/modification_arguments/element_redeclaration/@text",
       "redeclare model X = Y"},
      {"model M C c(redeclare model X = Y); end M;",
       "definition/component/modification_arguments/element_redeclaration/definition/@text",
       "model X = Y"},
  },
              k36);
}

// A trailing comment counts toward the specifier as well as the definition: enumeration ends after
// "e", and der_class_specifier starts at "der", not at the name d, and ends after "c". An external
// clause with nothing but its language string reports no range.
TEST(SourceRanges, EnumerationsDerivativesAndExternalClauses) {
  const std::string external =
      "function f\n"
      "  input Real x;\n"
      "external \"C\" y = g(x) annotation(L = 1);\n"
      "  annotation(I = true);\n"
      "end f;";
  expectFacts({
      {"type E = enumeration(a \"first\", b) \"e\";", "definition/enumeration/@text",
       "enumeration(a \"first\", b) \"e\""},
      {"type E = enumeration(a \"first\", b) \"e\";",
       "definition/enumeration/enumeration_literal[1]/@text", "a \"first\""},
      {"type E = enumeration(a \"first\", b) \"e\";",
       "definition/enumeration/enumeration_literal[2]/@text", "b"},
      {"type E = enumeration(:);", "definition/enumeration/colon/@text", ":"},
      {"function d = der(f, x) \"c\";", "definition/der_class_specifier/@text",
       "der(f, x) \"c\""},
      {"function d = der(f, x) \"c\";", "definition/der_class_specifier/der_ident/@text", "x"},
      // The external clause ends before its ";", as an element does.
      {external, "definition/external/@text", "external \"C\" y = g(x) annotation(L = 1)"},
      {external, "definition/external/expression_list/@text", "x"},
      {external, "definition/annotation/@text", "annotation(I = true)"},
      {"function f external \"C\"; end f;", "definition/external/@text", "(no range)"},
  },
              k36);
}

// Keywords in front of a component are split by context. In a class, "replaceable" is inside the
// component's range; in a modification it belongs to element_replaceable, whose component starts
// at "parameter". Likewise "redeclare each" is left out of the component "Real r = 1".
TEST(SourceRanges, ComponentClauses) {
  const std::string two = "model M\n  parameter Real x = 1, y \"c\";\nend M;";
  // Uses the optional parts of a component together, each with a text of its own, so a range that
  // stops early or late shows up. A binding that follows parenthesised modifications sits inside
  // modification_arguments and has no range there, whereas one without them, such as ":= 2", has a
  // range starting at its operator.
  const std::string full =
      "model M\n  final input Real[2] u[3](start = 0) = v if b \"c\" annotation(A);\nend M;";
  // Unlike a class definition, a component ends before "constrainedby": the clause is not in its
  // text, and the path to constrain goes through the enclosing definition.
  expectFacts({
      // The first component begins with the clause; no two components overlap.
      {two, "definition/component[1]/@text", "parameter Real x = 1"},
      {two, "definition/component[2]/@text", "y \"c\""},
      {two, "definition/component[1]/@bline", "2"},
      {two, "definition/component[1]/@bcolumn", "3"},
      {two, "definition/component[2]/@bline", "(absent)"},
      {full, "definition/component/@text",
       "final input Real[2] u[3](start = 0) = v if b \"c\" annotation(A)"},
      {full, "definition/component/type_array_subscripts/@text", "[2]"},
      {full, "definition/component/array_subscripts/@text", "[3]"},
      {full, "definition/component/modification_arguments/element_modification/@text",
       "start = 0"},
      {full, "definition/component/modification_arguments/modification_equals/@text",
       "(no range)"},
      {full, "definition/component/condition_attribute/@text", "if b"},
      {full, "definition/component/comment/@text", "\"c\" annotation(A)"},
      {full, "definition/component/comment/annotation/@text", "annotation(A)"},
      // A later component repeats the type's subscripts, with the text they were written in.
      {"model M Real[2] a, b; end M;", "definition/component[2]/@text", "b"},
      {"model M Real[2] a, b; end M;", "definition/component[2]/type_array_subscripts/@text",
       "[2]"},
      {"model M .A.B x; end M;", "definition/component/@text", ".A.B x"},
      {"model M Real x := 2; end M;", "definition/component/modification_assign/@text", ":= 2"},
      {"model M R r(each final k(min = 0) = 1 \"s\"); end M;",
       "definition/component/modification_arguments/element_modification/@text",
       "each final k(min = 0) = 1 \"s\""},
      // The constraining clause follows the components as their sibling.
      {"model M replaceable Real x constrainedby Real \"c\"; end M;",
       "definition/component/@text", "replaceable Real x"},
      {"model M replaceable Real x constrainedby Real \"c\"; end M;",
       "definition/constrain/constrainedby/@text", "constrainedby Real"},
      {"model M C c(redeclare each Real r = 1); end M;",
       "definition/component/modification_arguments/element_redeclaration/component/@text",
       "Real r = 1"},
      {"model M A a(replaceable parameter B b); end M;",
       "definition/component/modification_arguments/element_replaceable/@text",
       "replaceable parameter B b"},
      {"model M A a(replaceable parameter B b); end M;",
       "definition/component/modification_arguments/element_replaceable/component/@text",
       "parameter B b"},
  },
              k36);
}

// The keyword "import" is in the range of the import element but not in that of its child, so
// named_import covers "SI = A.B". A comment also stays with the import: multiple_import ends at
// the closing brace, before "i".
TEST(SourceRanges, ExtendsClausesAndImports) {
  // The second extends clause uses "break" in two roles: before a name or a connect it forms an
  // inheritance_modification, and after "=" it is a break element inside modification_equals.
  // Clauses are counted per kind, so inserting one shifts the later numbers of that kind.
  const std::string source =
      "model M\n"
      "  extends P(x = 2) annotation(a = 1);\n"
      "  import SI = A.B;\n"
      "  import A.*;\n"
      "  import A.{b, c} \"i\";\n"
      "  extends Q(break x, break connect(a, b), y = break);\n"
      "end M;";
  expectFacts({
      {source, "definition/extends[1]/@text", "extends P(x = 2) annotation(a = 1)"},
      {source, "definition/extends[1]/element_modification/@text", "x = 2"},
      {source, "definition/extends[1]/annotation/@text", "annotation(a = 1)"},
      {source, "definition/import[1]/@text", "import SI = A.B"},
      {source, "definition/import[1]/named_import/@text", "SI = A.B"},
      {source, "definition/import[2]/unqualified_import/@text", "A.*"},
      {source, "definition/import[3]/@text", "import A.{b, c} \"i\""},
      {source, "definition/import[3]/multiple_import/@text", "A.{b, c}"},
      {source, "definition/import[3]/multiple_import/import_item[2]/@text", "c"},
      {source, "definition/extends[2]/inheritance_modification[1]/@text", "break x"},
      {source, "definition/extends[2]/inheritance_modification[2]/@text",
       "break connect(a, b)"},
      {source, "definition/extends[2]/element_modification/modification_equals/break/@text",
       "break"},
  },
              k36);
}

// The wrapper and its content differ in extent: equation[1] includes the comment "e", while its
// equ_equal stops at "x = y + 1". The words "initial equation" are outside the equation they
// introduce.
TEST(SourceRanges, Equations) {
  // Seven equations, addressed by position: equality, connect, call, if, for, when, and a call
  // through a subscripted name. Equations inside a branch or loop are children of that construct
  // and do not count here, so the for equation is number 5.
  const std::string source =
      "model M\n"
      "equation\n"
      "  x = y + 1 \"e\";\n"
      "  connect(a.b, c[1].d);\n"
      "  f(x, n = 2);\n"
      "  if a then\n"
      "    x = 1;\n"
      "  elseif b then\n"
      "    x = 2;\n"
      "  else\n"
      "    x = 3;\n"
      "  end if;\n"
      "  for i in 1:n loop\n"
      "    x[i] = i;\n"
      "  end for;\n"
      "  when a then\n"
      "    reinit(x, 0);\n"
      "  elsewhen b then\n"
      "    x = 2;\n"
      "  end when;\n"
      "  a[1].g(x);\n"
      "end M;";
  // The for_indices of an equation have no range although the for_index inside has one. In a for
  // statement the same element has a range, which begins at "for"; the two tables must not be
  // aligned with each other.
  expectFacts({
      // An equation ends before its ";", with its comment.
      {source, "definition/equation[1]/@text", "x = y + 1 \"e\""},
      {source, "definition/equation[1]/equ_equal/@text", "x = y + 1"},
      {source, "definition/equation[2]/equ_connect/@text", "connect(a.b, c[1].d)"},
      {source, "definition/equation[2]/equ_connect/component_reference[2]/@text", "c[1].d"},
      {source, "definition/equation[3]/equ_call/@text", "f(x, n = 2)"},
      {source, "definition/equation[4]/equ_if/@text",
       "if a then\n    x = 1;\n  elseif b then\n    x = 2;\n  else\n    x = 3;\n  end if"},
      // A branch runs to the ";" of its last equation, which its list holds.
      {source, "definition/equation[4]/equ_if/equ_elseif/@text", "elseif b then\n    x = 2;"},
      {source, "definition/equation[4]/equ_if/equ_else/equation/@text", "x = 3"},
      {source, "definition/equation[5]/equ_for/@text",
       "for i in 1:n loop\n    x[i] = i;\n  end for"},
      {source, "definition/equation[5]/equ_for/for_indices/@text", "(no range)"},
      {source, "definition/equation[5]/equ_for/for_indices/for_index/@text", "i in 1:n"},
      {source, "definition/equation[6]/equ_when/@text",
       "when a then\n    reinit(x, 0);\n  elsewhen b then\n    x = 2;\n  end when"},
      {source, "definition/equation[6]/equ_when/equ_elsewhen/@text",
       "elsewhen b then\n    x = 2;"},
      {source, "definition/equation[7]/equ_call/@text", "a[1].g(x)"},
      {"model M initial equation x = 1; end M;", "definition/equation/@text", "x = 1"},
  },
              k36);
}

// A nested branch such as alg_elseif keeps the ";" of its last statement, as branches of equations
// do, while the enclosing statement ends at "end if" or "end while" without its own.
TEST(SourceRanges, Statements) {
  // Nine statements, addressed by position. The three assignments with parentheses cover different
  // target lists: two targets, an omitted first target, and, as number 9, a single target that
  // yields a component_reference instead of a list.
  const std::string source =
      "function f\n"
      "algorithm\n"
      "  x := 1;\n"
      "  (a, b) := g(x);\n"
      "  (, c) := g(x);\n"
      "  g(x);\n"
      "  for i in 1:3, j loop\n"
      "    x := i;\n"
      "  end for;\n"
      "  while x < 1 loop\n"
      "    x := x + 1;\n"
      "  end while;\n"
      "  if a then\n"
      "    break;\n"
      "  elseif b then\n"
      "    return;\n"
      "  end if;\n"
      "  when a then\n"
      "    x := 2;\n"
      "  end when;\n"
      "  (d) := g(x);\n"
      "end f;";
  expectFacts({
      {source, "definition/algorithm[1]/@text", "x := 1"},
      {source, "definition/algorithm[2]/alg_assign/@text", "(a, b) := g(x)"},
      {source, "definition/algorithm[2]/alg_assign/output_expression_list/@text", "(a, b)"},
      {source, "definition/algorithm[3]/alg_assign/output_expression_list/@text", "(, c)"},
      {source, "definition/algorithm[3]/alg_assign/call/function_arguments/@text", "(x)"},
      {source, "definition/algorithm[4]/@text", "g(x)"},
      {source, "definition/algorithm[4]/alg_call/component_reference/@text", "g"},
      {source, "definition/algorithm[5]/alg_for/@text",
       "for i in 1:3, j loop\n    x := i;\n  end for"},
      // The indices of a for statement are written at "for".
      {source, "definition/algorithm[5]/alg_for/for_indices/@text", "for i in 1:3, j"},
      {source, "definition/algorithm[5]/alg_for/for_indices/for_index[2]/@text", "j"},
      {source, "definition/algorithm[6]/alg_while/@text",
       "while x < 1 loop\n    x := x + 1;\n  end while"},
      {source, "definition/algorithm[7]/alg_if/alg_then/algorithm/alg_break/@text", "break"},
      {source, "definition/algorithm[7]/alg_if/alg_elseif/@text",
       "elseif b then\n    return;"},
      {source, "definition/algorithm[8]/alg_when/@text", "when a then\n    x := 2;\n  end when"},
      // One target in parentheses is written without a list; the parentheses are its.
      {source, "definition/algorithm[9]/alg_assign/component_reference/@text", "(d)"},
      // No target: a list without position (0), with its text.
      {"function f algorithm () := g(x); end f;",
       "definition/algorithm/alg_assign/output_expression_list/@text", "()"},
      {"function f algorithm () := g(x); end f;",
       "definition/algorithm/alg_assign/output_expression_list/@sline", "0"},
  },
              k36);
}

// An operator's range runs from the start of its first operand, with that operand's parentheses,
// to the end of its last, so nested operators give nested texts.
TEST(SourceRanges, ExpressionsWithOperatorsAndParentheses) {
  // Common start of the paths. The binding's own range begins at its "=", and the expression
  // inside begins after it.
  const std::string value = "definition/component/modification_equals";
  // Operators of equal rank group from the left, so the outermost add holds the sub and (e), and
  // the sub holds the mul and ((d)). The inner add begins at its parenthesis, column 18, although
  // a stands at column 19. The literal 2 begins at its own token and has no bline.
  const std::string arithmetic = "model M Real x = (a + b) * c ^ 2 - ((d)) + (e); end M;";
  // The sign is a sub with the product as its operand: sub covers "-(e) * 2" and the mul under it
  // "(e) * 2". Binding the sign to (e) alone would turn the two around and break both paths.
  const std::string signed_ = "model M Real x = -(e) * 2; end M;";
  // "not" binds tighter than "and", and "and" tighter than "or", which gives or(and(not a, b), c <
  // d). The paths fail if that precedence changes.
  const std::string logical = "model M Boolean y = not a and b or c < d; end M;";
  // The branches hold a range, an array and an array with an iterator, so their paths differ. The
  // first condition is a direct child of if, whereas elseif covers its keyword, condition and
  // value together. Here for_indices includes "for", as in a for statement.
  const std::string conditional =
      "model M Real z[:] = if a < b then 1:3 elseif c then {1} else {i for i in 1:2}; end M;";
  expectRows({
      {arithmetic, value + "/@text", "= (a + b) * c ^ 2 - ((d)) + (e)"},
      {arithmetic, value + "/add/@text", "(a + b) * c ^ 2 - ((d)) + (e)"},
      {arithmetic, value + "/add/sub/@text", "(a + b) * c ^ 2 - ((d))"},
      {arithmetic, value + "/add/sub/mul/@text", "(a + b) * c ^ 2"},
      // Redundant parentheses belong to the expression they enclose, all of them.
      {arithmetic, value + "/add/sub/mul/add/@text", "(a + b)"},
      {arithmetic, value + "/add/sub/mul/add/component_reference[1]/@text", "a"},
      {arithmetic, value + "/add/sub/mul/pow/@text", "c ^ 2"},
      {arithmetic, value + "/add/sub/component_reference/@text", "((d))"},
      {arithmetic, value + "/add/component_reference/@text", "(e)"},
      // A sign covers the whole term.
      {signed_, value + "/sub/@text", "-(e) * 2"},
      {signed_, value + "/sub/mul/@text", "(e) * 2"},
      {arithmetic, value + "/add/sub/mul/add/@bcolumn", "18"},
      {arithmetic, value + "/add/sub/mul/pow/integer_literal/@bline", "(absent)"},
      {logical, value + "/or/@text", "not a and b or c < d"},
      {logical, value + "/or/and/@text", "not a and b"},
      {logical, value + "/or/and/not/@text", "not a"},
      {logical, value + "/or/lt/@text", "c < d"},
      {conditional, value + "/if/@text",
       "if a < b then 1:3 elseif c then {1} else {i for i in 1:2}"},
      {conditional, value + "/if/lt/@text", "a < b"},
      {conditional, value + "/if/then/range/@text", "1:3"},
      {conditional, value + "/if/elseif/@text", "elseif c then {1}"},
      {conditional, value + "/if/else/array/@text", "{i for i in 1:2}"},
      {conditional, value + "/if/else/array/function_arguments/for_indices/@text",
       "for i in 1:2"},
      {"model M Real y = .-d .* 2; end M;", value + "/elementwise_sub/@text", ".-d .* 2"},
      {"model M Real y = .-d .* 2; end M;", value + "/elementwise_sub/elementwise_mul/@text",
       "d .* 2"},
  });
}

// Brackets belong to some lists and not to others: the arguments of a call include their
// parentheses and subscripts their brackets, but a row of a matrix is "3, 4" without them, and the
// arguments inside {1, 2} have no range, only the array has.
TEST(SourceRanges, CallsArraysAndSubscripts) {
  const std::string value = "definition/component/modification_equals";
  // The sum groups from the left, so f(...) and a.b[2].c are under add/add and initial() is
  // directly under the outer add. The subscript in the middle of the reference makes it nest,
  // whereas the plain dotted name in the last row is a single element.
  const std::string calls = "model M Real w = f(g(x), n = h(1)) + a.b[2].c + initial(); end M;";
  expectRows({
      {calls, value + "/add/add/call/@text", "f(g(x), n = h(1))"},
      {calls, value + "/add/add/call/component_reference/@text", "f"},
      {calls, value + "/add/add/call/function_arguments/@text", "(g(x), n = h(1))"},
      {calls, value + "/add/add/call/function_arguments/named_argument/@text", "n = h(1)"},
      // Each part of a reference stands for the rest of it.
      {calls, value + "/add/add/component_reference/@text", "a.b[2].c"},
      {calls, value + "/add/add/component_reference/component_reference/@text", "b[2].c"},
      {calls, value + "/add/add/component_reference/component_reference/array_subscripts/@text",
       "[2]"},
      {calls,
       value + "/add/add/component_reference/component_reference/component_reference/@text",
       "c"},
      {calls, value + "/add/call/@text", "initial()"},
      {calls, value + "/add/call/component_reference/@text", "initial"},
      // The arguments of f() have no position (0) but their text.
      {"model M Real w = f(); end M;", value + "/call/function_arguments/@text", "()"},
      {"model M Real w = f(); end M;", value + "/call/function_arguments/@sline", "0"},
      {"model M Real w = f(function g(w = 5), a); end M;",
       value + "/call/function_arguments/function_partial_application/@text",
       "function g(w = 5)"},
      {"model M Real m[2, 2] = [1, 2; 3, 4]; end M;", value + "/concat/@text", "[1, 2; 3, 4]"},
      {"model M Real m[2, 2] = [1, 2; 3, 4]; end M;", value + "/concat/expression_list[2]/@text",
       "3, 4"},
      {"model M Real v[2] = {1, 2}; end M;", value + "/array/@text", "{1, 2}"},
      {"model M Real v[2] = {1, 2}; end M;", value + "/array/function_arguments/@text",
       "(no range)"},
      {"model M Real v = x[end, :, 1:2]; end M;", value + "/component_reference/@text",
       "x[end, :, 1:2]"},
      {"model M Real v = x[end, :, 1:2]; end M;",
       value + "/component_reference/array_subscripts/@text", "[end, :, 1:2]"},
      {"model M Real v = x[end, :, 1:2]; end M;",
       value + "/component_reference/array_subscripts/end/@text", "end"},
      {"model M Real v = x[end, :, 1:2]; end M;",
       value + "/component_reference/array_subscripts/colon/@text", ":"},
      // A name whose dots stand apart is one dotted name, from its first part to its last.
      {"model M Real v = a .b . c; end M;", value + "/component_reference/@text", "a .b . c"},
  });
}

TEST(SourceRanges, StringsCommentsTabsAndLineBreaks) {
  const std::string tabs = "model M\n\tString s = \"a\n\tb\" \"c\"\n\t + \"d\";\nend M;";
  const std::string breaks = "model M\r\n  Real x = 1;\r  Real y = 2 \"y\r\nz\";\rend M;";
  // The byte order mark in the last rows takes no columns, so "model" is at column 1; counting its
  // three bytes would give 4.
  expectFacts({
      {tabs, "definition/component/@text", "String s = \"a\n\tb\" \"c\"\n\t + \"d\""},
      {tabs, "definition/component/@bcolumn", "9"},
      {tabs, "definition/component/modification_equals/string_literal/@text", "\"a\n\tb\""},
      // The closing quote stands after a tab stop: column 10 of line 3.
      {tabs, "definition/component/modification_equals/string_literal/@eline", "3"},
      {tabs, "definition/component/modification_equals/string_literal/@ecolumn", "10"},
      {tabs, "definition/component/comment/string_comment/add_string/@text",
       "\"c\"\n\t + \"d\""},
      {tabs, "definition/component/comment/string_comment/add_string/string_literal[2]/@text",
       "\"d\""},
      {breaks, "definition/component[2]/@text", "Real y = 2 \"y\r\nz\""},
      {breaks, "definition/component[2]/@bline", "3"},
      {breaks, "definition/component[2]/@eline", "4"},
      {breaks, "definition/@eline", "5"},
      {"\xEF\xBB\xBFmodel M Real x; end M;", "definition/@text", "model M Real x; end M"},
      {"\xEF\xBB\xBFmodel M Real x; end M;", "definition/@bcolumn", "1"},
  },
              k36);
}

// By default no element carries a range.
TEST(SourceRanges, TheDefaultWritesNone) {
  // No language is passed, which selects the default. The parenthesised sum would cover "(a + 1)"
  // under k36, so this shows that the option, not the source, brings the range.
  expectFacts({
      {"model M Real x = (a + 1); end M;", "definition/@eline", "(absent)"},
      {"model M Real x = (a + 1); end M;", "definition/component/@bline", "(absent)"},
      {"model M Real x = (a + 1); end M;", "definition/component/modification_equals/add/@text",
       "(no range)"},
  });
}

}  // namespace
}  // namespace quillon::test
