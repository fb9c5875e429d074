// Parser, elements of a class body: component clauses and their prefixes, nested
// classes, replaceable elements with constraining clauses, imports, extends clauses and
// annotations in element lists, and the errors among them.
#include <gtest/gtest.h>

#include <string>

#include "ModelicaParser.hpp"
#include "parse_support.hpp"

namespace quillon {
namespace {

using test::ErrorCase;
using test::parseFileError;
using test::parseRule;
using test::parseRuleError;
using test::repeat;
using test::TreeCase;

// Every snippet is a run of elements, each with its ";", parsed as an element list.
template <std::size_t N>
void expectTrees(const TreeCase (&cases)[N]) {
  for (const TreeCase& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(parseRule(c.source, &ModelicaParser::element_list), c.tree);
  }
}

template <std::size_t N>
void expectErrors(const ErrorCase (&cases)[N]) {
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(parseRuleError(c.source, &ModelicaParser::element_list), c.error);
  }
}

TEST(ParserElements, ComponentClauses) {
  const TreeCase cases[] = {
      {"Real x;", "#(DECLARATION Real x COMMENT)"},
      {"parameter Real x[2] = {1, 2}, y;",
       "#(DECLARATION parameter Real #(x #([ 2) #(= #({ #(EXPRESSION_LIST 1 2)))) COMMENT y "
       "COMMENT)"},
      // The type's subscripts come before the components.
      {"Real[3] v;", "#(DECLARATION Real #([ 3) v COMMENT)"},
      {"Real[3] v[2, n];", "#(DECLARATION Real #([ 3) #(v #([ 2 n)) COMMENT)"},
      {"Real x := 3;", "#(DECLARATION Real #(x #(:= 3)) COMMENT)"},
      {"Real x \"a\", y annotation();",
       "#(DECLARATION Real x #(COMMENT #(STRING_COMMENT \"a\")) y "
       "#(COMMENT #(annotation CLASS_MODIFICATION)))"},
      {"A .B .C c;", "#(DECLARATION #(. A #(. B C)) c COMMENT)"},
  };
  expectTrees(cases);
}

TEST(ParserElements, PrefixesComeInTheirOnlyOrder) {
  const TreeCase cases[] = {
      {"final inner A.B.C u;", "#(DECLARATION final inner A.B.C u COMMENT)"},
      {"final inner A .B u;", "#(DECLARATION final inner #(. A B) u COMMENT)"},
      {"outer replaceable Real x;", "#(DECLARATION outer replaceable Real x COMMENT)"},
      {"final outer replaceable Real x;",
       "#(DECLARATION final outer replaceable Real x COMMENT)"},
      {"flow discrete input Real x;", "#(DECLARATION flow discrete input Real x COMMENT)"},
      {"flow Real x;", "#(DECLARATION flow Real x COMMENT)"},
      {"constant output Integer n;", "#(DECLARATION constant output Integer n COMMENT)"},
      {"final parameter Real p;", "#(DECLARATION final parameter Real p COMMENT)"},
  };
  expectTrees(cases);
}

TEST(ParserElements, ClassesAndReplaceableElements) {
  const TreeCase cases[] = {
      {"model Inner end Inner;", "#(DEFINITION #(CLASS_DEFINITION model Inner))"},
      {"final partial model M end M;", "#(DEFINITION final #(CLASS_DEFINITION partial model M))"},
      {"inner encapsulated package P end P;",
       "#(DEFINITION inner #(CLASS_DEFINITION encapsulated package P))"},
      {"replaceable model M = N extends P;",
       "#(DEFINITION replaceable #(CLASS_DEFINITION model M #(= N COMMENT)) #(extends P) "
       "COMMENT)"},
      {"replaceable model M = N extends P annotation();",
       "#(DEFINITION replaceable #(CLASS_DEFINITION model M #(= N COMMENT)) #(extends P) "
       "#(COMMENT #(annotation CLASS_MODIFICATION)))"},
      {"replaceable package P = Q;",
       "#(DEFINITION replaceable #(CLASS_DEFINITION package P #(= Q COMMENT)))"},
      {"replaceable Real x extends Y(a = 1) \"c\";",
       "#(DECLARATION replaceable Real x COMMENT "
       "#(extends Y #(CLASS_MODIFICATION #(ARGUMENT_LIST #(ELEMENT_MODIFICATION a #(= 1))))) "
       "#(COMMENT #(STRING_COMMENT \"c\")))"},
  };
  expectTrees(cases);
}

TEST(ParserElements, ImportForms) {
  const TreeCase cases[] = {
      {"import A.B;", "#(import #(QUALIFIED A.B) COMMENT)"},
      // A blank before ".*" keeps the dot out of the identifier.
      {"import A.B .*;", "#(import #(UNQUALIFIED A.B) COMMENT)"},
      {"import X = A.B;", "#(import #(= X A.B) COMMENT)"},
      {"import X = A .B;", "#(import #(= X #(. A B)) COMMENT)"},
      {"import *;", "#(import UNQUALIFIED COMMENT)"},
      // name_path_star with its parts as separate tokens: A, A .B, A .*, A .B .*.
      {"import A;", "#(import #(QUALIFIED A) COMMENT)"},
      {"import A .B;", "#(import #(QUALIFIED #(. A B)) COMMENT)"},
      {"import A .*;", "#(import #(UNQUALIFIED A) COMMENT)"},
      {"import A .B .*;", "#(import #(UNQUALIFIED #(. A B)) COMMENT)"},
      {"import A .B .C;", "#(import #(QUALIFIED #(. A #(. B C))) COMMENT)"},
      {"import A \"doc\";", "#(import #(QUALIFIED A) #(COMMENT #(STRING_COMMENT \"doc\")))"},
      {"import A .* annotation();",
       "#(import #(UNQUALIFIED A) #(COMMENT #(annotation CLASS_MODIFICATION)))"},
  };
  expectTrees(cases);
}

TEST(ParserElements, ExtendsClausesAndAnnotationsStayUnwrapped) {
  const TreeCase cases[] = {
      {"extends A;", "#(extends A)"},
      {"extends A(x = 1);",
       "#(extends A #(CLASS_MODIFICATION #(ARGUMENT_LIST #(ELEMENT_MODIFICATION x #(= 1)))))"},
      {"extends A .B();", "#(extends #(. A B) CLASS_MODIFICATION)"},
      {"annotation(x = 1);",
       "#(annotation #(CLASS_MODIFICATION #(ARGUMENT_LIST #(ELEMENT_MODIFICATION x #(= 1)))))"},
      // The list has no node of its own: its trees follow one another in source order.
      {"import A; extends B; Real x; annotation(); model M end M;",
       "#(import #(QUALIFIED A) COMMENT) #(extends B) #(DECLARATION Real x COMMENT) "
       "#(annotation CLASS_MODIFICATION) #(DEFINITION #(CLASS_DEFINITION model M))"},
      {"", ""},
  };
  expectTrees(cases);
}

TEST(ParserElements, Errors) {
  const ErrorCase cases[] = {
      {"inner outer Real x;", "NoViableAlternative 1:7"},
      {"outer final Real x;", "NoViableAlternative 1:7"},
      {"replaceable final Real x;", "NoViableAlternative 1:13"},
      {"replaceable replaceable Real x;", "NoViableAlternative 1:13"},
      {"final import A;", "NoViableAlternative 1:7"},
      {"final extends A;", "NoViableAlternative 1:7"},
      {"input parameter Real x;", "NoViableAlternative 1:7"},
      {"parameter flow Real x;", "NoViableAlternative 1:11"},
      {"flow flow Real x;", "NoViableAlternative 1:6"},
      {"input Real;", "NoViableAlternative 1:11"},
      // A constraining clause needs "replaceable".
      {"Real x extends Y;", "MismatchedToken 1:8"},
      {"model M = N extends P;", "MismatchedToken 1:13"},
      {"replaceable Real x extends Y, z;", "MismatchedToken 1:29"},
      {"Real x y;", "NoViableAlternative 1:8"},
      {"Real x[2] y;", "NoViableAlternative 1:11"},
      {"Real[2] [3] x;", "MismatchedToken 1:9"},
      {"Real x, ;", "MismatchedToken 1:9"},
      {"Real x", "NoViableAlternative 1:7"},
      // The lexer takes the dot before "*" into the identifier.
      // A name may not end with a dot: the lexer reports the dot.
      {"import A.B.*;", "LexicalError 1:11"},
      {"import A.*;", "LexicalError 1:9"},
      {"import X = A.B.*;", "LexicalError 1:15"},
      {"import A B;", "NoViableAlternative 1:8"},
      {"import * .A;", "NoViableAlternative 1:8"},
      {"import A .* .B;", "NoViableAlternative 1:11"},
      {"import X = ;", "NoViableAlternative 1:12"},
      {"import = A;", "NoViableAlternative 1:8"},
      // No comment or annotation follows an extends clause.
      {"extends A \"doc\";", "MismatchedToken 1:11"},
      {"extends A annotation();", "MismatchedToken 1:11"},
      {"extends A[2];", "NoViableAlternative 1:10"},
  };
  expectErrors(cases);
}

// "redeclare" does not begin an element: the element list ends before it, and the class
// body then fails on it.
TEST(ParserElements, RedeclarationAsAnElementIsAnError) {
  EXPECT_EQ(parseFileError("model M redeclare Real x; end M;"), "NoViableAlternative 1:9");
  EXPECT_EQ(parseFileError("model M Real y; redeclare Real x; end M;"),
            "NoViableAlternative 1:17");
  EXPECT_EQ(parseFileError("model M protected redeclare Real x; end M;"),
            "NoViableAlternative 1:19");
}

TEST(ParserElements, LongListsParseWithoutDeepRecursion) {
  const int count = 200000;
  EXPECT_EQ(parseRuleError("Real x" + repeat(", x", count) + ";", &ModelicaParser::element_list),
            "ok");
  EXPECT_EQ(parseRuleError(repeat("import A; extends B; annotation(); ", count),
                           &ModelicaParser::element_list),
            "ok");
  // A name of separate parts nests in the tree; it counts towards the nesting limit.
  int limit = ModelicaParser::kMaxNestingDepth;
  EXPECT_EQ(parseRuleError("import A" + repeat(" .A", limit - 1) + ";",
                           &ModelicaParser::element_list),
            "ok");
  EXPECT_EQ(parseRuleError("import A" + repeat(" .A", limit) + ";",
                           &ModelicaParser::element_list),
            "NestingTooDeep 1:" + std::to_string(8 + 3 * limit));
}

}  // namespace
}  // namespace quillon
