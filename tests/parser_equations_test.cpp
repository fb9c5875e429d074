// Parser, equations and algorithms: sections and where they end, every equation and
// statement form with its tree, bodies, for indices, the errors of each decision, the
// nesting limit and very long sections.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "ModelicaLexer.hpp"
#include "ModelicaParser.hpp"
#include "MyAST.hpp"
#include "parse_support.hpp"

namespace quillon {
namespace {

using test::parseFile;
using test::parseFileError;
using test::parseRule;
using test::parseRuleError;
using test::repeat;

// The dump without the given frame around it, or the whole dump marked as unframed.
std::string unframe(const std::string& dump, const std::string& open, const std::string& close) {
  if (dump.compare(0, open.size(), open) != 0 || dump.size() < open.size() + close.size() ||
      dump.compare(dump.size() - close.size(), close.size(), close) != 0) {
    return "unframed: " + dump;
  }
  return dump.substr(open.size(), dump.size() - open.size() - close.size());
}

// An error result with its line counted from the line after the frame's first line.
std::string shiftLine(const std::string& result) {
  std::size_t blank = result.rfind(' ');
  std::size_t colon = result.rfind(':');
  if (result == "ok" || blank == std::string::npos || colon == std::string::npos ||
      colon < blank) {
    return result;
  }
  int line = std::stoi(result.substr(blank + 1, colon - blank - 1)) - 1;
  return result.substr(0, blank + 1) + std::to_string(line) + result.substr(colon);
}

// Equations and statements are parsed as the body of a for-loop, on lines of their own:
// "for i loop\n" body "\nend for". Errors count lines from the body's first line; the
// frame's "end for" is line 2 of a one-line body.
std::string equationFrame(const std::string& body) { return "for i loop\n" + body + "\nend for"; }

std::string parseEquations(const std::string& body) {
  return unframe(parseRule(equationFrame(body), &ModelicaParser::for_clause_e), "#(for i ", ")");
}

std::string parseEquationsError(const std::string& body) {
  return shiftLine(parseRuleError(equationFrame(body), &ModelicaParser::for_clause_e));
}

std::string parseStatements(const std::string& body) {
  return unframe(parseRule(equationFrame(body), &ModelicaParser::for_clause_a), "#(for i ", ")");
}

std::string parseStatementsError(const std::string& body) {
  return shiftLine(parseRuleError(equationFrame(body), &ModelicaParser::for_clause_a));
}

// Sections are parsed in a class: "model M\n" sections "\nend M;".
std::string classFrame(const std::string& sections) { return "model M\n" + sections + "\nend M;"; }

std::string parseSections(const std::string& sections) {
  return unframe(parseFile(classFrame(sections)), "#(STORED_DEFINITION #(CLASS_DEFINITION model M ",
                 "))");
}

std::string parseSectionsError(const std::string& sections) {
  return shiftLine(parseFileError(classFrame(sections)));
}

struct Case {
  const char* source;
  const char* expected;
};

// In the dumps operator nodes show their token text ("=", ":="), keywords their keyword,
// and imaginary nodes their fixed text.
TEST(ParserEquations, EquationFormsAndTheirTrees) {
  const Case cases[] = {
      {"x = 1; y = 2;",
       "#(EQUATION_STATEMENT #(= x 1) COMMENT) #(EQUATION_STATEMENT #(= y 2) COMMENT)"},
      {"der(x) = -x;",
       "#(EQUATION_STATEMENT #(= #(FUNCTION_CALL der #(FUNCTION_ARGUMENTS "
       "#(EXPRESSION_LIST x))) #(MINUS x)) COMMENT)"},
      {"(a, b) = f(x);",
       "#(EQUATION_STATEMENT #(= #(( #(EXPRESSION_LIST a b)) "
       "#(FUNCTION_CALL f #(FUNCTION_ARGUMENTS #(EXPRESSION_LIST x)))) COMMENT)"},
      {"0 = 1:3;", "#(EQUATION_STATEMENT #(= 0 #(RANGE2 1 3)) COMMENT)"},
      {"x[1] + y = if a then 1 else 2;",
       "#(EQUATION_STATEMENT #(= #(+ #(x #([ 1)) y) #(if a 1 2)) COMMENT)"},
      // The call equation: the name and the arguments, no FUNCTION_CALL node.
      {"assert(x > 0, \"s\");",
       "#(EQUATION_STATEMENT assert #(FUNCTION_ARGUMENTS #(EXPRESSION_LIST #(> x 0) \"s\")) "
       "COMMENT)"},
      {"M.f(x);", "#(EQUATION_STATEMENT M.f #(FUNCTION_ARGUMENTS #(EXPRESSION_LIST x)) COMMENT)"},
      {"f();", "#(EQUATION_STATEMENT f FUNCTION_ARGUMENTS COMMENT)"},
      {"f(x) = 1;",
       "#(EQUATION_STATEMENT #(= #(FUNCTION_CALL f #(FUNCTION_ARGUMENTS #(EXPRESSION_LIST x))) "
       "1) COMMENT)"},
      {"connect(a.p, b[2].n);", "#(EQUATION_STATEMENT #(connect a.p #(. #(b #([ 2)) n)) COMMENT)"},
      {"connect(a[1].b[2], c);",
       "#(EQUATION_STATEMENT #(connect #(. #(a #([ 1)) #(b #([ 2))) c) COMMENT)"},
      {"connect(a.b.c, d);", "#(EQUATION_STATEMENT #(connect a.b.c d) COMMENT)"},
      {"x = 1 \"doc\";",
       "#(EQUATION_STATEMENT #(= x 1) #(COMMENT #(STRING_COMMENT \"doc\")))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(parseEquations(c.source), c.expected);
  }
}

TEST(ParserEquations, CompoundEquationsHoldFlatBodies) {
  const Case cases[] = {
      {"if a then x = 1; elseif b then x = 2; else x = 3; end if;",
       "#(EQUATION_STATEMENT #(if a #(EQUATION_STATEMENT #(= x 1) COMMENT) "
       "#(elseif b #(EQUATION_STATEMENT #(= x 2) COMMENT)) "
       "else #(EQUATION_STATEMENT #(= x 3) COMMENT)) COMMENT)"},
      {"if a then else x = 1; end if;",
       "#(EQUATION_STATEMENT #(if a else #(EQUATION_STATEMENT #(= x 1) COMMENT)) COMMENT)"},
      {"if a then end if;", "#(EQUATION_STATEMENT #(if a) COMMENT)"},
      {"if a then if b then end if; end if;",
       "#(EQUATION_STATEMENT #(if a #(EQUATION_STATEMENT #(if b) COMMENT)) COMMENT)"},
      {"for i in 1:n loop x[i] = i; end for;",
       "#(EQUATION_STATEMENT #(for #(in i #(RANGE2 1 n)) "
       "#(EQUATION_STATEMENT #(= #(x #([ i)) i) COMMENT)) COMMENT)"},
      {"for i loop end for;", "#(EQUATION_STATEMENT #(for i) COMMENT)"},
      {"for i in 1:2, j in 1:3 loop end for;",
       "#(EQUATION_STATEMENT #(for #(in i #(RANGE2 1 2)) #(in j #(RANGE2 1 3))) COMMENT)"},
      {"when x > 1 then y = 2; elsewhen x < 0 then y = 3; end when;",
       "#(EQUATION_STATEMENT #(when #(> x 1) #(EQUATION_STATEMENT #(= y 2) COMMENT) "
       "#(elsewhen #(< x 0) #(EQUATION_STATEMENT #(= y 3) COMMENT))) COMMENT)"},
      {"when {a, b} then reinit(x, 0); end when;",
       "#(EQUATION_STATEMENT #(when #({ #(EXPRESSION_LIST a b)) "
       "#(EQUATION_STATEMENT reinit #(FUNCTION_ARGUMENTS #(EXPRESSION_LIST x 0)) COMMENT)) "
       "COMMENT)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(parseEquations(c.source), c.expected);
  }
}

TEST(ParserEquations, MalformedEquationsFailAtTheOffendingToken) {
  const Case cases[] = {
      // No "=" after the expression, and no call either.
      {"x;", "NoViableAlternative 1:1"},
      {"x + 1 == y;", "NoViableAlternative 1:1"},
      // Only a plain name can be called as an equation.
      {"a[1].f(x);", "NoViableAlternative 1:1"},
      {"x := 1;", "NoViableAlternative 1:1"},
      // An expression cannot be followed by "end".
      {"x = 1", "NoViableAlternative 2:1"},
      {"if a then x = 1; elsewhen b then x = 2; end if;", "NoViableAlternative 1:18"},
      {"when a then x = 1; else x = 2; end when;", "MismatchedToken 1:20"},
      {"if a then x = 1; end when;", "MismatchedToken 1:22"},
      {"if a x = 1; end if;", "MismatchedToken 1:6"},
      // A connector reference has at most two parts joined by a DOT token.
      {"connect(a[1].b[2].c, d);", "MismatchedToken 1:18"},
      {"connect(a[1].b .c, d);", "NoViableAlternative 1:16"},
      {"connect(a, b, c);", "MismatchedToken 1:13"},
      {"connect(a + b, c);", "NoViableAlternative 1:11"},
      {"for i in 1:n, loop end for;", "MismatchedToken 1:15"},
      {"for i in 1:n j in 1:m loop end for;", "NoViableAlternative 1:14"},
      {"for i in loop end for;", "NoViableAlternative 1:10"},
      {"for i; loop end for;", "NoViableAlternative 1:6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(parseEquationsError(c.source), c.expected);
  }
}

int nodesIn(const MyAST* tree) {
  int count = 0;
  for (const MyAST* node = tree; node; node = node->getNextSibling()) {
    count += 1 + nodesIn(node->getFirstChild());
  }
  return count;
}

struct CountedParse {
  std::string tree;
  std::size_t made;
  std::size_t held;
};

// Parses the equations as equationFrame does, counting the nodes the arena made.
CountedParse parseCounted(const std::string& body) {
  std::string source = equationFrame(body);
  NodeArena nodes;
  ModelicaLexer lexer(source, "input");
  ModelicaParser parser(lexer, nodes);
  MyAST* tree = parser.for_clause_e();
  parser.match(EOF_);
  return {test::dumpTree(tree), nodes.made(), static_cast<std::size_t>(nodesIn(tree))};
}

// The trial parse that tells an equality from a call equation makes no nodes: both the
// call, whose trial fails, and the equality, whose trial succeeds, make exactly the nodes
// of their trees.
TEST(ParserEquations, TheTrialParseMakesNoNodes) {
  const Case cases[] = {
      {"f(g(1), 2);",
       "#(for i #(EQUATION_STATEMENT f #(FUNCTION_ARGUMENTS #(EXPRESSION_LIST "
       "#(FUNCTION_CALL g #(FUNCTION_ARGUMENTS #(EXPRESSION_LIST 1))) 2)) COMMENT))"},
      {"f(g(1), 2) = 3;",
       "#(for i #(EQUATION_STATEMENT #(= #(FUNCTION_CALL f #(FUNCTION_ARGUMENTS "
       "#(EXPRESSION_LIST #(FUNCTION_CALL g #(FUNCTION_ARGUMENTS #(EXPRESSION_LIST 1))) 2))) "
       "3) COMMENT))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    CountedParse parse = parseCounted(c.source);
    EXPECT_EQ(parse.tree, c.expected);
    EXPECT_EQ(parse.made, parse.held);
  }
}

// A lexer error met during the trial parse is no failed alternative: it ends the parse.
TEST(ParserEquations, LexerErrorsPassThroughUnchanged) {
  EXPECT_EQ(parseEquationsError("x + $ = 1;"), "LexicalError 1:5");
  EXPECT_EQ(parseStatementsError("x := $;"), "LexicalError 1:6");
}

TEST(ParserEquations, StatementFormsAndTheirTrees) {
  const Case cases[] = {
      {"x := f(y);",
       "#(ALGORITHM_STATEMENT #(:= x #(FUNCTION_CALL f #(FUNCTION_ARGUMENTS "
       "#(EXPRESSION_LIST y)))) COMMENT)"},
      {"x[i].v := 0;", "#(ALGORITHM_STATEMENT #(:= #(. #(x #([ i)) v) 0) COMMENT)"},
      {"f(y);", "#(ALGORITHM_STATEMENT f #(FUNCTION_ARGUMENTS #(EXPRESSION_LIST y)) COMMENT)"},
      {"a[1].f();", "#(ALGORITHM_STATEMENT #(. #(a #([ 1)) f) FUNCTION_ARGUMENTS COMMENT)"},
      {"(a, b) := f(y);",
       "#(ALGORITHM_STATEMENT #(:= #(EXPRESSION_LIST a b) f "
       "#(FUNCTION_ARGUMENTS #(EXPRESSION_LIST y))) COMMENT)"},
      {"(a) := f();", "#(ALGORITHM_STATEMENT #(:= #(EXPRESSION_LIST a) f FUNCTION_ARGUMENTS) "
                      "COMMENT)"},
      {"while x < 10 loop x := x + 1; end while;",
       "#(ALGORITHM_STATEMENT #(while #(< x 10) #(ALGORITHM_STATEMENT #(:= x #(+ x 1)) COMMENT)) "
       "COMMENT)"},
      {"if a then x := 1; elseif b then x := 2; else x := 3; end if;",
       "#(ALGORITHM_STATEMENT #(if a #(ALGORITHM_STATEMENT #(:= x 1) COMMENT) "
       "#(elseif b #(ALGORITHM_STATEMENT #(:= x 2) COMMENT)) "
       "else #(ALGORITHM_STATEMENT #(:= x 3) COMMENT)) COMMENT)"},
      {"if a then else end if;", "#(ALGORITHM_STATEMENT #(if a else) COMMENT)"},
      {"for i in 1:n, j loop s := s + i; end for;",
       "#(ALGORITHM_STATEMENT #(for #(in i #(RANGE2 1 n)) j "
       "#(ALGORITHM_STATEMENT #(:= s #(+ s i)) COMMENT)) COMMENT)"},
      {"when a then x := 1; elsewhen b then x := 2; end when;",
       "#(ALGORITHM_STATEMENT #(when a #(ALGORITHM_STATEMENT #(:= x 1) COMMENT) "
       "#(elsewhen b #(ALGORITHM_STATEMENT #(:= x 2) COMMENT))) COMMENT)"},
      {"x := 1 \"doc\";",
       "#(ALGORITHM_STATEMENT #(:= x 1) #(COMMENT #(STRING_COMMENT \"doc\")))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(parseStatements(c.source), c.expected);
  }
}

TEST(ParserEquations, MalformedStatementsFailAtTheOffendingToken) {
  const Case cases[] = {
      {"x = 1;", "NoViableAlternative 1:3"},
      {"x;", "NoViableAlternative 1:2"},
      // The right side of a multiple assignment must be a call.
      {"(a, b) := c;", "MismatchedToken 1:12"},
      {"(a, b) := c + 1;", "MismatchedToken 1:13"},
      {"(a, ) := f(x);", "NoViableAlternative 1:5"},
      {"(a, b) = f(x);", "MismatchedToken 1:8"},
      // Not a statement: the body ends, and "end" is expected.
      {"1 := x;", "MismatchedToken 1:1"},
      {"connect(a, b);", "MismatchedToken 1:1"},
      {"while a then x := 1; end while;", "MismatchedToken 1:9"},
      {"if a then x := 1; elsewhen b then x := 2; end if;", "NoViableAlternative 1:19"},
      {"x := 1", "NoViableAlternative 2:1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(parseStatementsError(c.source), c.expected);
  }
}

TEST(ParserEquations, SectionsAndTheirInitialForms) {
  const Case cases[] = {
      {"equation x = 1; y = 2;",
       "#(equation #(EQUATION_STATEMENT #(= x 1) COMMENT) #(EQUATION_STATEMENT #(= y 2) COMMENT))"},
      {"equation", "equation"},
      {"algorithm", "algorithm"},
      {"initial equation x = 0;",
       "#(INITIAL_EQUATION #(equation #(EQUATION_STATEMENT #(= x 0) COMMENT)))"},
      {"initial algorithm x := 0;",
       "#(INITIAL_ALGORITHM #(algorithm #(ALGORITHM_STATEMENT #(:= x 0) COMMENT)))"},
      {"initial equation", "#(INITIAL_EQUATION equation)"},
      {"equation annotation(a = 1); x = 1;",
       "#(equation #(annotation #(CLASS_MODIFICATION #(ARGUMENT_LIST "
       "#(ELEMENT_MODIFICATION a #(= 1))))) #(EQUATION_STATEMENT #(= x 1) COMMENT))"},
      {"algorithm x := 1; annotation(a = 1);",
       "#(algorithm #(ALGORITHM_STATEMENT #(:= x 1) COMMENT) #(annotation #(CLASS_MODIFICATION "
       "#(ARGUMENT_LIST #(ELEMENT_MODIFICATION a #(= 1))))))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(parseSections(c.source), c.expected);
  }
}

// An equation section ends before a keyword that opens what may follow it, unless the
// token after that keyword shows that an equation goes on there.
TEST(ParserEquations, EquationSectionsEndBeforeTheNextPartOfTheClass) {
  const std::string eq = "#(equation #(EQUATION_STATEMENT #(= x 1) COMMENT))";
  const Case cases[] = {
      {"equation x = 1; public Real y;", "#(public #(DECLARATION Real y COMMENT))"},
      {"equation x = 1; protected Real y;", "#(protected #(DECLARATION Real y COMMENT))"},
      {"equation x = 1; algorithm y := 1;",
       "#(algorithm #(ALGORITHM_STATEMENT #(:= y 1) COMMENT))"},
      {"equation x = 1; equation y = 1;",
       "#(equation #(EQUATION_STATEMENT #(= y 1) COMMENT))"},
      {"equation x = 1; initial equation y = 1;",
       "#(INITIAL_EQUATION #(equation #(EQUATION_STATEMENT #(= y 1) COMMENT)))"},
      {"equation x = 1; initial algorithm y := 1;",
       "#(INITIAL_ALGORITHM #(algorithm #(ALGORITHM_STATEMENT #(:= y 1) COMMENT)))"},
      {"equation x = 1; external;", "external"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(parseSections(c.source), eq + " " + c.expected);
  }
  EXPECT_EQ(parseSections("equation x = 1;"), eq);
}

TEST(ParserEquations, SectionEndingDecisionsLookAtTheSecondToken) {
  const Case cases[] = {
      // "end" followed by "=" begins an equation, not the end of the class.
      {"equation end = x;", "ok"},
      // "initial" followed by "(" ends the section, and the class cannot go on with it.
      {"equation initial() = x;", "NoViableAlternative 1:10"},
      {"equation x = 1; y;", "NoViableAlternative 1:17"},
      {"equation ;", "NoViableAlternative 1:10"},
      // A body that misses its "end if" is reported at the class's "end".
      {"equation if a then x = 1;", "NoViableAlternative 2:1"},
      {"algorithm x := 1; 1;", "NoViableAlternative 1:19"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(parseSectionsError(c.source), c.expected);
  }
  // "end" followed by the end of input does not end the section either.
  EXPECT_EQ(parseFileError("model M\nequation\nx = 1;\nend"), "NoViableAlternative 4:1");
}

// Nested compound forms: `open` repeated, then `inner`, then `close` repeated, as the body
// of the frame's loop. Each opening adds one level; the first token too deep stands
// `offending` characters after the start of the last opening of a nest one level past
// the limit (a condition is one level deeper than the construct it belongs to).
struct NestingCase {
  const char* name;
  const char* open;
  const char* inner;
  const char* close;
  std::size_t offending;
  bool statements;
};

const NestingCase kNestings[] = {
    {"for-equations", "for i loop ", "connect(a, b);", " end for;", 11, false},
    {"if-equations", "if c then ", "connect(a, b);", " end if;", 3, false},
    {"when-equations", "when c then ", "connect(a, b);", " end when;", 5, false},
    {"for-statements", "for i loop ", "f();", " end for;", 11, true},
    {"if-statements", "if c then ", "f();", " end if;", 3, true},
    {"while-statements", "while c loop ", "f();", " end while;", 6, true},
    {"when-statements", "when c then ", "f();", " end when;", 5, true},
};

std::string nestError(const NestingCase& c, int levels) {
  std::string body = repeat(c.open, levels) + c.inner + repeat(c.close, levels);
  return c.statements ? parseStatementsError(body) : parseEquationsError(body);
}

std::string firstTooDeep(const NestingCase& c) {
  const int limit = ModelicaParser::kMaxNestingDepth;
  return "NestingTooDeep 1:" +
         std::to_string(std::string(c.open).size() * (limit - 1) + c.offending + 1);
}

TEST(ParserEquations, NestingUpToTheLimitParses) {
  for (const NestingCase& c : kNestings) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(nestError(c, ModelicaParser::kMaxNestingDepth - 1), "ok");
  }
}

TEST(ParserEquations, NestingPastTheLimitFailsAtTheFirstTokenTooDeep) {
  for (const NestingCase& c : kNestings) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(nestError(c, ModelicaParser::kMaxNestingDepth), firstTooDeep(c));
  }
}

TEST(ParserEquations, VeryDeepNestingFailsCleanly) {
  for (const NestingCase& c : kNestings) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(nestError(c, 100000), firstTooDeep(c));
  }
}

// Classes, equations and expressions count toward one limit. In "model M equation ...",
// the class is level 1, the outermost equation level 2 and its expressions level 3.
TEST(ParserEquations, DeepNestingInAFileFailsCleanly) {
  const int limit = ModelicaParser::kMaxNestingDepth;
  std::string ifs = repeat("if c then ", 100000) + "x = 1;" + repeat(" end if;", 100000);
  // The condition of the if-equation at level `limit` is the first level too deep.
  EXPECT_EQ(parseSectionsError("equation\n" + ifs),
            "NestingTooDeep 2:" + std::to_string(10 * (limit - 2) + 4));
  std::string parens = "x = " + repeat("(", 100000) + "1" + repeat(")", 100000) + ";";
  // The right side is level 3; the token after its p-th parenthesis begins level p + 3.
  EXPECT_EQ(parseSectionsError("equation\n" + parens),
            "NestingTooDeep 2:" + std::to_string(5 + limit - 2));
}

// Sections and bodies are loops: long ones neither recurse deeply nor take quadratic time.
TEST(ParserEquations, LongSectionsAndBodiesParse) {
  const std::string eq = " #(EQUATION_STATEMENT #(= x 1) COMMENT)";
  const std::string st = " #(ALGORITHM_STATEMENT #(:= x 1) COMMENT)";
  EXPECT_EQ(parseSections("equation\n" + repeat("x = 1;\n", 200000)),
            "#(equation" + repeat(eq, 200000) + ")");
  EXPECT_EQ(parseSections("algorithm\n" + repeat("x := 1;\n", 50000)),
            "#(algorithm" + repeat(st, 50000) + ")");
  EXPECT_EQ(parseEquations("if c then " + repeat("x = 1; ", 50000) + "end if;"),
            "#(EQUATION_STATEMENT #(if c" + repeat(eq, 50000) + ") COMMENT)");
  EXPECT_EQ(parseStatements("while c loop " + repeat("x := 1; ", 50000) + "end while;"),
            "#(ALGORITHM_STATEMENT #(while c" + repeat(st, 50000) + ") COMMENT)");
  EXPECT_EQ(parseEquations("for i" + repeat(", i", 50000) + " loop end for;"),
            "#(EQUATION_STATEMENT #(for i" + repeat(" i", 50000) + ") COMMENT)");
}

}  // namespace
}  // namespace quillon
