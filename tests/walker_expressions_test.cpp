// Walker tests for expressions, primaries, references and calls: each expression is the
// right side of an equation, alone on line 4 so that its columns are those of the text.
#include <gtest/gtest.h>

#include <string>

#include "ModelicaTokenTypes.hpp"
#include "walk_support.hpp"

namespace quillon::test {
namespace {

std::string inEquation(const std::string& expression) {
  return "model M\nequation\n  x =\n" + expression + ";\nend M;\n";
}

// A path starts at the expression's element, named by its first step; an empty path
// stands for the whole walk, whose error the case expects.
struct Case {
  const char* expression;
  const char* path;
  const char* expected;
};

// The first step of a path is not looked up but compared: it must be the name of the right side's
// element, and the rest is evaluated from there. For "sub/sub/@*" the name is "sub" and the rest
// "/sub/@*". A first step with an index, such as "if[1]", would therefore not match.
void checkCases(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    SCOPED_TRACE(std::string(c->expression) + " -> " + c->path);
    Walk walk(inEquation(c->expression));
    if (!*c->path) {
      EXPECT_EQ(walk.error(), c->expected);
      continue;
    }
    // A fatal assertion in a helper function leaves only the helper. The remaining cases of the
    // table are skipped, but the calling test goes on.
    ASSERT_EQ(walk.error(), "");
    const std::string path = c->path;
    const std::size_t slash = path.find('/');
    const std::string name = path.substr(0, slash);
    // Without a slash the rest must be empty, which then lists the element's children. The check
    // is needed because substr throws when given npos as its start.
    const std::string rest = slash == std::string::npos ? "" : path.substr(slash);
    // The left side must still be the lone x and the right side exactly one element. This also
    // catches a wrong operator name when the rest of the path is only an attribute.
    EXPECT_EQ(walk.fact("definition/equation/equ_equal"), "component_reference " + name);
    EXPECT_EQ(walk.fact("definition/equation/equ_equal/*[2]" + rest), c->expected);
  }
}

// Several cases check precedence through nesting: "a and b or c" is an or whose first child is the
// and, and "not a < b" negates the whole comparison. The position is that of the operator, not of
// the left operand. Only add and sub carry an operation attribute, since only they can also be
// signs.
TEST(WalkerExpressions, OperatorsBecomeFixedElementNames) {
  const Case cases[] = {
      {"a or b", "or", "component_reference component_reference"},
      {"a and b or c", "or", "and component_reference"},
      {"a and not b", "and", "component_reference not"},
      {"not a < b", "not", "lt"},
      {"x < y", "lt/@*", "scolumn=3 sline=4"},
      {"x <= y", "lte", "component_reference component_reference"},
      {"x > y", "gt", "component_reference component_reference"},
      {"x >= y", "gte", "component_reference component_reference"},
      {"x == y", "eq", "component_reference component_reference"},
      {"x <> y", "ne/@*", "scolumn=3 sline=4"},
      {"a * b", "mul/@*", "scolumn=3 sline=4"},
      {"a / b", "div", "component_reference component_reference"},
      {"a ^ 2", "pow", "component_reference integer_literal"},
      {"a + b * c", "add", "component_reference mul"},
      {"a + b * c", "add/@*", "operation=binary scolumn=3 sline=4"},
      {"a + b * c", "add/mul/*[2]/@ident", "c"},
  };
  checkCases(std::begin(cases), std::end(cases));
}

// Chains nest to the left, so every step down the first child goes one operator back: in "a * b /
// c * d" the path mul, div, mul ends at a * b. A sign applies to the whole product or power after
// it. In "-a * b + c" the sub therefore holds mul and reports column 4, the position of the
// multiplication sign.
TEST(WalkerExpressions, SignsAndChainsKeepTheirShape) {
  const Case cases[] = {
      // a - b - c nests to the left: the outer "-" is the second one.
      {"a - b - c", "sub", "sub component_reference"},
      {"a - b - c", "sub/@*", "operation=binary scolumn=7 sline=4"},
      {"a - b - c", "sub/sub/@*", "operation=binary scolumn=3 sline=4"},
      {"a - b - c", "sub/sub/*[1]/@ident", "a"},
      {"a - b - c + d", "add/sub/sub/*[2]/@ident", "b"},
      {"a * b / c * d", "mul/div/mul/*[1]/@ident", "a"},
      {"a or b or c", "or/or/*[2]/@ident", "b"},
      // The imaginary sign node takes the position of its operand's first token.
      {"-a", "sub/@*", "operation=unary scolumn=2 sline=4"},
      {"-a", "sub", "component_reference"},
      {"+a", "add/@*", "operation=unary scolumn=2 sline=4"},
      {"-a + b", "add", "sub component_reference"},
      {"-a * b + c", "add/sub", "mul"},
      {"-a * b + c", "add/sub/@scolumn", "4"},
      {"-a^2", "sub/pow", "component_reference integer_literal"},
  };
  checkCases(std::begin(cases), std::end(cases));
}

// A range lists its parts in source order, so with three parts the second child is the step and
// the third the end: "1:2:10" gives 2 and 10. The then and else elements have no position, but
// elseif does. Writing "else if" as two words does not add an elseif; it puts a complete if inside
// else.
TEST(WalkerExpressions, RangesAndConditionalExpressions) {
  const Case cases[] = {
      {"1:10", "range", "integer_literal integer_literal"},
      {"1:2:10", "range/@*", "scolumn=1 sline=4"},
      {"1:2:10", "range/*[2]/@value", "2"},
      {"1:2:10", "range/*[3]/@value", "10"},
      // The range's first child is the "+" node, so the range has its position.
      {"a+1:n", "range/@*", "scolumn=2 sline=4"},
      {"if c then 1 else 2", "if", "component_reference then else"},
      {"if c then 1 else 2", "if/@*", "scolumn=1 sline=4"},
      {"if c then 1 else 2", "if/then/@*", ""},
      {"if c then 1 else 2", "if/else/@*", ""},
      {"if c then 1 else 2", "if/else/*[1]/@value", "2"},
      {"if c then 1 elseif d then 2 elseif e then 3 else 4", "if",
       "component_reference then elseif elseif else"},
      {"if c then 1 elseif d then 2 elseif e then 3 else 4", "if/elseif[2]",
       "component_reference then"},
      {"if c then 1 elseif d then 2 elseif e then 3 else 4", "if/elseif[2]/@*",
       "scolumn=29 sline=4"},
      {"if c then 1 elseif d then 2 elseif e then 3 else 4", "if/elseif[2]/then/*[1]/@value",
       "3"},
      {"if a then 1 else if b then 2 else 3", "if/else", "if"},
  };
  checkCases(std::begin(cases), std::end(cases));
}

// Literals keep their source text, as 2.5e-3 shows, except that strings lose their quotes. A
// dotted name stays one ident until a subscript interrupts it: a[1].b[2].c becomes three nested
// references, each holding its own subscripts first and then the rest of the name. The special
// subscripts end and colon are elements with positions of their own.
TEST(WalkerExpressions, LiteralsAndReferences) {
  const Case cases[] = {
      {"3", "integer_literal/@*", "scolumn=1 sline=4 value=3"},
      {"2.5e-3", "real_literal/@value", "2.5e-3"},
      {"\"text\"", "string_literal/@value", "text"},
      {"true", "bool_literal/@*", "scolumn=1 sline=4 value=true"},
      {"false", "bool_literal/@value", "false"},
      {"y[end]", "component_reference/array_subscripts", "end"},
      {"y[end]", "component_reference/array_subscripts/end/@*", "scolumn=3 sline=4"},
      {"y[1, :]", "component_reference/array_subscripts", "integer_literal colon"},
      {"y[1, :]", "component_reference/array_subscripts/colon/@*", "scolumn=6 sline=4"},
      {"a.b.c", "component_reference/@ident", "a.b.c"},
      {"a.b.c", "component_reference", ""},
      {"a[1].b", "component_reference", "array_subscripts component_reference"},
      {"a[1].b", "component_reference/@*", "ident=a scolumn=1 sline=4"},
      {"a[1].b", "component_reference/component_reference/@*", "ident=b scolumn=6 sline=4"},
      {"a[1].b[2].c", "component_reference/component_reference",
       "array_subscripts component_reference"},
      {"a[1].b[2].c", "component_reference/component_reference/component_reference/@ident",
       "c"},
  };
  checkCases(std::begin(cases), std::end(cases));
}

// function_arguments reports its first child's position, and for a named argument that is the
// equals sign: "f(u = 1)" gives 5, although named_argument itself reports its name. "f()" keeps an
// empty argument element at 0, 0, while "initial()" has none. Parentheses around one expression
// leave no trace. Commas are elements in output lists and matrix rows, so they count in the index:
// the 4 in "3, 4" is child 3. In array constructors they are left out.
TEST(WalkerExpressions, CallsAndConstructors) {
  const Case cases[] = {
      {"f(x, y = 2)", "call", "component_reference function_arguments"},
      {"f(x, y = 2)", "call/@*", "scolumn=1 sline=4"},
      {"f(x, y = 2)", "call/function_arguments", "component_reference named_argument"},
      {"f(x, y = 2)", "call/function_arguments/@*", "scolumn=3 sline=4"},
      {"f(x, y = 2)", "call/function_arguments/named_argument/@*", "ident=y scolumn=6 sline=4"},
      {"f(x, y = 2)", "call/function_arguments/named_argument", "integer_literal"},
      // FUNCTION_ARGUMENTS without children has no position to take.
      {"f()", "call/function_arguments/@*", "scolumn=0 sline=0"},
      {"f()", "call/function_arguments", ""},
      {"f(u = 1)", "call/function_arguments/@*", "scolumn=5 sline=4"},
      {"initial()", "call", "component_reference"},
      {"initial()", "call/@*", "scolumn=1 sline=4"},
      {"initial()", "call/component_reference/@*", "ident=initial scolumn=1 sline=4"},
      {"M.f(x)", "call/component_reference/@ident", "M.f"},
      {"a[1].f(x)", "call/component_reference", "array_subscripts component_reference"},
      {"(a + b) * c", "mul", "add component_reference"},
      {"(a, b)", "output_expression_list", "component_reference comma component_reference"},
      {"(a, b)", "output_expression_list/@*", "scolumn=2 sline=4"},
      {"(a, b)", "output_expression_list/comma/@*", ""},
      {"{1, 2}", "array", "function_arguments"},
      {"{1, 2}", "array/@*", "scolumn=1 sline=4"},
      {"{1, 2}", "array/function_arguments/@*", ""},
      {"{1, 2}", "array/function_arguments", "integer_literal integer_literal"},
      {"[1, 2; 3, 4]", "concat", "expression_list expression_list"},
      {"[1, 2; 3, 4]", "concat/@*", "scolumn=1 sline=4"},
      {"[1, 2; 3, 4]", "concat/expression_list[2]", "integer_literal comma integer_literal"},
      {"[1, 2; 3, 4]", "concat/expression_list[2]/@*", "scolumn=8 sline=4"},
      {"[1, 2; 3, 4]", "concat/expression_list[2]/*[3]/@value", "4"},
  };
  checkCases(std::begin(cases), std::end(cases));
}

// An empty path makes checkCases compare the error. Both errors point at the "for" keyword, which
// happens to stand at column 10 in both texts; in the second case it lies inside a nested call, so
// the failure ends the outer call as well.
TEST(WalkerExpressions, IteratorArgumentEndsTheWalk) {
  const Case cases[] = {
      {"sum(v[i] for i in 1:3)", "", "NoViableAlternative 4:10"},
      {"g(1, h(w for w in z))", "", "NoViableAlternative 4:10"},
  };
  checkCases(std::begin(cases), std::end(cases));
  // checkCases looks only at the error text, so one expression is walked again to check that no
  // file is left behind.
  Walk walk(inEquation("sum(v[i] for i in 1:3)"));
  EXPECT_FALSE(walk.wroteFile());
}

// The parser accepts up to ModelicaParser::kMaxNestingDepth nested expressions; the walker
// must write the deepest of them.
TEST(WalkerExpressions, NestingNearTheParserLimitIsWritten) {
  // Each row repeats open, then a single x, then close. An empty close suits the conditional
  // expression, which needs no closing text.
  struct Nesting {
    const char* open;
    const char* close;
    const char* element;  // the element each level adds, along first children
    int elementsPerLevel;
  };
  const Nesting nestings[] = {
      {"-(", ")", "sub", 1},
      {"f(", ")", "call", 1},
      {"if c then 1 else ", "", "if", 1},
  };
  // The depth must be one that the parser accepts for each of the three forms, otherwise the walk
  // gives nothing to count. Raise it only together with the parser's limit.
  const int depth = 990;
  for (const Nesting& nesting : nestings) {
    SCOPED_TRACE(nesting.open);
    std::string expression;
    for (int i = 0; i < depth; ++i) expression += nesting.open;
    expression += "x";
    for (int i = 0; i < depth; ++i) expression += nesting.close;
    Walk walk(inEquation(expression));
    ASSERT_EQ(walk.error(), "");
    // Count the levels by descending to the first child of that name at each step.
    const XmlNode* node = &walk.root().children.at(0).children.at(0).children.at(0)
                               .children.at(0).children.at(1);
    int levels = 0;
    // Signs nest directly, sub in sub, but a nested call sits below function_arguments and a
    // nested if below else. Both children and grandchildren are therefore searched, and a direct
    // child takes precedence. At the innermost level neither matches, next stays null and the loop
    // ends.
    while (node && node->name == nesting.element) {
      ++levels;
      const XmlNode* next = nullptr;
      for (const XmlNode& child : node->children) {
        if (child.name == nesting.element) next = &child;
        for (const XmlNode& grandchild : child.children) {
          if (!next && grandchild.name == nesting.element) next = &grandchild;
        }
      }
      node = next;
    }
    EXPECT_EQ(levels, depth * nesting.elementsPerLevel);
  }
}

// A long constructor is a long sibling list: it must be walked in a loop.
TEST(WalkerExpressions, LongConstructorIsWrittenWhole) {
  const int count = 200000;
  std::string expression = "{0";
  for (int i = 1; i < count; ++i) expression += ", " + std::to_string(i);
  expression += "}";
  Walk walk(inEquation(expression));
  ASSERT_EQ(walk.error(), "");
  // This is the path from the root to the right side, one step further: the array element's only
  // child here is function_arguments, which holds the numbers.
  const XmlNode& arguments = walk.root().children.at(0).children.at(0).children.at(0)
                                 .children.at(0).children.at(1).children.at(0);
  ASSERT_EQ(arguments.name, "function_arguments");
  ASSERT_EQ(arguments.children.size(), static_cast<std::size_t>(count));
  // The comparison relies on value being the last attribute, after scolumn and sline. The
  // constructor starts with 0, so its last number is count - 1, here 199999.
  EXPECT_EQ(arguments.children.back().attributes.back().second, std::to_string(count - 1));
}

// Arguments of a call hold positional arguments, then named ones, and nothing else; the
// parser never builds anything else, so the tree is made by hand.
TEST(WalkerExpressions, CallArgumentsOfAnotherKindFail) {
  MyAST* arguments =
      treeNode(FUNCTION_ARGUMENTS, "FUNCTION_ARGUMENTS", 0, 0,
               {treeNode(EXPRESSION_LIST, "EXPRESSION_LIST", 0, 0, {treeNode(IDENT, "u", 3, 7)}),
                treeNode(STRING, "s", 3, 10)});
  MyAST* call = treeNode(FUNCTION_CALL, "FUNCTION_CALL", 0, 0,
                                {treeNode(IDENT, "f", 3, 5), arguments});
  MyAST* equality = treeNode(EQUALS, "=", 3, 3, {treeNode(IDENT, "x", 3, 1), call});
  // A statement holds its form first and then a COMMENT node, which is present but childless when
  // the equation has no comment.
  MyAST* statement = treeNode(EQUATION_STATEMENT, "EQUATION_STATEMENT", 0, 0,
                                     {equality, treeNode(COMMENT, "COMMENT", 0, 0)});
  MyAST* definition = treeNode(
      CLASS_DEFINITION, "CLASS_DEFINITION", 0, 0,
      {treeNode(MODEL, "model", 1, 1), treeNode(IDENT, "M", 1, 7),
       treeNode(EQUATION, "equation", 2, 1, {statement})});
  // Passing a tree instead of text goes round the parser, so the node order built above has to
  // match what the walker expects everywhere except at the one wrong argument.
  Walk walk(treeNode(STORED_DEFINITION, "STORED_DEFINITION", 0, 0, {definition}));
  // The position is that of the string, 3:10. It shows that the positional list before it was
  // accepted and that the failure comes from the extra node, not from some other part of the
  // handmade tree.
  EXPECT_EQ(walk.error(), "NoViableAlternative 3:10");
  EXPECT_FALSE(walk.wroteFile());
}

}  // namespace
}  // namespace quillon::test
