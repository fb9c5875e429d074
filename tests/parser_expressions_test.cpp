// Parser, expressions: precedence and tree shapes, primaries, references and calls,
// the decisions that reject malformed input, the nesting limit and very long lists.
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

// No expression may end the input, so every snippet is parsed as the only item of a
// parenthesised list, with the snippet on lines of its own: "(\n" snippet "\n)".
std::string framed(const std::string& snippet) { return "(\n" + snippet + "\n)"; }

// The snippet's tree, the frame's two nodes taken off the dump.
std::string parseExpression(const std::string& snippet) {
  const std::string open = "#(( #(EXPRESSION_LIST ";
  const std::string close = "))";
  std::string dump = parseRule(framed(snippet), &ModelicaParser::primary);
  if (dump.compare(0, open.size(), open) != 0 || dump.size() < open.size() + close.size()) {
    return "unframed: " + dump;
  }
  return dump.substr(open.size(), dump.size() - open.size() - close.size());
}

// How parsing the snippet ends, with lines counted from the snippet's first line (the
// frame's closing parenthesis is line 2 of a one-line snippet).
std::string parseExpressionError(const std::string& snippet) {
  std::string result = parseRuleError(framed(snippet), &ModelicaParser::primary);
  std::size_t blank = result.rfind(' ');
  std::size_t colon = result.rfind(':');
  if (result == "ok" || blank == std::string::npos || colon == std::string::npos ||
      colon < blank) {
    return result;
  }
  int line = std::stoi(result.substr(blank + 1, colon - blank - 1)) - 1;
  return result.substr(0, blank + 1) + std::to_string(line) + result.substr(colon);
}

void expectTrees(const TreeCase* begin, const TreeCase* end) {
  for (const TreeCase* c = begin; c != end; ++c) {
    SCOPED_TRACE(c->source);
    EXPECT_EQ(parseExpression(c->source), c->tree);
  }
}

void expectErrors(const ErrorCase* begin, const ErrorCase* end) {
  for (const ErrorCase* c = begin; c != end; ++c) {
    SCOPED_TRACE(c->source);
    EXPECT_EQ(parseExpressionError(c->source), c->error);
  }
}

// In the dumps an operator node shows its token text ("+", "<", "^"); the sign nodes of
// unary expressions show "PLUS" and "MINUS", which tells them from the binary ones.
TEST(ParserExpressions, OperatorsNestByPrecedenceAndAssociativity) {
  const TreeCase cases[] = {
      {"a + b * c", "#(+ a #(* b c))"},
      {"a * b + c", "#(+ #(* a b) c)"},
      {"a - b - c", "#(- #(- a b) c)"},
      {"a / b * c", "#(* #(/ a b) c)"},
      {"a ^ 2 * b", "#(* #(^ a 2) b)"},
      {"-a * b + c", "#(+ #(MINUS #(* a b)) c)"},
      {"-a^2", "#(MINUS #(^ a 2))"},
      {"+a - b", "#(- #(PLUS a) b)"},
      {"a or b or c", "#(or #(or a b) c)"},
      {"a and b and c", "#(and #(and a b) c)"},
      {"a or b and not c < d", "#(or a #(and b #(not #(< c d))))"},
      {"not a + 1 >= b", "#(not #(>= #(+ a 1) b))"},
      {"a <= b", "#(<= a b)"},
      {"a > b", "#(> a b)"},
      {"a == b", "#(== a b)"},
      {"a <> b", "#(<> a b)"},
      {"2^(-1)", "#(^ 2 #(( #(EXPRESSION_LIST #(MINUS 1))))"},
  };
  expectTrees(std::begin(cases), std::end(cases));
}

TEST(ParserExpressions, RangesAndConditionalExpressions) {
  const TreeCase cases[] = {
      {"1:n", "#(RANGE2 1 n)"},
      {"1:2:10", "#(RANGE3 1 2 10)"},
      {"a + 1 : b or c", "#(RANGE2 #(+ a 1) #(or b c))"},
      {"if a then b else c", "#(if a b c)"},
      {"if a then b elseif c then d elseif e then f else g",
       "#(if a b #(elseif c d) #(elseif e f) g)"},
      {"if a then b else if c then d else e", "#(if a b #(if c d e))"},
      {"if a then 1:2 else {1}", "#(if a #(RANGE2 1 2) #({ #(EXPRESSION_LIST 1)))"},
  };
  expectTrees(std::begin(cases), std::end(cases));
}

TEST(ParserExpressions, LiteralsParenthesesAndArrayConstructors) {
  const TreeCase cases[] = {
      {"3", "3"},
      {"2.5e-3", "2.5e-3"},
      {"\"text\"", "\"text\""},
      {"true", "true"},
      {"false", "false"},
      {"(a + b)", "#(( #(EXPRESSION_LIST #(+ a b)))"},
      {"(a, b)", "#(( #(EXPRESSION_LIST a b))"},
      {"{1, 2}", "#({ #(EXPRESSION_LIST 1 2))"},
      {"[1, 2; 3, 4]", "#([ #(EXPRESSION_LIST 1 2) #(EXPRESSION_LIST 3 4))"},
      {"[1; 2; 3]", "#([ #(EXPRESSION_LIST 1) #(EXPRESSION_LIST 2) #(EXPRESSION_LIST 3))"},
      {"{{1}, {2, 3}}",
       "#({ #(EXPRESSION_LIST #({ #(EXPRESSION_LIST 1)) #({ #(EXPRESSION_LIST 2 3))))"},
  };
  expectTrees(std::begin(cases), std::end(cases));
}

TEST(ParserExpressions, ComponentReferencesAndSubscripts) {
  const TreeCase cases[] = {
      {"x", "x"},
      {"a.b.c", "a.b.c"},
      {"x[1:n]", "#(x #([ #(RANGE2 1 n)))"},
      {"x[:, end]", "#(x #([ : end))"},
      {"x[end - 1, i + 1]", "#(x #([ #(- end 1) #(+ i 1)))"},
      {"a[1].b[2].c", "#(. #(a #([ 1)) #(. #(b #([ 2)) c))"},
      {"a.b[2].c", "#(. #(a.b #([ 2)) c)"},
      {"a .b", "#(. a b)"},
      {"x[2]^2", "#(^ #(x #([ 2)) 2)"},
  };
  expectTrees(std::begin(cases), std::end(cases));
}

TEST(ParserExpressions, FunctionCallsAndTheirArguments) {
  const TreeCase cases[] = {
      {"f()", "#(FUNCTION_CALL f FUNCTION_ARGUMENTS)"},
      {"f(x)", "#(FUNCTION_CALL f #(FUNCTION_ARGUMENTS #(EXPRESSION_LIST x)))"},
      {"f(a, b, x = 1)",
       "#(FUNCTION_CALL f #(FUNCTION_ARGUMENTS #(EXPRESSION_LIST a b) "
       "#(NAMED_ARGUMENTS #(= x 1))))"},
      // The comma before the first named argument may be left out.
      {"f(a x = 1)",
       "#(FUNCTION_CALL f #(FUNCTION_ARGUMENTS #(EXPRESSION_LIST a) "
       "#(NAMED_ARGUMENTS #(= x 1))))"},
      {"f(x = 1)", "#(FUNCTION_CALL f #(FUNCTION_ARGUMENTS #(NAMED_ARGUMENTS #(= x 1))))"},
      {"f(x = 1, y = g(2))",
       "#(FUNCTION_CALL f #(FUNCTION_ARGUMENTS #(NAMED_ARGUMENTS #(= x 1) "
       "#(= y #(FUNCTION_CALL g #(FUNCTION_ARGUMENTS #(EXPRESSION_LIST 2)))))))"},
      {"sum(v[i] for i in 1:3)",
       "#(FUNCTION_CALL sum #(FUNCTION_ARGUMENTS #(EXPRESSION_LIST "
       "#(for #(v #([ i)) #(in i #(RANGE2 1 3))))))"},
      {"sum(a[i, j] for i in 1:2, j)",
       "#(FUNCTION_CALL sum #(FUNCTION_ARGUMENTS #(EXPRESSION_LIST "
       "#(for #(a #([ i j)) #(in i #(RANGE2 1 2)) j))))"},
      {"M.f(x)", "#(FUNCTION_CALL M.f #(FUNCTION_ARGUMENTS #(EXPRESSION_LIST x)))"},
      {"a[1].f(x)",
       "#(FUNCTION_CALL #(. #(a #([ 1)) f) #(FUNCTION_ARGUMENTS #(EXPRESSION_LIST x)))"},
      {"initial()", "#(INITIAL_FUNCTION_CALL initial)"},
      {"f(x)^2", "#(^ #(FUNCTION_CALL f #(FUNCTION_ARGUMENTS #(EXPRESSION_LIST x))) 2)"},
  };
  expectTrees(std::begin(cases), std::end(cases));
}

// A second operator of a level that takes only one, a sign after an operator, a second
// "not", and empty or unfinished lists end in an error at the offending token; where the
// grammar only misses a closing token, the error is the failed match of that token.
TEST(ParserExpressions, MalformedExpressionsFailAtTheOffendingToken) {
  const ErrorCase cases[] = {
      {"a^b^c", "NoViableAlternative 1:4"},
      {"a < b < c", "NoViableAlternative 1:7"},
      {"1:2:3:4", "NoViableAlternative 1:6"},
      {"2*-3", "NoViableAlternative 1:3"},
      {"2^-1", "NoViableAlternative 1:3"},
      {"a + -b", "NoViableAlternative 1:5"},
      {"not not a", "NoViableAlternative 1:5"},
      {"a or", "NoViableAlternative 2:1"},
      {"{}", "NoViableAlternative 1:2"},
      {"()", "NoViableAlternative 1:2"},
      {"{1, }", "NoViableAlternative 1:5"},
      {"{x for i in 1:3}", "NoViableAlternative 1:4"},
      {"[1, 2; ]", "NoViableAlternative 1:8"},
      {"x[]", "NoViableAlternative 1:3"},
      {"x[1, ]", "NoViableAlternative 1:6"},
      {"f(1, )", "NoViableAlternative 1:6"},
      {"f(x = 1 y = 2)", "NoViableAlternative 1:9"},
      {"f(x for i j in 1:3)", "NoViableAlternative 1:11"},
      {"if a then b", "MismatchedToken 2:1"},
      {"if a then b elseif c then d", "MismatchedToken 2:1"},
      {"a + if b then c else d", "NoViableAlternative 1:5"},
      {"initial(x)", "MismatchedToken 1:9"},
      {"f(x = 1, 2)", "MismatchedToken 1:10"},
      {"f(a b)", "MismatchedToken 1:6"},
      {"[1, 2; 3", "MismatchedToken 2:1"},
      {"x[1", "MismatchedToken 2:1"},
  };
  expectErrors(std::begin(cases), std::end(cases));
}

// An optional part is skipped only on a token that may follow it; any other token is an
// error right there. A loop, by contrast, ends on any token that cannot go on with it,
// and the error comes from the match after it.
TEST(ParserExpressions, OptionalPartsAreSkippedOnlyOnTheirFollowTokens) {
  const ErrorCase cases[] = {
      {"2 := 3", "NoViableAlternative 1:3"},
      {"x := 3", "NoViableAlternative 1:3"},
      {"a : b := c", "NoViableAlternative 1:7"},
      {"a < b in c", "NoViableAlternative 1:7"},
      {"f(x; y)", "NoViableAlternative 1:4"},
      {"f(x, y; z)", "NoViableAlternative 1:7"},
      {"f(x = 1; y = 2)", "NoViableAlternative 1:8"},
      {"sum(x for i in 1:3; j)", "NoViableAlternative 1:19"},
      {"{1, 2; 3}", "MismatchedToken 1:6"},
      {"x[1; 2]", "MismatchedToken 1:4"},
  };
  expectErrors(std::begin(cases), std::end(cases));
}

TEST(ParserExpressions, LexerErrorsPassThroughUnchanged) {
  EXPECT_EQ(parseExpressionError("a + $"), "LexicalError 1:5");
}

// Nested constructs: `open` repeated, then `inner`, then `close` repeated. Each opening
// adds one level to the level of the framed snippet. The first token too deep stands
// `offending` characters after the start of the last opening of a nest one level
// past the limit.
struct NestingCase {
  const char* name;
  const char* open;
  const char* inner;
  const char* close;
  std::size_t offending;
};

const NestingCase kNestings[] = {
    {"parentheses", "(", "x", ")", 1},
    {"array constructors", "{", "x", "}", 1},
    {"matrix constructors", "[", "x", "]", 1},
    {"call arguments", "f(", "x", ")", 2},
    {"named arguments", "f(a = ", "x", ")", 6},
    {"subscripts", "v[", "x", "]", 2},
    {"unary minus", "-(", "x", ")", 2},
    {"reference parts", "a .", "x", "", 3},
    {"conditions of if-expressions", "if ", "x", " then 1 else 2", 3},
    // The condition of the innermost "if" is as deep as its branches.
    {"else branches of if-expressions", "if c then 1 else ", "x", "", 3},
};

std::string nest(const NestingCase& c, int levels) {
  return repeat(c.open, levels) + c.inner + repeat(c.close, levels);
}

TEST(ParserExpressions, NestingUpToTheLimitParses) {
  const int limit = ModelicaParser::kMaxNestingDepth;
  for (const NestingCase& c : kNestings) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(parseExpressionError(nest(c, limit - 1)), "ok");
  }
}

TEST(ParserExpressions, NestingPastTheLimitFailsAtTheFirstTokenTooDeep) {
  const int limit = ModelicaParser::kMaxNestingDepth;
  for (const NestingCase& c : kNestings) {
    SCOPED_TRACE(c.name);
    std::string column =
        std::to_string(std::string(c.open).size() * (limit - 1) + c.offending + 1);
    EXPECT_EQ(parseExpressionError(nest(c, limit)), "NestingTooDeep 1:" + column);
  }
}

TEST(ParserExpressions, VeryDeepNestingFailsCleanly) {
  const int limit = ModelicaParser::kMaxNestingDepth;
  for (const NestingCase& c : kNestings) {
    SCOPED_TRACE(c.name);
    std::string column =
        std::to_string(std::string(c.open).size() * (limit - 1) + c.offending + 1);
    EXPECT_EQ(parseExpressionError(nest(c, 100000)), "NestingTooDeep 1:" + column);
  }
}

// Each operator of a chain nests the tree one level deeper (#(+ #(+ a b) c)), and the
// walker and the XML writer follow that depth, so chains count toward the limit: with
// the level of the expression itself, limit - 1 operators fit and the next one fails.
TEST(ParserExpressions, OperatorChainsCountTowardTheNestingLimit) {
  const int limit = ModelicaParser::kMaxNestingDepth;
  for (const char* op : {" + ", " - ", " * ", " / ", " or ", " and "}) {
    SCOPED_TRACE(op);
    std::string link = op + std::string("x");
    EXPECT_EQ(parseExpressionError("x" + repeat(link, limit - 1)), "ok");
    std::string column = std::to_string(1 + link.size() * (limit - 1) + 2);
    EXPECT_EQ(parseExpressionError("x" + repeat(link, limit)), "NestingTooDeep 1:" + column);
    EXPECT_EQ(parseExpressionError("x" + repeat(link, 100000)), "NestingTooDeep 1:" + column);
  }
}

// Lists are loops: long ones neither recurse deeply nor take quadratic time.
TEST(ParserExpressions, MillionElementArrayConstructorParses) {
  const int count = 1000000;
  EXPECT_EQ(parseExpression("{1" + repeat(", 1", count - 1) + "}"),
            "#({ #(EXPRESSION_LIST 1" + repeat(" 1", count - 1) + "))");
}

TEST(ParserExpressions, LongListsOfEveryKindParse) {
  const int count = 200000;
  EXPECT_EQ(parseExpression("f(1" + repeat(", 1", count - 1) + ")"),
            "#(FUNCTION_CALL f #(FUNCTION_ARGUMENTS #(EXPRESSION_LIST 1" +
                repeat(" 1", count - 1) + ")))");
  EXPECT_EQ(parseExpression("[" + repeat("1; ", count - 1) + "1]"),
            "#([" + repeat(" #(EXPRESSION_LIST 1)", count) + ")");
  EXPECT_EQ(parseExpression("f(a = 1" + repeat(", a = 1", count - 1) + ")"),
            "#(FUNCTION_CALL f #(FUNCTION_ARGUMENTS #(NAMED_ARGUMENTS" +
                repeat(" #(= a 1)", count) + ")))");
  EXPECT_EQ(parseExpression("sum(x for i" + repeat(", i", count - 1) + ")"),
            "#(FUNCTION_CALL sum #(FUNCTION_ARGUMENTS #(EXPRESSION_LIST #(for x" +
                repeat(" i", count) + "))))");
  EXPECT_EQ(parseExpression("x[1" + repeat(", 1", count - 1) + "]"),
            "#(x #([ 1" + repeat(" 1", count - 1) + "))");
}

}  // namespace
}  // namespace quillon
