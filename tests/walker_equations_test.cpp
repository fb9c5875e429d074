// Walker tests for equations: the six forms, their positions, the order of children, the
// comment of an equation, the for-index list, and long and deep equation lists.
#include <gtest/gtest.h>

#include <string>

#include "walk_support.hpp"

namespace quillon::test {
namespace {

// The equations start on line 3 of the model.
std::string inModel(const std::string& equations) {
  // The text is inserted without indentation, so its column numbers are counted from 1 and leading
  // blanks in a case are significant.
  return "model M\nequation\n" + equations + "\nend M;\n";
}

// An empty path leaves "definition/", which lists the children of the class itself. In the
// iterator test below the path is unused and expected holds the error text.
struct Case {
  const char* equations;
  const char* path;  // from the "definition" element
  const char* expected;
};

// The range is half open, as with iterators. Each case is parsed and walked anew, so cases cannot
// influence one another. EXPECT_EQ lets the later cases run after a mismatch, and the trace tells
// which text and path failed.
void checkCases(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    SCOPED_TRACE(std::string(c->equations) + " -> " + c->path);
    EXPECT_EQ(walkFact(inModel(c->equations), std::string("definition/") + c->path),
              c->expected);
  }
}

// Every equation is wrapped in the same outer element, and its first child tells the form. The
// order of the wrappers follows the source: the fourth one in the mixed list is the if equation.
TEST(WalkerEquations, EveryFormIsOneEquationElement) {
  const Case cases[] = {
      {"x = 1; connect(a, b); f(x); if c then y = 1; end if; for i in 1:2 loop end for;"
       " when c then y = 2; end when;",
       "", "equation equation equation equation equation equation"},
      {"x = 1; connect(a, b); f(x); if c then y = 1; end if; for i in 1:2 loop end for;"
       " when c then y = 2; end when;",
       "equation[4]", "equ_if"},
      {"x = 1;", "equation", "equ_equal"},
      {"connect(a, b);", "equation", "equ_connect"},
      {"f(x);", "equation", "equ_call"},
      {"when c then y = 2; end when;", "equation", "equ_when"},
      {"for i in 1:2 loop end for;", "equation", "equ_for"},
  };
  checkCases(std::begin(cases), std::end(cases));
}

// For "  x = 1;" the form's root is the equals sign, so both elements report column 5 and not
// column 3, where x starts. The forms that begin with a keyword or a function name report that
// first token. A called function's name is stored in the ident attribute of equ_call, in contrast
// to calls inside expressions, where it is a child element.
TEST(WalkerEquations, PositionsComeFromTheFormsNode) {
  const Case cases[] = {
      // The statement node is imaginary: the "equation" takes its form root's position.
      {"  x = 1;", "equation/@*", "scolumn=5 sline=3"},
      {"  x = 1;", "equation/equ_equal/@*", "scolumn=5 sline=3"},
      {"  if c then end if;", "equation/@*", "scolumn=3 sline=3"},
      {"  if c then end if;", "equation/equ_if/@*", "scolumn=3 sline=3"},
      {"  connect(a, b);", "equation/equ_connect/@*", "scolumn=3 sline=3"},
      {"  for i in 1:2 loop end for;", "equation/equ_for/@*", "scolumn=3 sline=3"},
      {"  when c then end when;", "equation/equ_when/@*", "scolumn=3 sline=3"},
      {"  assert(x > 0, \"s\");", "equation/@*", "scolumn=3 sline=3"},
      {"  assert(x > 0, \"s\");", "equation/equ_call/@*", "ident=assert scolumn=3 sline=3"},
      {"  M.f(x);", "equation/equ_call/@ident", "M.f"},
      {"  f(x, y);", "equation/equ_call", "function_arguments"},
      {"  f(x, y);", "equation/equ_call/function_arguments", "component_reference component_reference"},
      {"  f(x, y);", "equation/equ_call/function_arguments/@*", "scolumn=5 sline=3"},
  };
  checkCases(std::begin(cases), std::end(cases));
}

// The children are the operands themselves, without elements for "left" or "right", so their order
// is the only thing that tells them apart. A dotted name without subscripts such as a.p stays one
// ident, but b[2].n is split: n becomes a component_reference nested in that of b, after the
// subscripts.
TEST(WalkerEquations, EqualityAndConnectChildrenInSourceOrder) {
  const Case cases[] = {
      {"der(x) = -x;", "equation/equ_equal", "call sub"},
      {"x = y;", "equation/equ_equal/*[1]/@ident", "x"},
      {"x = y;", "equation/equ_equal/*[2]/@ident", "y"},
      {"connect(a.p, b[2].n);", "equation/equ_connect", "component_reference component_reference"},
      {"connect(a.p, b[2].n);", "equation/equ_connect/*[1]/@ident", "a.p"},
      {"connect(a.p, b[2].n);", "equation/equ_connect/*[2]",
       "array_subscripts component_reference"},
      {"connect(a.p, b[2].n);", "equation/equ_connect/*[2]/component_reference/@ident", "n"},
  };
  checkCases(std::begin(cases), std::end(cases));
}

// The comment follows the form element inside equation and is not placed within the form. That
// keeps "inner" and "outer" apart: the first belongs to the equation in the then branch, the
// second to the if equation around it.
TEST(WalkerEquations, CommentIsTheLastChildWhenPresent) {
  const Case cases[] = {
      {"x = 1;", "equation", "equ_equal"},
      {"x = 1 \"why\";", "equation", "equ_equal comment"},
      {"f(x) \"why\";", "equation", "equ_call comment"},
      {"if c then y = 1 \"inner\"; end if \"outer\";", "equation", "equ_if comment"},
      {"if c then y = 1 \"inner\"; end if \"outer\";", "equation/equ_if/equ_then/equation",
       "equ_equal comment"},
  };
  checkCases(std::begin(cases), std::end(cases));
}

// The condition is the first child of its branch, with no element around it. equ_then and equ_else
// have no attributes, while equ_elseif and equ_elsewhen report their keyword's position, for
// example 39 for the second elseif. An empty branch is still written, so "else end if" differs
// from having no else at all.
TEST(WalkerEquations, IfAndWhenBranches) {
  const char* full = "if a then x = 1; elseif b then x = 2; elseif d then x = 3; x = 4;"
                     " else x = 5; end if;";
  const Case cases[] = {
      {full, "equation/equ_if", "component_reference equ_then equ_elseif equ_elseif equ_else"},
      {full, "equation/equ_if/equ_then/@*", ""},
      {full, "equation/equ_if/equ_else/@*", ""},
      {full, "equation/equ_if/equ_elseif[2]", "component_reference equ_then"},
      {full, "equation/equ_if/equ_elseif[2]/@*", "scolumn=39 sline=3"},
      {full, "equation/equ_if/equ_elseif[2]/equ_then", "equation equation"},
      {full, "equation/equ_if/equ_elseif[2]/equ_then/equation[2]/equ_equal/*[2]/@value", "4"},
      {full, "equation/equ_if/equ_else/equation/equ_equal/*[2]/@value", "5"},
      {"if a then x = 1; end if;", "equation/equ_if", "component_reference equ_then"},
      {"if a then else x = 1; end if;", "equation/equ_if/equ_then", ""},
      {"if a then x = 1; else end if;", "equation/equ_if", "component_reference equ_then equ_else"},
      {"if a then x = 1; else end if;", "equation/equ_if/equ_else", ""},
      {"when x > 1 then y = 2; elsewhen x < 0 then y = 3; elsewhen z then y = 4; end when;",
       "equation/equ_when", "gt equ_then equ_elsewhen equ_elsewhen"},
      {"when x > 1 then y = 2; elsewhen x < 0 then y = 3; elsewhen z then y = 4; end when;",
       "equation/equ_when/equ_elsewhen[1]", "lt equ_then"},
      {"when x > 1 then y = 2; elsewhen x < 0 then y = 3; elsewhen z then y = 4; end when;",
       "equation/equ_when/equ_elsewhen[1]/@*", "scolumn=24 sline=3"},
      {"when x > 1 then y = 2; elsewhen x < 0 then y = 3; elsewhen z then y = 4; end when;",
       "equation/equ_when/equ_elsewhen[2]/equ_then/equation/equ_equal/*[2]/@value", "4"},
  };
  checkCases(std::begin(cases), std::end(cases));
}

// The indices are collected under for_indices, but the body has no such wrapper: its equations
// follow directly as children of equ_for. Each index reports the position of its name, here
// columns 5 and 15, and holds whatever expression follows "in", whether a range or a plain
// reference.
TEST(WalkerEquations, ForIndicesAndBody) {
  const char* two = "for i in 1:3, j in v loop x[i] = j; y = 0; end for;";
  const Case cases[] = {
      {two, "equation/equ_for", "for_indices equation equation"},
      {two, "equation/equ_for/for_indices/@*", ""},
      {two, "equation/equ_for/for_indices", "for_index for_index"},
      {two, "equation/equ_for/for_indices/for_index[1]/@*", "ident=i scolumn=5 sline=3"},
      {two, "equation/equ_for/for_indices/for_index[1]", "range"},
      {two, "equation/equ_for/for_indices/for_index[2]/@*", "ident=j scolumn=15 sline=3"},
      {two, "equation/equ_for/for_indices/for_index[2]", "component_reference"},
      {two, "equation/equ_for/equation[2]/equ_equal/*[1]/@ident", "y"},
      {"for i in 1:2 loop for j in 1:2 loop if c then x = 1; end if; end for; end for;",
       "equation/equ_for/equation/equ_for/equation/equ_if/equ_then", "equation"},
  };
  checkCases(std::begin(cases), std::end(cases));
}

// An index without "in" arrives as a bare identifier. It is written as an index without
// range, and the rest of the loop (further indices, the body) is walked as usual instead
// of vanishing.
TEST(WalkerEquations, IndexWithoutRangeKeepsTheLoopBody) {
  // The mixed list "i, j in 1:2, k" puts a bare index before and after one with a range. It shows
  // that a missing range neither shifts the range of j to a neighbour nor ends the list before k
  // or the body.
  const Case cases[] = {
      {"for i loop x[i] = i; y = 1; end for;", "equation/equ_for",
       "for_indices equation equation"},
      {"for i loop x[i] = i; end for;", "equation/equ_for/for_indices/for_index/@*",
       "ident=i scolumn=5 sline=3"},
      {"for i loop x[i] = i; end for;", "equation/equ_for/for_indices/for_index", ""},
      {"for i, j in 1:2, k loop x = 1; end for;", "equation/equ_for/for_indices",
       "for_index for_index for_index"},
      {"for i, j in 1:2, k loop x = 1; end for;",
       "equation/equ_for/for_indices/for_index[2]", "range"},
      {"for i, j in 1:2, k loop x = 1; end for;",
       "equation/equ_for/for_indices/for_index[3]/@ident", "k"},
      {"for i, j in 1:2, k loop x = 1; end for;", "equation/equ_for/equation", "equ_equal"},
  };
  checkCases(std::begin(cases), std::end(cases));
}

// The reported position is that of the "for" keyword, where the walker finds something it has no
// rule for: in "x = sum(v[i] for i in 1:3);" that is column 14. An error anywhere in an equation
// leaves no output file, not a partial one.
TEST(WalkerEquations, IteratorInAnEquationFailsTheWalk) {
  const Case cases[] = {
      {"x = sum(v[i] for i in 1:3);", "", "NoViableAlternative 3:14"},
      {"f(v for v in w);", "", "NoViableAlternative 3:5"},
  };
  // checkCases compares facts from a finished document, so these cases, which expect an error and
  // no file, need their own loop.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.equations);
    Walk walk(inModel(c.equations));
    EXPECT_EQ(walk.error(), c.expected);
    EXPECT_FALSE(walk.wroteFile());
  }
}

TEST(WalkerEquations, ManyEquationsAreWrittenInOrder) {
  const int count = 100000;
  std::string equations;
  // Each equation takes its own line and its own number, so both its order and its line can be
  // checked afterwards.
  for (int i = 0; i < count; ++i) equations += "x = " + std::to_string(i) + ";\n";
  Walk walk(inModel(equations));
  ASSERT_EQ(walk.error(), "");
  // The steps lead from the root over quillon to the definition. Because at() checks its index, a
  // missing element raises an exception instead of reading past the end.
  const XmlNode& definition = walk.root().children.at(0).children.at(0);
  ASSERT_EQ(definition.children.size(), static_cast<std::size_t>(count));
  EXPECT_EQ(walk.fact("definition/equation[100000]/equ_equal/*[2]/@value"), "99999");
  EXPECT_EQ(walk.fact("definition/equation[100000]/@sline"), std::to_string(count + 2));
}

// All levels are on one line, and only the innermost then branch holds an equality. Nesting
// exercises depth, where the previous test exercises length.
TEST(WalkerEquations, DeeplyNestedIfEquationsAreWritten) {
  const int depth = 400;
  std::string equations;
  for (int i = 0; i < depth; ++i) equations += "if c then ";
  equations += "x = 1; ";
  for (int i = 0; i < depth; ++i) equations += "end if; ";
  Walk walk(inModel(equations));
  ASSERT_EQ(walk.error(), "");
  int levels = 0;
  const XmlNode* node = &walk.root().children.at(0).children.at(0).children.at(0);
  // The node is an equation at the start of every round. Within equ_if child 0 is the condition c
  // and child 1 is equ_then, whose first child is the next equation. The loop ends at the equation
  // that holds equ_equal, so levels counts the if equations passed on the way.
  while (node->children.at(0).name == "equ_if") {
    ++levels;
    node = &node->children.at(0).children.at(1).children.at(0);  // equ_if/equ_then/equation
  }
  EXPECT_EQ(levels, depth);
  EXPECT_EQ(node->children.at(0).name, "equ_equal");
}

}  // namespace
}  // namespace quillon::test
