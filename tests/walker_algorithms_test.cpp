// Walker tests for algorithm statements: assignments, calls, the compound statements,
// their positions and child order, and the for-index list of the for statement.
#include <gtest/gtest.h>

#include <string>

#include "walk_support.hpp"

namespace quillon::test {
namespace {

// The statements start on line 3 of the model.
std::string inModel(const std::string& statements) {
  // Columns count from the start of the statement text: with two leading blanks the first word is
  // in column 3, and in "  x := 1;" the ":=" is in column 5.
  return "model M\nalgorithm\n" + statements + "\nend M;\n";
}

struct Case {
  const char* statements;
  const char* path;  // from the "definition" element
  const char* expected;
};

// Takes a pointer range so that tables of different lengths share it. Each row makes a full walk,
// including the comparison with Modelica 3.6 when the default walk succeeds.
void checkCases(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    SCOPED_TRACE(std::string(c->statements) + " -> " + c->path);
    // Paths in the tables leave out the "definition" step, which is added here. A failed walk
    // gives its error text in place of the fact, so the row shows why it failed.
    EXPECT_EQ(walkFact(inModel(c->statements), std::string("definition/") + c->path),
              c->expected);
  }
}

TEST(WalkerAlgorithms, AssignmentsAndCalls) {
  // An assignment takes the position of its ":=", not of its target: in "  (a, b) := f(y);" the
  // parenthesis is in column 3 and ":=" in column 10. A call statement instead takes the root of
  // its reference, column 3 for "  f(u);" and the dot in column 7 for "  p[1].q(u);". The call
  // element has no position of its own, while function_arguments has that of the first argument, y
  // in column 15.
  const Case cases[] = {
      {"  x := 1;", "algorithm", "alg_assign"},
      {"  x := 1;", "algorithm/@*", "scolumn=5 sline=3"},
      {"  x := 1;", "algorithm/alg_assign/@*", "scolumn=5 sline=3"},
      {"  x := 1;", "algorithm/alg_assign", "component_reference integer_literal"},
      {"  a[1].b := f(y);", "algorithm/alg_assign", "component_reference call"},
      {"  a[1].b := f(y);", "algorithm/alg_assign/component_reference",
       "array_subscripts component_reference"},
      {"  (a, b) := f(y);", "algorithm/alg_assign", "output_expression_list call"},
      {"  (a, b) := f(y);", "algorithm/alg_assign/@*", "scolumn=10 sline=3"},
      {"  (a, b) := f(y);", "algorithm/alg_assign/output_expression_list",
       "component_reference comma component_reference"},
      {"  (a, b) := f(y);", "algorithm/alg_assign/call/@*", ""},
      {"  (a, b) := f(y);", "algorithm/alg_assign/call", "component_reference function_arguments"},
      {"  (a, b) := f(y);", "algorithm/alg_assign/call/function_arguments/@*",
       "scolumn=15 sline=3"},
      // A single target in parentheses is that target's own element.
      {"  (a) := f(y);", "algorithm/alg_assign", "component_reference call"},
      {"  f(u);", "algorithm", "alg_call"},
      {"  f(u);", "algorithm/@*", "scolumn=3 sline=3"},
      {"  f(u);", "algorithm/alg_call/@*", ""},
      {"  f(u);", "algorithm/alg_call", "component_reference function_arguments"},
      // A dotted reference is rooted at its "." node.
      {"  p[1].q(u);", "algorithm/@*", "scolumn=7 sline=3"},
      {"  p[1].q(u);", "algorithm/alg_call/component_reference/@ident", "p"},
      {"  x := 1 \"why\";", "algorithm", "alg_assign comment"},
  };
  checkCases(std::begin(cases), std::end(cases));
}

TEST(WalkerAlgorithms, CompoundStatements) {
  // In this text "elseif" starts in column 19, and in the next one the first "elsewhen" starts in
  // column 21; respacing either string changes the positions expected below.
  const char* ifs = "if a then x := 1; elseif b then x := 2; x := 3; else x := 4; end if;";
  const char* whens = "when a then x := 1; elsewhen b then x := 2; elsewhen c then end when;";
  // Branches with a condition put their statements in an alg_then, while alg_else and alg_while
  // hold them directly. An else without statements still leaves an empty alg_else, but a missing
  // else leaves no element. In the path ending in "*[2]/@value" the second child of the assignment
  // is its right side, the literal 4.
  const Case cases[] = {
      {ifs, "algorithm/alg_if", "component_reference alg_then alg_elseif alg_else"},
      {ifs, "algorithm/alg_if/@*", "scolumn=1 sline=3"},
      {ifs, "algorithm/alg_if/alg_then/@*", ""},
      {ifs, "algorithm/alg_if/alg_elseif/@*", "scolumn=19 sline=3"},
      {ifs, "algorithm/alg_if/alg_elseif/alg_then", "algorithm algorithm"},
      {ifs, "algorithm/alg_if/alg_else/algorithm/alg_assign/*[2]/@value", "4"},
      {"if a then x := 1; end if;", "algorithm/alg_if", "component_reference alg_then"},
      {"if a then x := 1; else end if;", "algorithm/alg_if/alg_else", ""},
      {whens, "algorithm/alg_when", "component_reference alg_then alg_elsewhen alg_elsewhen"},
      {whens, "algorithm/alg_when/alg_elsewhen[1]/@*", "scolumn=21 sline=3"},
      {whens, "algorithm/alg_when/alg_elsewhen[2]/alg_then", ""},
      {"while x < 10 loop x := x + 1; y := 2; end while;", "algorithm/alg_while",
       "lt algorithm algorithm"},
      {"while x < 10 loop x := x + 1; y := 2; end while;", "algorithm/alg_while/@*",
       "scolumn=1 sline=3"},
      {"while c loop end while;", "algorithm/alg_while", "component_reference"},
      {"while a loop if b then for i in 1:2 loop x := i; end for; end if; end while;",
       "algorithm/alg_while/algorithm/alg_if/alg_then/algorithm/alg_for", "for_indices algorithm"},
  };
  checkCases(std::begin(cases), std::end(cases));
}

TEST(WalkerAlgorithms, ForStatementIndicesCarryTheForPosition) {
  // The "for" is in column 3, i in column 7 and j in column 17. The for_indices element repeats
  // the position of the "for", while each for_index has that of its own name.
  const char* loop = "  for i in 1:n, j in v loop x := i; y := j; end for;";
  const Case cases[] = {
      {loop, "algorithm/alg_for", "for_indices algorithm algorithm"},
      {loop, "algorithm/alg_for/@*", "scolumn=3 sline=3"},
      {loop, "algorithm/alg_for/for_indices/@*", "scolumn=3 sline=3"},
      {loop, "algorithm/alg_for/for_indices", "for_index for_index"},
      {loop, "algorithm/alg_for/for_indices/for_index[2]/@*", "ident=j scolumn=17 sline=3"},
      {loop, "algorithm/alg_for/for_indices/for_index[1]", "range"},
      // Without "in" the index has no range, and the body is still written.
      {"  for i loop x := i; y := 1; end for;", "algorithm/alg_for",
       "for_indices algorithm algorithm"},
      {"  for i loop x := i; end for;", "algorithm/alg_for/for_indices/for_index/@*",
       "ident=i scolumn=7 sline=3"},
      {"  for i loop x := i; end for;", "algorithm/alg_for/for_indices/for_index", ""},
      {"  for i, j in 1:2 loop x := i; end for;", "algorithm/alg_for/for_indices",
       "for_index for_index"},
  };
  checkCases(std::begin(cases), std::end(cases));
}

TEST(WalkerAlgorithms, IteratorInAStatementFailsTheWalk) {
  Walk walk(inModel("x := sum(v[i] for i in 1:3);"));
  EXPECT_EQ(walk.error(), "NoViableAlternative 3:15");
  // The refusal comes in the middle of the class, after its header, and still no output file may
  // be left behind.
  EXPECT_FALSE(walk.wroteFile());
}

}  // namespace
}  // namespace quillon::test
