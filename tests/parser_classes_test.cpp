// Parser, file level and class definitions: the within clause, the final prefix, class
// headers, the long, short and enumeration forms, sections, external clauses, and the
// errors that end a parse at the file level.
#include <gtest/gtest.h>

#include <string>

#include "ModelicaParser.hpp"
#include "parse_support.hpp"

namespace quillon {
namespace {

using test::parseFile;
using test::ErrorCase;
using test::parseFileError;
using test::repeat;
using test::TreeCase;

// Taking the array by reference lets N be deduced, so a table can grow without a count to update.
// parseFile does not catch parse errors, so a snippet that fails to parse leaves the loop by
// exception and the rows after it are not checked.
template <std::size_t N>
void expectTrees(const TreeCase (&cases)[N]) {
  for (const TreeCase& c : cases) {
    // The trace lives for one iteration, so a failure names the snippet it belongs to. EXPECT_EQ
    // does not stop the loop, and one run reports every row whose dump differs.
    SCOPED_TRACE(c.source);
    EXPECT_EQ(parseFile(c.source), c.tree);
  }
}

// A snippet that parses after all yields "ok" instead of throwing, so it shows up as an ordinary
// mismatch against the expected error.
template <std::size_t N>
void expectErrors(const ErrorCase (&cases)[N]) {
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(parseFileError(c.source), c.error);
  }
}

// In the dumps a token node shows its text: a DOT node is ".", an EQUALS node "=", an
// array subscript list "[".
TEST(ParserClasses, FileLevelWithinAndFinal) {
  // Blanks decide the shape of a name. "A.B" reaches the tree as one node with the dot in its
  // text, while "A .B" gives separate parts under a DOT node. Further parts nest to the right: "A
  // .B .C" becomes #(. A #(. B C)). An empty file still has its root, and a bare "within;" leaves
  // a childless node.
  const TreeCase cases[] = {
      {"", "STORED_DEFINITION"},
      {"within;", "#(STORED_DEFINITION within)"},
      {"within A.B;", "#(STORED_DEFINITION #(within A.B))"},
      {"within A .B;", "#(STORED_DEFINITION #(within #(. A B)))"},
      {"within A .B .C;", "#(STORED_DEFINITION #(within #(. A #(. B C))))"},
      {"within P; model M end M;",
       "#(STORED_DEFINITION #(within P) #(CLASS_DEFINITION model M))"},
      {"final model M end M;", "#(STORED_DEFINITION final #(CLASS_DEFINITION model M))"},
      // "final" belongs to the definition after it, not to the one before.
      {"model A end A; final model B end B;",
       "#(STORED_DEFINITION #(CLASS_DEFINITION model A) final #(CLASS_DEFINITION model B))"},
  };
  expectTrees(cases);
}

TEST(ParserClasses, HeadersTakeEveryKindAndBothPrefixesInOrder) {
  // The prefixes land in different places: "final" is a sibling in front of CLASS_DEFINITION,
  // while "encapsulated" and "partial" are children of it, ahead of the class keyword. Code that
  // walks the tree has to look for them at different levels.
  const TreeCase cases[] = {
      {"class C end C;", "#(STORED_DEFINITION #(CLASS_DEFINITION class C))"},
      {"record R end R;", "#(STORED_DEFINITION #(CLASS_DEFINITION record R))"},
      {"block B end B;", "#(STORED_DEFINITION #(CLASS_DEFINITION block B))"},
      {"connector C end C;", "#(STORED_DEFINITION #(CLASS_DEFINITION connector C))"},
      {"type T end T;", "#(STORED_DEFINITION #(CLASS_DEFINITION type T))"},
      {"package P end P;", "#(STORED_DEFINITION #(CLASS_DEFINITION package P))"},
      {"function F end F;", "#(STORED_DEFINITION #(CLASS_DEFINITION function F))"},
      {"encapsulated partial model M end M;",
       "#(STORED_DEFINITION #(CLASS_DEFINITION encapsulated partial model M))"},
      {"partial model M end M;", "#(STORED_DEFINITION #(CLASS_DEFINITION partial model M))"},
      {"final encapsulated package P end P;",
       "#(STORED_DEFINITION final #(CLASS_DEFINITION encapsulated package P))"},
      // The name after "end" is not checked and leaves no node.
      {"model M end N;", "#(STORED_DEFINITION #(CLASS_DEFINITION model M))"},
      {"model M end M.N;", "#(STORED_DEFINITION #(CLASS_DEFINITION model M))"},
  };
  expectTrees(cases);
}

TEST(ParserClasses, LongFormCarriesStringCommentAndSections) {
  // Strings joined by "+" group to the left, so "a" + "b" + "c" puts the sum of the first two
  // under the outer "+". Elements before the first section keyword hang directly under the class,
  // later ones under their "public" or "protected" node, and a section without items stays as a
  // childless node. The initial forms add a wrapper node around the usual section. A declared
  // component has a COMMENT node even when no comment is written, whereas STRING_COMMENT appears
  // under a class only when the source has one.
  const TreeCase cases[] = {
      {"model M \"doc\" end M;",
       "#(STORED_DEFINITION #(CLASS_DEFINITION model M #(STRING_COMMENT \"doc\")))"},
      {"model M \"a\" + \"b\" + \"c\" end M;",
       "#(STORED_DEFINITION #(CLASS_DEFINITION model M "
       "#(STRING_COMMENT #(+ #(+ \"a\" \"b\") \"c\"))))"},
      {"model M \"doc\" Real x; end M;",
       "#(STORED_DEFINITION #(CLASS_DEFINITION model M #(STRING_COMMENT \"doc\") "
       "#(DECLARATION Real x COMMENT)))"},
      // Sections follow one another in source order, each with its own items.
      {"model M Real a; public Real b; protected Real c; public end M;",
       "#(STORED_DEFINITION #(CLASS_DEFINITION model M #(DECLARATION Real a COMMENT) "
       "#(public #(DECLARATION Real b COMMENT)) #(protected #(DECLARATION Real c COMMENT)) "
       "public))"},
      {"model M equation x = 1; algorithm x := 2; end M;",
       "#(STORED_DEFINITION #(CLASS_DEFINITION model M "
       "#(equation #(EQUATION_STATEMENT #(= x 1) COMMENT)) "
       "#(algorithm #(ALGORITHM_STATEMENT #(:= x 2) COMMENT))))"},
      {"model M initial equation x = 1; end M;",
       "#(STORED_DEFINITION #(CLASS_DEFINITION model M "
       "#(INITIAL_EQUATION #(equation #(EQUATION_STATEMENT #(= x 1) COMMENT)))))"},
      {"model M initial algorithm x := 1; equation end M;",
       "#(STORED_DEFINITION #(CLASS_DEFINITION model M "
       "#(INITIAL_ALGORITHM #(algorithm #(ALGORITHM_STATEMENT #(:= x 1) COMMENT))) "
       "equation))"},
      {"package P model M end M; end P;",
       "#(STORED_DEFINITION #(CLASS_DEFINITION package P "
       "#(DEFINITION #(CLASS_DEFINITION model M))))"},
  };
  expectTrees(cases);
}

TEST(ParserClasses, ShortFormAndEnumeration) {
  // In the short form everything after the name sits under the "=" node, in source order:
  // prefixes, type, subscripts, modification, comment. Empty parentheses are not the same as none:
  // "A .B()" leaves a childless CLASS_MODIFICATION, "Real" leaves nothing. For an enumeration, the
  // comment on the whole type is the last child of the enumeration node, after the literals, and
  // not a child of "=".
  const TreeCase cases[] = {
      {"type T = Real;", "#(STORED_DEFINITION #(CLASS_DEFINITION type T #(= Real COMMENT)))"},
      {"type V = input Real[3](start = 1) \"s\";",
       "#(STORED_DEFINITION #(CLASS_DEFINITION type V #(= input Real #([ 3) "
       "#(CLASS_MODIFICATION #(ARGUMENT_LIST #(ELEMENT_MODIFICATION start #(= 1)))) "
       "#(COMMENT #(STRING_COMMENT \"s\")))))"},
      {"connector C = flow parameter output A.B annotation();",
       "#(STORED_DEFINITION #(CLASS_DEFINITION connector C #(= flow parameter output A.B "
       "#(COMMENT #(annotation CLASS_MODIFICATION)))))"},
      {"model M = A .B();",
       "#(STORED_DEFINITION #(CLASS_DEFINITION model M #(= #(. A B) CLASS_MODIFICATION "
       "COMMENT)))"},
      {"type T = enumeration(a \"s\", b);",
       "#(STORED_DEFINITION #(CLASS_DEFINITION type T #(= #(enumeration "
       "#(ENUMERATION_LITERAL a #(COMMENT #(STRING_COMMENT \"s\"))) "
       "#(ENUMERATION_LITERAL b COMMENT) COMMENT))))"},
      {"type T = enumeration(a annotation()) \"e\";",
       "#(STORED_DEFINITION #(CLASS_DEFINITION type T #(= #(enumeration "
       "#(ENUMERATION_LITERAL a #(COMMENT #(annotation CLASS_MODIFICATION))) "
       "#(COMMENT #(STRING_COMMENT \"e\"))))))"},
  };
  expectTrees(cases);
}

TEST(ParserClasses, ExternalClauseVariants) {
  // The parts of the clause are optional, and those left out leave no placeholder, so the children
  // of "external" must be told apart by type and not by position. A call with a result puts "=" on
  // top, with the result, the function name and the arguments as its three children; a subscript
  // such as y[1] stays under y. A call without arguments, g(), has no EXPRESSION_LIST.
  const TreeCase cases[] = {
      {"function f external; end f;",
       "#(STORED_DEFINITION #(CLASS_DEFINITION function f external))"},
      {"function f external end f;",
       "#(STORED_DEFINITION #(CLASS_DEFINITION function f external))"},
      {"function f external \"C\"; end f;",
       "#(STORED_DEFINITION #(CLASS_DEFINITION function f #(external \"C\")))"},
      {"function f external g(); end f;",
       "#(STORED_DEFINITION #(CLASS_DEFINITION function f "
       "#(external #(EXTERNAL_FUNCTION_CALL g))))"},
      {"function f external \"C\" y = g(x) annotation(); end f;",
       "#(STORED_DEFINITION #(CLASS_DEFINITION function f #(external \"C\" "
       "#(EXTERNAL_FUNCTION_CALL #(= y g #(EXPRESSION_LIST x))) "
       "#(annotation CLASS_MODIFICATION))))"},
      // A ";" between call and annotation changes nothing in the tree.
      {"function f external \"C\" y = g(x); annotation(); end f;",
       "#(STORED_DEFINITION #(CLASS_DEFINITION function f #(external \"C\" "
       "#(EXTERNAL_FUNCTION_CALL #(= y g #(EXPRESSION_LIST x))) "
       "#(annotation CLASS_MODIFICATION))))"},
      {"function f external y[1] = g(x, 2); end f;",
       "#(STORED_DEFINITION #(CLASS_DEFINITION function f #(external "
       "#(EXTERNAL_FUNCTION_CALL #(= #(y #([ 1)) g #(EXPRESSION_LIST x 2))))))"},
      {"function f external annotation(); end f;",
       "#(STORED_DEFINITION #(CLASS_DEFINITION function f "
       "#(external #(annotation CLASS_MODIFICATION))))"},
      {"function f input Real x; algorithm x := 1; external \"C\"; end f;",
       "#(STORED_DEFINITION #(CLASS_DEFINITION function f #(DECLARATION input Real x COMMENT) "
       "#(algorithm #(ALGORITHM_STATEMENT #(:= x 1) COMMENT)) #(external \"C\")))"},
  };
  expectTrees(cases);
}

TEST(ParserClasses, ErrorsAtTheFileLevelAndInClassHeaders) {
  // Columns count from 1, and end of input is the column after the last character: "model M end M"
  // has 13, hence 1:14. A NoViableAlternative can point before the token that spoils the input,
  // because it marks where the choice between alternatives began. "within A model" is reported at
  // A in column 8, not at "model" in column 10, and "model M = ;" at the "=" in column 9, not at
  // the ";" in column 11.
  const ErrorCase cases[] = {
      // "encapsulated" must come before "partial".
      {"partial encapsulated model M end M;", "NoViableAlternative 1:9"},
      {"final final model M end M;", "NoViableAlternative 1:7"},
      {"within A model M end M;", "NoViableAlternative 1:8"},
      {"within A; within B;", "MismatchedToken 1:11"},
      // Without its ";" a definition runs into end of input.
      {"model M end M", "MismatchedToken 1:14"},
      {"model M end M; x", "MismatchedToken 1:16"},
      {"model end M;", "MismatchedToken 1:7"},
      {"model M; end M;", "NoViableAlternative 1:8"},
      {"model M end;", "MismatchedToken 1:12"},
      {"model M = ;", "NoViableAlternative 1:9"},
      {"model M = A B;", "NoViableAlternative 1:13"},
      {"type T = enumeration();", "MismatchedToken 1:22"},
      {"type T = enumeration(:);", "MismatchedToken 1:22"},
      {"type T = enumeration(a, );", "MismatchedToken 1:25"},
      // "initial" opens a section only together with "equation" or "algorithm".
      {"model M initial x = 1; end M;", "NoViableAlternative 1:9"},
      {"model M Real x; redeclare Real y; end M;", "NoViableAlternative 1:17"},
      {"function f external \"C\" \"D\"; end f;", "NoViableAlternative 1:25"},
      {"function f external g() annotation() end f;", "MismatchedToken 1:38"},
      {"function f external g; end f;", "NoViableAlternative 1:21"},
      {"function f external; Real x; end f;", "NoViableAlternative 1:22"},
      {"function f external; equation end f;", "NoViableAlternative 1:22"},
  };
  expectErrors(cases);
}

TEST(ParserClasses, LexerErrorsPassThroughUnchanged) {
  // The definition before the "#" is complete, so the error comes only when the parser asks for
  // the token after it.
  EXPECT_EQ(parseFileError("model M end M; #"), "LexicalError 1:16");
  // An unclosed string is reported where the input runs out, column 21, and not at its opening
  // quote in column 9.
  EXPECT_EQ(parseFileError("model M \"open end M;"), "LexicalError 1:21");
}

// Nested classes count towards the nesting limit; one level more than it allows is an
// error at the keyword that opens the level.
TEST(ParserClasses, NestedClassesStopAtTheNestingLimit) {
  // Openings and endings must be equal in number, so that depth is the only thing that can make
  // this source fail.
  auto nested = [](int depth) {
    return repeat("model A ", depth) + repeat("end A; ", depth);
  };
  // Both sides of the boundary are checked: the limit itself must pass, and one level more must
  // fail.
  EXPECT_EQ(parseFileError(nested(ModelicaParser::kMaxNestingDepth)), "ok");
  // "model A " is 8 characters long, so the keyword of the second level stands in column 9 and the
  // first one past the limit in column 8 * limit + 1. Changing the repeated text means changing
  // this factor.
  int column = 8 * ModelicaParser::kMaxNestingDepth + 1;
  EXPECT_EQ(parseFileError(nested(ModelicaParser::kMaxNestingDepth + 1)),
            "NestingTooDeep 1:" + std::to_string(column));
}

TEST(ParserClasses, LongBodiesAndFilesParse) {
  // A rule or a tree dump that recursed once per item would go this many calls deep. The items lie
  // side by side, so they do not count towards the nesting limit. Elements, whole definitions and
  // sections are tried separately, since each forms a list at a different place in the grammar.
  const int count = 200000;
  std::string body = "model M " + repeat("Real x; ", count) + "end M;";
  EXPECT_EQ(parseFileError(body), "ok");
  EXPECT_EQ(parseFileError(repeat("model M end M; ", count)), "ok");
  // Two sections per repetition make 400000 in all, each of them empty, so only the sequence of
  // sections is under load here.
  std::string sections = "model M " + repeat("public protected ", count) + "end M;";
  EXPECT_EQ(parseFileError(sections), "ok");
}

}  // namespace
}  // namespace quillon
