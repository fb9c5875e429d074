// --modelica=3.6: what each construct of Modelica 3.6 that the default does not read
// gives in the document, and where its errors are reported. Every document is checked
// against quillon-v3.dtd as it is read back.
#include <gtest/gtest.h>

#include "parse_support.hpp"
#include "walk_support.hpp"

namespace quillon::test {
namespace {

// Checks the mode through short sources written inline. Most tests pass expectFacts() rows of a
// source, a path into the document and the text expected there: for an element the names of its
// children in order, for "@*" its attributes sorted by name, for "@name" one value or "(absent)".
// An index such as component[2] counts from 1 among siblings of that name. The error tests compare
// the text of parseFileError(), which is "ok" for a source that is read. Lines and columns count
// from 1. A call without k36 runs the default, for contrast.
constexpr Language k36 = Language::Modelica36;

TEST(Modelica36, ConditionalDeclarations) {
  // A condition belongs to one component and not to the declaration's whole list: in "p[2] if b,
  // q" the second component q has no children at all. The position of condition_attribute is that
  // of "if", column 16 in the first source, and a binding comes before the condition, as in the
  // text.
  expectFacts({
      {"model M Real p if b \"c\"; end M;", "definition/component", "condition_attribute comment"},
      {"model M Real p if b \"c\"; end M;", "definition/component/condition_attribute/@*",
       "scolumn=16 sline=1"},
      {"model M Real p if b \"c\"; end M;", "definition/component/condition_attribute",
       "component_reference"},
      {"model M Real p = 1 if not b; end M;", "definition/component",
       "modification_equals condition_attribute"},
      {"model M Real p[2] if b, q; end M;", "definition/component[2]/@ident", "q"},
      {"model M Real p[2] if b, q; end M;", "definition/component[2]", ""},
  },
              k36);
}

TEST(Modelica36, ConstrainingClauses) {
  const std::string medium =
      "model M\n  replaceable package P = W constrainedby Q(a = 1) \"c\";\nend M;";
  // Where "constrain" hangs depends on what is replaceable. For a class it is the last child of
  // that class's own definition; for a component it is a sibling after the component, in the
  // enclosing definition; in a redeclaration it stands inside element_redeclaration. The
  // description "c" belongs to "constrain", beside "constrainedby" and not within it.
  expectFacts({
      {medium, "definition/definition", "derived constrain"},
      {medium, "definition/definition/@replaceable", "true"},
      {medium, "definition/definition/constrain", "constrainedby comment"},
      {medium, "definition/definition/constrain/constrainedby/@*", "scolumn=29 sline=2 type=Q"},
      {medium, "definition/definition/constrain/constrainedby", "element_modification"},
      {"model M replaceable Real x constrainedby Real; end M;", "definition",
       "component constrain"},
      // The constraining clause of a long class follows its content.
      {"model M replaceable class B Real x; end B constrainedby A; end M;",
       "definition/definition", "component constrain"},
      // The old form stays what it was.
      {"model M replaceable Real x extends Real; end M;", "definition/constrain", "extends"},
      {"model M C c(redeclare replaceable R r constrainedby S); end M;",
       "definition/component/modification_arguments/element_redeclaration/constrain",
       "constrainedby"},
  },
              k36);
}

TEST(Modelica36, IteratorsInCallsAndArrayConstructors) {
  // The second iterator, j, has no range, yet it must still give a for_index of its own.
  const std::string sum = "model M Real s = sum(x[i] for i in 1:n, j); end M;";
  const std::string array = "model M Real v[3] = {2 * i for i in 1:3}; end M;";
  // The iterators come last, after the expression they apply to, gathered in one for_indices whose
  // position is that of "for", column 27 in the sum. An array constructor wraps its content in
  // function_arguments as a call does, but there the element carries no attributes, hence the
  // empty text for "@*".
  expectFacts({
      {sum, "definition/component/modification_equals/call/function_arguments",
       "component_reference for_indices"},
      {sum, "definition/component/modification_equals/call/function_arguments/for_indices/@*",
       "scolumn=27 sline=1"},
      {sum, "definition/component/modification_equals/call/function_arguments/for_indices",
       "for_index for_index"},
      {array, "definition/component/modification_equals/array/function_arguments",
       "mul for_indices"},
      {array, "definition/component/modification_equals/array/function_arguments/@*", ""},
  },
              k36);
  // By default an array constructor takes no iterator, and the walker has no element for
  // an iterator argument of a call.
  EXPECT_EQ(walkFact("model M Real s[3] = {i for i in 1:3}; end M;", "definition"),
            "parse: NoViableAlternative 1:24");
  // Both sources stop at "for", column 24, but at different stages. The "parse:" prefix above
  // marks a source that the parser refuses; without it the source has parsed and the walker is
  // what fails.
  EXPECT_EQ(walkFact("model M Real s = sum(i for i in 1:3); end M;", "definition"),
            "NoViableAlternative 1:24");
}

TEST(Modelica36, ArgumentsWithoutValue) {
  const std::string annotation = "model M annotation(Icon(graphics), Diagram); end M;";
  // An argument without a value is an element_modification that holds just the name. Icon has
  // arguments of its own, so graphics sits one level down in modification_arguments, while Diagram
  // has nothing but its component_reference. A prefix such as "final" is still recorded as an
  // attribute.
  expectFacts({
      {annotation, "definition/annotation", "element_modification element_modification"},
      {annotation, "definition/annotation/element_modification[1]/modification_arguments/"
                   "element_modification",
       "component_reference"},
      {annotation, "definition/annotation/element_modification[2]", "component_reference"},
      {"model M extends P(final heads); end M;", "definition/extends/element_modification/@final",
       "true"},
  },
              k36);
}

TEST(Modelica36, ElementwiseOperators) {
  // One expression covers the precedence levels. It groups as (.-(d .^ 2)) .+ ((a ./ b) .* c): the
  // power binds tighter than the sign, and the sum is the root.
  const std::string source = "model M Real y = .-d .^ 2 .+ a ./ b .* c; end M;";
  // The position of a binary operator is that of its sign, not of its left operand: ".+" is at
  // column 27, the expression begins at 18. In "2.*x" the dot goes to the number, so the result is
  // a plain mul of the real 2. and x, not an elementwise_mul.
  expectFacts({
      {source, "definition/component/modification_equals", "elementwise_add"},
      {source, "definition/component/modification_equals/elementwise_add/@*", "operation=binary scolumn=27 sline=1"},
      {source, "definition/component/modification_equals/elementwise_add", "elementwise_sub elementwise_mul"},
      {source, "definition/component/modification_equals/elementwise_add/elementwise_sub/@operation", "unary"},
      {source, "definition/component/modification_equals/elementwise_add/elementwise_sub", "elementwise_pow"},
      // Left to right within a level: (a ./ b) .* c.
      {source, "definition/component/modification_equals/elementwise_add/elementwise_mul", "elementwise_div component_reference"},
      {"model M Real y = a .* b + c * d; end M;", "definition/component/modification_equals/add", "elementwise_mul mul"},
      {"model M Real y = 2.*x; end M;", "definition/component/modification_equals/mul/real_literal/@value", "2."},
  },
              k36);
}

TEST(Modelica36, RealNumbersAsWritten) {
  const std::string source = "model M Real x[3] = {1., .5, 1.e-3}; end M;";
  // The value is kept as the source text, so "1." does not become "1.0" and ".5" gains no zero.
  // The column of the second number is 26, that of its dot, which shows that the dot is part of
  // the token.
  expectFacts({
      {source, "definition/component/modification_equals/array/function_arguments/real_literal[1]/@value", "1."},
      {source, "definition/component/modification_equals/array/function_arguments/real_literal[2]/@value", ".5"},
      {source, "definition/component/modification_equals/array/function_arguments/real_literal[3]/@value", "1.e-3"},
      {source, "definition/component/modification_equals/array/function_arguments/real_literal[2]/@scolumn", "26"},
  },
              k36);
}

TEST(Modelica36, ClassExtendsAndElementPrefixes) {
  // The description "c" stands before the component in the source, but string_comment comes last
  // among the children of the definition.
  const std::string extends =
      "package P\n  redeclare model extends M(a = 1) \"c\"\n    Real x;\n  end M;\nend P;";
  // The class is placed at its name, column 27, and not at "redeclare" or "extends". The words
  // inner and outer share one attribute, innerouter, with "inner_outer" for both together.
  // "stream" is a prefix when a type and a name follow it, but in "stream h" a single name
  // follows, so it is read as the type.
  expectFacts({
      {extends, "definition/definition/@*",
       "extends=true ident=M redeclare=true restriction=model scolumn=27 sline=2 "
       "visibility=public"},
      {extends, "definition/definition", "element_modification component string_comment"},
      {"model M redeclare Real x; end M;", "definition/component/@redeclare", "true"},
      {"model M inner outer R r; end M;", "definition/component/@innerouter", "inner_outer"},
      {"model M outer R r; end M;", "definition/component/@innerouter", "outer"},
      {"model M stream Real h; flow Real f; end M;", "definition/component[1]/@stream", "true"},
      {"model M stream Real h; end M;", "definition/component/@flow", "(absent)"},
      {"model M stream h; end M;", "definition/component/@type", "stream"},
  },
              k36);
}

TEST(Modelica36, ClassPrefixes) {
  // Prefixes become attributes of their own and leave the restriction alone: "impure operator
  // function f" has impure=true, operator=true and restriction=function, placed at f in column 26.
  // Without a following "record" or "function", "operator" is itself the restriction, as for '+'.
  // A nested class carries a visibility, a top-level one does not.
  expectFacts({
      {"pure function f \"d\" end f;", "definition/@*",
       "ident=f pure=true restriction=function scolumn=15 sline=1"},
      {"impure function f \"d\" end f;", "definition/@impure", "true"},
      {"operator record C \"d\" end C;", "definition/@*",
       "ident=C operator=true restriction=record scolumn=17 sline=1"},
      {"impure operator function f \"d\" end f;", "definition/@*",
       "ident=f impure=true operator=true restriction=function scolumn=26 sline=1"},
      {"expandable connector B \"d\" end B;", "definition/@*",
       "expandable=true ident=B restriction=connector scolumn=22 sline=1"},
      {"operator record C operator '+' \"d\" end '+'; end C;", "definition/definition/@*",
       "ident='+' restriction=operator scolumn=28 sline=1 visibility=public"},
      // Old files name components "operator"; they stay names.
      {"model M Real operator; end M;", "definition/component/@ident", "operator"},
      {"model M Real boundary, results; end M;", "definition/component[2]/@ident", "results"},
  },
              k36);
}

TEST(Modelica36, ClassAnnotations) {
  const std::string external =
      "function f\n  input Real x;\n  output Real y;\nexternal \"C\" y = g(x) "
      "annotation(Library = \"m\");\n  annotation(Inline = true);\nend f;";
  // An annotation counts as the class's when nothing but "end" follows it; with "Real x;" after
  // it, the same text has inside=element. The rule does not depend on the section, since it holds
  // after equations, after "protected" and after an external clause. An annotation directly on an
  // extends clause becomes a child of it with inside=extends, and one on an external clause has no
  // "inside" at all.
  expectFacts({
      {external, "definition", "component component external annotation"},
      {external, "definition/annotation/@*", "inside=class scolumn=3 sline=5"},
      {external, "definition/external", "external_equal expression_list annotation"},
      {external, "definition/external/annotation/@inside", "(absent)"},
      // After ";" the annotation is the class's.
      {"function f external \"C\"; annotation(x = 1); end f;", "definition",
       "external annotation"},
      {"model M equation x = 1; annotation(y = 2); end M;", "definition/annotation/@inside",
       "class"},
      {"model M protected Real x; annotation(y = 2); end M;", "definition/annotation/@*",
       "inside=class scolumn=27 sline=1"},
      // Only the last annotation before "end" is the class's.
      {"model M annotation(a = 1); annotation(b = 2); end M;", "definition/annotation[1]/@inside",
       "element"},
      {"model M annotation(a = 1); annotation(b = 2); end M;", "definition/annotation[2]/@inside",
       "class"},
      {"model M annotation(a = 1); Real x; end M;", "definition/annotation/@inside", "element"},
      {"package P model M annotation(a = 1); end M; annotation(b = 2); end P;",
       "definition/definition/annotation/@inside", "class"},
      {"model M \"d\" annotation(a = 1); end M;", "definition", "annotation string_comment"},
      {"model M extends P annotation(a = 1); end M;", "definition/extends", "annotation"},
      {"model M extends P(x = 2) annotation(a = 1); end M;", "definition/extends/annotation/@*",
       "inside=extends scolumn=26 sline=1"},
  },
              k36);
}

// What the default's document leaves out is in the mode's: classes without content and
// the marks of initial sections.
TEST(Modelica36, ClassesWithoutContentAndInitialSections) {
  // Two initial sections with a plain equation section between them show that the mark is set per
  // section and does not carry over to the next one. The first annotation is followed by further
  // sections, the second by "end".
  const std::string sections =
      "model M\n  Real x;\ninitial equation\n  x = 0;\n  annotation(a = 1);\nequation\n"
      "  x = 1;\ninitial algorithm\n  x := 2;\n  annotation(b = 2);\nend M;";
  expectFacts({
      {"package P end P;", "definition/@*", "ident=P restriction=package scolumn=9 sline=1"},
      {"package P end P;", "definition", ""},
      {"package P package Q end Q; end P;", "definition/definition/@ident", "Q"},
      {"model I model J end J; end I;", "definition/definition/@ident", "J"},
      {"package P extends B; redeclare function extends f end f; end P;",
       "definition/definition/@*",
       "extends=true ident=f redeclare=true restriction=function scolumn=49 sline=1 "
       "visibility=public"},
      {"model M extends B(redeclare model X end X); end M;",
       "definition/extends/element_redeclaration/definition/@ident", "X"},
      {sections, "definition", "component equation annotation equation algorithm annotation"},
      {sections, "definition/equation[1]/@initial", "true"},
      {sections, "definition/annotation[1]/@*", "initial=true inside=equation scolumn=3 sline=5"},
      {sections, "definition/equation[2]/@initial", "(absent)"},
      {sections, "definition/algorithm/@initial", "true"},
      // The annotation before "end" is the class's own, not the section's.
      {sections, "definition/annotation[2]/@*", "inside=class scolumn=3 sline=10"},
  },
              k36);
}

TEST(Modelica36, Imports) {
  // The kind of import is told by the element's name, so the name attribute holds just the package
  // part: A.B for both "A.B.*" and "A.B.{c, d}". The import is placed at the first letter of that
  // name, column 16, and each item in braces at its own, column 24 for d. A blank after a dot is
  // dropped from the name.
  expectFacts({
      {"model M import A.B.*; end M;", "definition/import/unqualified_import/@*",
       "name=A.B scolumn=16 sline=1"},
      {"model M import A.B.{c, d}; end M;", "definition/import", "multiple_import"},
      {"model M import A.B.{c, d}; end M;", "definition/import/multiple_import/@*",
       "name=A.B scolumn=16 sline=1"},
      {"model M import A.B.{c, d}; end M;",
       "definition/import/multiple_import/import_item[2]/@*", "ident=d scolumn=24 sline=1"},
      {"model M import A. B; end M;", "definition/import/qualified_import/@name", "A.B"},
      {"model M import S = A.B \"c\"; end M;", "definition/import", "named_import comment"},
  },
              k36);
}

TEST(Modelica36, NamesWithDotsQuotesAndSubscripts) {
  // A name without an inner subscript is one element with the whole dotted text, and a leading dot
  // stays part of it. In a.b[1].c the subscript on b forces the split: a is the outer element at
  // column 18, b its child at column 20, and b holds first its subscripts and then c. In a.b.c[1]
  // the subscript is on the last part, so the ident stays "a.b.c". Quotes are kept as part of an
  // identifier.
  expectFacts({
      // Blanks, line breaks and comments around the dots leave one dotted name.
      {"model M Real y = filter. u; end M;", "definition/component/modification_equals/component_reference/@*",
       "ident=filter.u scolumn=18 sline=1"},
      {"model M Modelica.\n  Blocks . /* c */ Types.T t; end M;", "definition/component/@type",
       "Modelica.Blocks.Types.T"},
      {"model M Real y = .Modelica.Constants.pi; end M;", "definition/component/modification_equals/component_reference/@*",
       "ident=.Modelica.Constants.pi scolumn=18 sline=1"},
      {"model M .A.B x; end M;", "definition/component/@type", ".A.B"},
      {"model 'm x' Real 'y z'; end 'm x';", "definition/component/@ident", "'y z'"},
      {"model M Real y = ComplexMath.'abs'(z); end M;",
       "definition/component/modification_equals/call/component_reference/@ident", "ComplexMath.'abs'"},
      // A subscript before the last part: one element per part.
      {"model M Real y = a.b[1].c; end M;", "definition/component/modification_equals/component_reference/@*",
       "ident=a scolumn=18 sline=1"},
      {"model M Real y = a.b[1].c; end M;", "definition/component/modification_equals/component_reference/component_reference",
       "array_subscripts component_reference"},
      {"model M Real y = a.b[1].c; end M;",
       "definition/component/modification_equals/component_reference/component_reference/@*", "ident=b scolumn=20 sline=1"},
      // Only the last part subscripted: the default's form.
      {"model M Real y = a.b.c[1]; end M;", "definition/component/modification_equals/component_reference/@ident", "a.b.c"},
  },
              k36);
}

TEST(Modelica36, Statements) {
  // The loop holds a statement of its own and another statement follows it, so both nesting and
  // sequence can be checked.
  const std::string loop =
      "function f algorithm while true loop break; end while; return; end f;";
  // A statement has an algorithm element to itself, so the "return" after the loop is algorithm[2]
  // although the source has one section. In an output list the commas keep the place of skipped
  // outputs: "(, y)" gives comma and reference, "(a, , )" a reference and two commas, and "()"
  // nothing. What follows "break" decides its meaning: before ":=" it is a variable, before ";"
  // the statement.
  expectFacts({
      {loop, "definition/algorithm[1]/alg_while/algorithm/alg_break/@*", "scolumn=38 sline=1"},
      {loop, "definition/algorithm[2]", "alg_return"},
      {"function f algorithm (, y) := g(x); end f;", "definition/algorithm/alg_assign",
       "output_expression_list call"},
      {"function f algorithm (, y) := g(x); end f;",
       "definition/algorithm/alg_assign/output_expression_list", "comma component_reference"},
      {"function f algorithm (a, , ) := g(x); end f;",
       "definition/algorithm/alg_assign/output_expression_list",
       "component_reference comma comma"},
      {"function f algorithm () := g(x); end f;",
       "definition/algorithm/alg_assign/output_expression_list", ""},
      {"function f algorithm .A.g(x); end f;", "definition/algorithm/alg_call", 
       "component_reference function_arguments"},
      // A variable named "break" is still a variable.
      {"function f algorithm break := 1; end f;",
       "definition/algorithm/alg_assign/component_reference/@ident", "break"},
  },
              k36);
}

// "= break" and ":= break" of a modification are Modelica 3.6's value "break", which the
// default reads as a reference to the name "break": the one difference of their
// documents, which the comparison of the two (made for every default fact) allows. In
// an equation or an expression "break" stays a name in the mode too.
TEST(Modelica36, BreakAsTheValueOfAModification) {
  const std::string binding = "model M Real x = break; end M;";
  const std::string arguments = "model M extends A(x = break, y := break); end M;";
  // Here the binding follows arguments, so its modification_equals lies inside
  // modification_arguments rather than directly under the component.
  const std::string afterArguments = "model M T a(b = 1) = break \"c\"; end M;";
  const std::string equation = "model M equation x = break; end M;";
  // The value goes on after "break", so it is an operand and thus a name. This source is checked
  // in the mode's list alone.
  const std::string expression = "model M Real x = break + 1; end M;";
  // These rows run without k36 and record the default's reading. Their paths go through
  // component_reference where those of the next list end in "break", or reach the same reference
  // for the equation.
  expectFacts({
      {binding, "definition/component/modification_equals/component_reference/@ident", "break"},
      {arguments,
       "definition/extends/element_modification[2]/modification_assign/component_reference/@*",
       "ident=break scolumn=35 sline=1"},
      {afterArguments, "definition/component/modification_arguments/modification_equals",
       "component_reference"},
      {equation, "definition/equation/equ_equal/component_reference[2]/@ident", "break"},
  });
  // The keyword replaces the reference at the same position: "y := break" gives column 35 in both
  // lists. In the equation and in the sum the ident is still "break", so the change is tied to a
  // modification's whole value.
  expectFacts({
      {binding, "definition/component/modification_equals", "break"},
      {arguments, "definition/extends/element_modification[2]/modification_assign/break/@*",
       "scolumn=35 sline=1"},
      {afterArguments, "definition/component/modification_arguments/modification_equals",
       "break"},
      {equation, "definition/equation/equ_equal/component_reference[2]/@ident", "break"},
      {expression, "definition/component/modification_equals/add/component_reference/@ident",
       "break"},
  },
              k36);
}

TEST(Modelica36, FunctionPartialApplication) {
  // The source has a partial application once as a positional argument with arguments of its own,
  // and once as the value of a named argument with none.
  const std::string source = "model M Real y = integrate(function f(w = 5), a, b = function g()); end M;";
  // Arguments keep their order: the application of f, the reference a, then b. The function's name
  // is the type attribute, not a child, so the children are just its named arguments. The position
  // is that of the word "function", column 28.
  expectFacts({
      {source, "definition/component/modification_equals/call/function_arguments",
       "function_partial_application component_reference named_argument"},
      {source, "definition/component/modification_equals/call/function_arguments/function_partial_application/@*", "scolumn=28 sline=1 type=f"},
      {source, "definition/component/modification_equals/call/function_arguments/function_partial_application", "named_argument"},
      {source, "definition/component/modification_equals/call/function_arguments/named_argument/function_partial_application/@type", "g"},
  },
              k36);
}

TEST(Modelica36, RareForms) {
  // Forms seldom met, one or two rows apiece. A colon in an enumeration is an element, while empty
  // parentheses leave an enumeration that has merely its position. The comment of a der class
  // appears for a description or for an annotation alone. "break x" is placed at "break", column
  // 19, and "break connect" wraps an ordinary equ_connect. In an equation section "initial" before
  // a parenthesis is a call, not the start of a new section. A byte order mark takes up no column:
  // M is still at 7.
  expectFacts({
      {"type E = enumeration(:);", "definition/enumeration", "colon"},
      {"type E = enumeration();", "definition/enumeration/@*", "scolumn=10 sline=1"},
      {"function d = der(f, x, y) \"c\";", "definition", "der_class_specifier"},
      {"function d = der(f, x, y) \"c\";", "definition/der_class_specifier/@*",
       "scolumn=14 sline=1 type=f"},
      {"function d = der(f, x, y) \"c\";", "definition/der_class_specifier",
       "der_ident der_ident comment"},
      // Without description or annotation the comment holds nothing and is left out.
      {"function d = der(f, x);", "definition/der_class_specifier", "der_ident"},
      {"function d = der(f, x, y) annotation(a = 1);", "definition/der_class_specifier",
       "der_ident der_ident comment"},
      {"model M extends A(break x, break connect(a.b, c)); end M;", "definition/extends",
       "inheritance_modification inheritance_modification"},
      {"model M extends A(break x, break connect(a.b, c)); end M;",
       "definition/extends/inheritance_modification[1]/@*", "ident=x scolumn=19 sline=1"},
      {"model M extends A(break x, break connect(a.b, c)); end M;",
       "definition/extends/inheritance_modification[2]", "equ_connect"},
      {"model M extends A(x = break, y := break); end M;",
       "definition/extends/element_modification[1]/modification_equals", "break"},
      {"model M extends A(x = break, y := break); end M;",
       "definition/extends/element_modification[2]/modification_assign/break/@*",
       "scolumn=35 sline=1"},
      {"model M C c(each replaceable R r); end M;",
       "definition/component/modification_arguments/element_replaceable/@*",
       "each=true scolumn=13 sline=1"},
      {"model M equation a[1].f(x); end M;", "definition/equation/equ_call",
       "component_reference function_arguments"},
      {"model M equation connect(a[1].b[2].c, d); end M;",
       "definition/equation/equ_connect/component_reference/component_reference/@ident", "b"},
      {"model M equation initial() = x; end M;", "definition/equation/equ_equal", "call component_reference"},
      {"\xEF\xBB\xBFmodel M \"d\" end M;", "definition/@*", "ident=M restriction=model scolumn=7 sline=1"},
  },
              k36);
}

// Errors of the mode: FILE:LINE:COLUMN at the token that breaks the rule.
TEST(Modelica36, Errors) {
  // The column is mostly that of the first token that cannot continue the source, often the
  // closing one: in "{i for i in}" it is 29, the brace where a range should begin. A sign after
  // "+" is refused at the sign, column 22. For the tab in a quoted name it is the tab itself, and
  // for "expandable model" the prefix, column 1. The two "ok" rows guard the neighbouring forms:
  // "break" as the name of an argument, and a class of kind operator on its own.
  const ErrorCase cases[] = {
      {"model M Real x if; end M;", "NoViableAlternative 1:18"},
      {"model M Real x = a .* ; end M;", "NoViableAlternative 1:23"},
      {"model M Real x = a + .-b; end M;", "NoViableAlternative 1:22"},
      {"model M import A.{}; end M;", "MismatchedToken 1:19"},
      {"model M import A.{b c}; end M;", "MismatchedToken 1:21"},
      {"model M Real x = {i for i in}; end M;", "NoViableAlternative 1:29"},
      {"model M Real x = {}; end M;", "NoViableAlternative 1:19"},
      {"model M Real x = f(function g); end M;", "MismatchedToken 1:30"},
      {"model M Real x = a. .b; end M;", "MismatchedToken 1:21"},
      {"model M Real x = a.; end M;", "MismatchedToken 1:20"},
      {"function f algorithm break 1; end f;", "NoViableAlternative 1:28"},
      {"type E = enumeration(:, a);", "MismatchedToken 1:23"},
      {"model M replaceable Real x constrainedby; end M;", "MismatchedToken 1:41"},
      {"model M extends A(break); end M;", "ok"},
      {"model M Real 'a\tb'; end M;", "LexicalError 1:16"},
      {"operator 'x' end 'x';", "ok"},
      {"expandable model M end M;", "MismatchedToken 1:1"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.source);
    // EXPECT_EQ lets the loop go on after a failure, so one run reports all the cases that differ,
    // and the trace above names the source of each.
    EXPECT_EQ(parseFileError(c.source, k36), c.error);
  }
}

// The mode reads names, arguments and end names as the grammar has them, not as the
// default reads them: each of these is an error at the token that breaks the grammar.
TEST(Modelica36, ErrorsWhereTheDefaultReadsWhatNoModelicaAllows) {
  // The text begins with the closing quote because a case supplies the opening quote and the name:
  // "input:1:12: \"a.b" + dotted. The column in these cases is that of the first dot, so "model M
  // T a.b;" gives 12, with a at column 11.
  const std::string dotted = "\" is a dotted name where Modelica has one identifier";
  // The fields are std::string and not pointers because many expected texts are built by
  // concatenation; a pointer into such a temporary would dangle once the array is initialised.
  const struct {
    std::string source;
    std::string error;
  } cases[] = {
      // Dots that no identifier follows are tokens of their own, as the language has them.
      {"model M Real y = a..b; end M;", "MismatchedToken 1:20"},
      {"model M Real y = a.0; end M;", "MismatchedToken 1:19"},
      {"model M Real y = a.5e3; end M;", "MismatchedToken 1:19"},
      {"model M Real y = a.b.5c; end M;", "MismatchedToken 1:21"},
      {"model M Real y = end.x; end M;", "MismatchedToken 1:21"},
      {"model M Real y = a.end.b; end M;", "MismatchedToken 1:20"},
      {"within A..B; model M end M;", "MismatchedToken 1:10"},
      {"model M T extends.A.B; end M;", "MismatchedToken 1:11"},
      // One identifier: a declared name, a class name, an enumeration literal, an import
      // alias or item, an index, an argument name, an external function, a der argument.
      {"model M T a.b; end M;", "SyntaxError input:1:12: \"a.b" + dotted},
      {"model M T x, a.b.c; end M;", "SyntaxError input:1:15: \"a.b.c" + dotted},
      {"model A.B end A.B;", "SyntaxError input:1:8: \"A.B" + dotted},
      {"type E = enumeration(a, b.c);", "SyntaxError input:1:26: \"b.c" + dotted},
      {"model M import S.T = P; end M;", "SyntaxError input:1:17: \"S.T" + dotted},
      {"model M import P.{a, b.c}; end M;", "SyntaxError input:1:23: \"b.c" + dotted},
      {"model M extends A(break a.b); end M;", "SyntaxError input:1:26: \"a.b" + dotted},
      {"model M equation for i.j in 1:2 loop end for; end M;",
       "SyntaxError input:1:23: \"i.j" + dotted},
      {"model M Real y = f(a.b = 1); end M;", "SyntaxError input:1:21: \"a.b" + dotted},
      {"function f external \"C\" a.b(x); end f;", "SyntaxError input:1:26: \"a.b" + dotted},
      {"function d = der(f, x.y);", "SyntaxError input:1:22: \"x.y" + dotted},
      // No leading dot where the grammar has a name: modifications, annotations, imports.
      {"model M A a(.b = 1); end M;", "MismatchedToken 1:13"},
      {"model M A a(c = 2, .b = 1); end M;", "MismatchedToken 1:20"},
      {"model M annotation(.Icon(graphics)); end M;", "MismatchedToken 1:20"},
      {"model M import .P.Q; end M;", "MismatchedToken 1:16"},
      {"model M import S = .P.Q; end M;", "MismatchedToken 1:20"},
      {"within .P; model M end M;", "MismatchedToken 1:8"},
      // A comma before every named argument, and none after an iterator.
      {"model M Real y = f(a b = 1); end M;", "MismatchedToken 1:22"},
      {"model M Real y = f(a, b c = 1); end M;", "MismatchedToken 1:25"},
      {"model M Real y = sum(x[i] for i in 1:3 b = 1); end M;", "MismatchedToken 1:40"},
      // The name after "end" is the class's own.
      {"model M Real x; end N;",
       "SyntaxError input:1:21: the class M ends with \"end N\", not \"end M\""},
      {"model M Real x; end M.x;",
       "SyntaxError input:1:21: the class M ends with \"end M.x\", not \"end M\""},
      {"package P model extends M Real x; end N; end P;",
       "SyntaxError input:1:39: the class M ends with \"end N\", not \"end M\""},
      {"package P\n  model A\n    model B end B;\n  end B;\nend P;",
       "SyntaxError input:4:7: the class A ends with \"end B\", not \"end A\""},
      {"model M C c(redeclare replaceable model R Real x; end S); end M;",
       "SyntaxError input:1:55: the class R ends with \"end S\", not \"end R\""},
      {"model 'a b' end 'a  b';",
       "SyntaxError input:1:17: the class 'a b' ends with \"end 'a  b'\", not \"end 'a b'\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(parseFileError(c.source, k36), c.error);
  }
}

// An inheritance modification ("break x", "break connect(a, b)") stands only among the
// arguments of an extends clause: not in a component's, a class's, a constraining
// clause's or an annotation's modification, nor nested in an argument of an extends
// clause. The error is at "break".
TEST(Modelica36, InheritanceModificationsOnlyInExtendsClauses) {
  // As with the dotted names, the shared tail starts with the closing quote, after "break x" or
  // "break connect" in the case itself.
  const std::string onlyExtends = "\" is allowed only in the modification of an extends clause";
  // The first two rows must be read: arguments directly in an extends clause, and "break" as a
  // plain name, which it is before a comma, a parenthesis or "=". Two of the refused rows do
  // contain the word "extends": in "model extends M(...)" it continues a class, and in "T x
  // extends P(...)" it is the old form of a constraining clause. Nesting counts as well, so
  // "A(b(break x))" fails at column 21.
  const struct {
    std::string source;
    std::string error;
  } cases[] = {
      {"model M extends A(b = 1, break x, break connect(a, b)) annotation(); end M;", "ok"},
      {"model M extends A(break, b(break = 1)); end M;", "ok"},
      {"model M T a(break x); end M;", "SyntaxError input:1:13: \"break x" + onlyExtends},
      {"model M T a(b = 1, break connect(b, c)); end M;",
       "SyntaxError input:1:20: \"break connect" + onlyExtends},
      {"model M extends A(b(break x)); end M;",
       "SyntaxError input:1:21: \"break x" + onlyExtends},
      {"model M extends A(redeclare T t(break x)); end M;",
       "SyntaxError input:1:33: \"break x" + onlyExtends},
      {"type T = A(break x);", "SyntaxError input:1:12: \"break x" + onlyExtends},
      {"package P model extends M(break x) end M; end P;",
       "SyntaxError input:1:27: \"break x" + onlyExtends},
      {"model M replaceable T x constrainedby P(break y); end M;",
       "SyntaxError input:1:41: \"break y" + onlyExtends},
      {"model M replaceable T x extends P(break y); end M;",
       "SyntaxError input:1:35: \"break y" + onlyExtends},
      {"model M annotation(break x); end M;",
       "SyntaxError input:1:20: \"break x" + onlyExtends},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(parseFileError(c.source, k36), c.error);
  }
}

// What the grammar allows that the default's reading of names refused, or read otherwise.
TEST(Modelica36, NamesAndArgumentsAsTheGrammarHasThem) {
  // A dot directly after a reserved word is not joined to it: "then.a" is "then" followed by the
  // global name .a, so the ident keeps its leading dot. For the quoted class the head reads 'a\?\"
  // ' without the blank and the end 'a?"'; they match, and the ident keeps the spelling of the
  // head.
  expectFacts({
      // A reserved word before a dot is the word, and the dot begins a global name.
      {"model M extends.A.B; end M;", "definition/extends/@type", ".A.B"},
      {"model M Real y = if c then.a else.b; end M;",
       "definition/component/modification_equals/if/then/component_reference/@ident", ".a"},
      {"model M equation for i in.A.n loop x = i; end for; end M;",
       "definition/equation/equ_for/for_indices/for_index/component_reference/@ident", ".A.n"},
      {"function d = der(.f, x);", "definition/der_class_specifier/@type", ".f"},
      // A modification names an element with a dotted name, subscripts as of old.
      {"model M A a(b.c = 1, d[1].e = 2); end M;",
       "definition/component/modification_arguments/element_modification[1]/"
       "component_reference/@ident",
       "b.c"},
      {"model M Real y = f(a, b = 1, c = 2); end M;",
       "definition/component/modification_equals/call/function_arguments",
       "component_reference named_argument named_argument"},
      // The end name of a quoted class may differ in the redundant escapes \? and \".
      {"model 'a\\?\\\"' Real x; end 'a?\"';", "definition/@ident", "'a\\?\\\"'"},
      {"package P redeclare model extends M Real x; end M; end P;",
       "definition/definition/@extends", "true"},
  },
              k36);
}

// A carriage return alone in a string or a comment is a line break in the mode, as old
// Mac files have it; by default it stays an error.
TEST(Modelica36, LoneCarriageReturnInStringsAndComments) {
  const std::string source = "model M \"a\rb\" /* c\r */ Real x;\r end M;";
  // The string's value keeps the return as it is and does not turn it into a line feed.
  expectFacts({
      {source, "definition/string_comment/string_literal/@value", "a\rb"},
      {source, "definition/component/@*",
       "ident=x scolumn=10 sline=3 type=Real visibility=public"},
  },
              k36);
  EXPECT_EQ(parseFileError(source), "LexicalError 1:12");
}

// The limit on nesting holds in the mode too, for its own nestings as well.
TEST(Modelica36, NestingLimit) {
  // One level more than the parser's constant, so the tests follow that limit if it is changed.
  const int depth = ModelicaParser::kMaxNestingDepth + 1;
  // The braces are not closed, so the source is wrong in any case; the limit has to be reported
  // before the parser gets to the end. Cutting the text to 14 characters, the length of
  // "NestingTooDeep", leaves out the position.
  EXPECT_EQ(parseFileError("model M Real x = " + repeat("{i for i in ", depth) + "1", k36)
                .substr(0, 14),
            "NestingTooDeep");
  EXPECT_EQ(parseFileError("model M Real x = " + repeat("f(function g(a = ", depth), k36)
                .substr(0, 14),
            "NestingTooDeep");
  // This source is complete and its brackets do not nest. It still reaches the limit because a
  // subscript before the last part makes the mode nest one reference in another: a[1].a[1].a is
  // three levels deep.
  std::string reference = "model M Real x = a" + repeat("[1].a", depth) + "; end M;";
  EXPECT_EQ(parseFileError(reference, k36).substr(0, 14), "NestingTooDeep");
}

}  // namespace
}  // namespace quillon::test
