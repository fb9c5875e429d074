// Parser, modifications and comments: value bindings, class modifications, element
// modifications and redeclarations, string comments, comments and annotations.
#include <gtest/gtest.h>

#include <string>

#include "ModelicaParser.hpp"
#include "parse_support.hpp"

namespace quillon {
namespace {

using test::ErrorCase;
using test::parseRule;
using test::parseRuleError;
using test::repeat;
using test::TreeCase;

using Rule = MyAST* (ModelicaParser::*)();

// Parses each source with the given grammar rule and compares the printed tree with the expected
// text. Taking the array by reference lets the compiler deduce N, so adding a row needs no count.
// The rule is a member pointer, so one table loop serves element_list and class_modification
// alike.
template <std::size_t N>
void expectTrees(const TreeCase (&cases)[N], Rule rule) {
  for (const TreeCase& c : cases) {
    // EXPECT_EQ carries on after a failure, so the trace is what tells which row of the table went
    // wrong.
    SCOPED_TRACE(c.source);
    EXPECT_EQ(parseRule(c.source, rule), c.tree);
  }
}

// The counterpart for sources that must fail: the expected text is the error's kind followed by
// line:column. A source that parses yields "ok" instead, so a row that wrongly succeeds shows up
// as a mismatch.
template <std::size_t N>
void expectErrors(const ErrorCase (&cases)[N], Rule rule) {
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(parseRuleError(c.source, rule), c.error);
  }
}

// The modification hangs below the declared name, after its subscripts: x[2](each start = 0) gives
// x the children [ and CLASS_MODIFICATION in that order. Without a class modification the "=" or
// ":=" stays as a node, so the two spellings remain distinguishable in the tree.
TEST(ParserModifications, ModificationsOfADeclaration) {
  const TreeCase cases[] = {
      // After a class modification the value is a plain sibling, with no "=" node.
      {"Real x(start = 1, fixed = true) = 2;",
       "#(DECLARATION Real #(x #(CLASS_MODIFICATION #(ARGUMENT_LIST "
       "#(ELEMENT_MODIFICATION start #(= 1)) #(ELEMENT_MODIFICATION fixed #(= true)))) 2) "
       "COMMENT)"},
      {"Real x();", "#(DECLARATION Real #(x CLASS_MODIFICATION) COMMENT)"},
      {"Real x = 2;", "#(DECLARATION Real #(x #(= 2)) COMMENT)"},
      {"Real x := 3;", "#(DECLARATION Real #(x #(:= 3)) COMMENT)"},
      {"Real x[2](each start = 0) \"d\";",
       "#(DECLARATION Real #(x #([ 2) #(CLASS_MODIFICATION #(ARGUMENT_LIST "
       "#(ELEMENT_MODIFICATION each start #(= 0))))) #(COMMENT #(STRING_COMMENT \"d\")))"},
  };
  expectTrees(cases, &ModelicaParser::element_list);
}

// A dotted name without subscripts stays a single leaf, b.c, while b[1].c becomes a "." node whose
// left part carries the subscript. As in declarations, a value after a class modification is a
// bare sibling: the final 3 has no "=" above it. Empty parentheses give a CLASS_MODIFICATION with
// no ARGUMENT_LIST below it.
TEST(ParserModifications, ElementModifications) {
  const TreeCase cases[] = {
      {"(each final b[1].c(d = 2) = 3)",
       "#(CLASS_MODIFICATION #(ARGUMENT_LIST #(ELEMENT_MODIFICATION each final "
       "#(. #(b #([ 1)) c) #(CLASS_MODIFICATION #(ARGUMENT_LIST "
       "#(ELEMENT_MODIFICATION d #(= 2)))) 3)))"},
      {"(b.c = 1)", "#(CLASS_MODIFICATION #(ARGUMENT_LIST #(ELEMENT_MODIFICATION b.c #(= 1))))"},
      {"(final x := 1)",
       "#(CLASS_MODIFICATION #(ARGUMENT_LIST #(ELEMENT_MODIFICATION final x #(:= 1))))"},
      // A string comment may close each argument.
      {"(x = 1 \"a\", y() \"b\" + \"c\")",
       "#(CLASS_MODIFICATION #(ARGUMENT_LIST "
       "#(ELEMENT_MODIFICATION x #(= 1) #(STRING_COMMENT \"a\")) "
       "#(ELEMENT_MODIFICATION y CLASS_MODIFICATION #(STRING_COMMENT #(+ \"b\" \"c\")))))"},
      {"()", "CLASS_MODIFICATION"},
  };
  expectTrees(cases, &ModelicaParser::class_modification);
}

// The prefixes become the first children of the redeclare node, in source order. A component keeps
// its COMMENT node even when there is no comment, and a constraining clause follows that node as a
// sibling. The comma ends the redeclaration, so in the rows with y = 2 and w = 0 the second
// argument is a separate ELEMENT_MODIFICATION.
TEST(ParserModifications, Redeclarations) {
  const TreeCase cases[] = {
      {"(redeclare Real x)",
       "#(CLASS_MODIFICATION #(ARGUMENT_LIST #(ELEMENT_REDECLARATION #(redeclare Real x "
       "COMMENT))))"},
      {"(redeclare replaceable model M = N extends P)",
       "#(CLASS_MODIFICATION #(ARGUMENT_LIST #(ELEMENT_REDECLARATION #(redeclare replaceable "
       "#(CLASS_DEFINITION model M #(= N COMMENT)) #(extends P)))))"},
      {"(redeclare each final parameter Real x = 1 \"c\", y = 2)",
       "#(CLASS_MODIFICATION #(ARGUMENT_LIST #(ELEMENT_REDECLARATION #(redeclare each final "
       "parameter Real #(x #(= 1)) #(COMMENT #(STRING_COMMENT \"c\")))) "
       "#(ELEMENT_MODIFICATION y #(= 2))))"},
      {"(redeclare final package P = Q)",
       "#(CLASS_MODIFICATION #(ARGUMENT_LIST #(ELEMENT_REDECLARATION #(redeclare final "
       "#(CLASS_DEFINITION package P #(= Q COMMENT))))))"},
      {"(redeclare replaceable Real x extends Y(z = 1), w = 0)",
       "#(CLASS_MODIFICATION #(ARGUMENT_LIST #(ELEMENT_REDECLARATION #(redeclare replaceable "
       "Real x COMMENT #(extends Y #(CLASS_MODIFICATION #(ARGUMENT_LIST "
       "#(ELEMENT_MODIFICATION z #(= 1))))))) #(ELEMENT_MODIFICATION w #(= 0))))"},
      {"(redeclare each replaceable flow A.B c annotation())",
       "#(CLASS_MODIFICATION #(ARGUMENT_LIST #(ELEMENT_REDECLARATION #(redeclare each "
       "replaceable flow A.B c #(COMMENT #(annotation CLASS_MODIFICATION))))))"},
  };
  expectTrees(cases, &ModelicaParser::class_modification);
}

// A declaration's string and annotation share one COMMENT node, string first. An annotation
// standing as an element of its own has no such wrapper and is the root itself.
TEST(ParserModifications, CommentsAndAnnotations) {
  const TreeCase cases[] = {
      {"Real x \"s\";", "#(DECLARATION Real x #(COMMENT #(STRING_COMMENT \"s\")))"},
      // Several strings nest to the left under their "+" nodes.
      {"Real x \"a\" + \"b\" + \"c\";",
       "#(DECLARATION Real x #(COMMENT #(STRING_COMMENT #(+ #(+ \"a\" \"b\") \"c\"))))"},
      {"Real x annotation(y = 1);",
       "#(DECLARATION Real x #(COMMENT #(annotation #(CLASS_MODIFICATION #(ARGUMENT_LIST "
       "#(ELEMENT_MODIFICATION y #(= 1)))))))"},
      {"Real x \"a\" annotation();",
       "#(DECLARATION Real x #(COMMENT #(STRING_COMMENT \"a\") "
       "#(annotation CLASS_MODIFICATION)))"},
      {"annotation();", "#(annotation CLASS_MODIFICATION)"},
      {"annotation(Icon(coordinateSystem(extent = {{0, 0}, {1, 1}})));",
       "#(annotation #(CLASS_MODIFICATION #(ARGUMENT_LIST #(ELEMENT_MODIFICATION Icon "
       "#(CLASS_MODIFICATION #(ARGUMENT_LIST #(ELEMENT_MODIFICATION coordinateSystem "
       "#(CLASS_MODIFICATION #(ARGUMENT_LIST #(ELEMENT_MODIFICATION extent "
       "#(= #({ #(EXPRESSION_LIST #({ #(EXPRESSION_LIST 0 0)) #({ #(EXPRESSION_LIST 1 1))))"
       ")))))))))))"},
  };
  expectTrees(cases, &ModelicaParser::element_list);
}

// Columns count from 1 and point at the token that could not be accepted: in "A a(b);" the name b
// is at column 5 and the error is at the ")" in column 6. In "A a(redeclare Real x, y);" the comma
// starts a new argument, so y fails at column 24 for want of a modification.
TEST(ParserModifications, Errors) {
  const ErrorCase cases[] = {
      // An element modification needs a modification.
      {"A a(b);", "NoViableAlternative 1:6"},
      {"A a(b, c = 1);", "NoViableAlternative 1:6"},
      {"A a(redeclare Real[2] x);", "MismatchedToken 1:19"},
      {"A a(redeclare inner Real x);", "NoViableAlternative 1:15"},
      {"A a(redeclare outer Real x);", "NoViableAlternative 1:15"},
      {"A a(redeclare final each Real x);", "NoViableAlternative 1:21"},
      {"A a(redeclare Real x, y);", "NoViableAlternative 1:24"},
      // Only a replaceable redeclaration takes a constraining clause, and no comment after it.
      {"A a(redeclare Real x extends B);", "MismatchedToken 1:22"},
      {"A a(redeclare replaceable Real x extends B \"c\");", "MismatchedToken 1:44"},
      {"A a(each each x = 1);", "NoViableAlternative 1:10"},
      {"A a(final each x = 1);", "MismatchedToken 1:11"},
      {"A a(x = 1,);", "NoViableAlternative 1:11"},
      {"A a(1);", "NoViableAlternative 1:5"},
      {"A a(x = 1;", "MismatchedToken 1:10"},
      {"Real x() 3;", "NoViableAlternative 1:10"},
      {"Real x() = ;", "NoViableAlternative 1:12"},
      {"Real x \"a\" + ;", "MismatchedToken 1:14"},
      {"Real x \"a\" \"b\";", "NoViableAlternative 1:12"},
      {"Real x annotation;", "MismatchedToken 1:18"},
      {"Real x annotation() \"a\";", "MismatchedToken 1:21"},
  };
  expectErrors(cases, &ModelicaParser::element_list);
}

// Modifications nest into one another without passing through an expression; they count
// towards the nesting limit like expressions do.
TEST(ParserModifications, NestedModificationsStopAtTheNestingLimit) {
  // A depth of 3 gives "(a(a()))". The first parenthesis is at column 1 and each deeper one two
  // columns further, so number k stands at 2k - 1; number limit + 1 is therefore at 2 * limit + 1.
  auto nested = [](int depth) { return "(" + repeat("a(", depth - 1) + repeat(")", depth); };
  int limit = ModelicaParser::kMaxNestingDepth;
  EXPECT_EQ(parseRuleError(nested(limit), &ModelicaParser::class_modification), "ok");
  EXPECT_EQ(parseRuleError(nested(limit + 1), &ModelicaParser::class_modification),
            "NestingTooDeep 1:" + std::to_string(2 * limit + 1));
  // The far deeper input must report the same column, which shows that parsing stops at the first
  // level too many instead of recursing on.
  EXPECT_EQ(parseRuleError(nested(500000), &ModelicaParser::class_modification),
            "NestingTooDeep 1:" + std::to_string(2 * limit + 1));
}

// Arguments side by side add width, not depth. This list has more entries than the nesting limit
// allows levels, so it would fail if they were counted as nesting.
TEST(ParserModifications, LongListsParse) {
  const int count = 200000;
  EXPECT_EQ(parseRuleError("(a = 1" + repeat(", a = 1", count) + ")",
                           &ModelicaParser::class_modification),
            "ok");
}

// Every "+" of a string comment nests its tree one level deeper, so a chain of strings
// counts toward the nesting limit: the operator one past it is the error.
TEST(ParserModifications, StringChainsCountTowardTheNestingLimit) {
  const int limit = ModelicaParser::kMaxNestingDepth;
  EXPECT_EQ(parseRuleError("\"s\"" + repeat(" + \"s\"", limit), &ModelicaParser::string_comment),
            "ok");
  // "s" is 3 columns wide and each further part " + \"s\"" 6, so the (limit+1)th "+"
  // stands at column 3 + 6 * limit + 2.
  EXPECT_EQ(parseRuleError("\"s\"" + repeat(" + \"s\"", limit + 1),
                           &ModelicaParser::string_comment),
            "NestingTooDeep 1:" + std::to_string(3 + 6 * limit + 2));
  // The much longer chain fails at the same "+", so the limit is applied while the chain is being
  // read and not once its tree is complete.
  EXPECT_EQ(parseRuleError("\"s\"" + repeat(" + \"s\"", 200000), &ModelicaParser::string_comment),
            "NestingTooDeep 1:" + std::to_string(3 + 6 * limit + 2));
}

}  // namespace
}  // namespace quillon
