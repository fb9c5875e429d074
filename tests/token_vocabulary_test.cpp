// The token numbering shared by lexer, parser and walker, its name tables, and the
// reserved words the lexer recognises.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "ModelicaLexer.hpp"
#include "ModelicaParser.hpp"
#include "ModelicaTreeWalker.hpp"

namespace quillon {
namespace {

TEST(TokenVocabulary, NumbersAndNames) {
  struct Case {
    int type;
    int number;
    const char* name;
  };
  const Case cases[] = {
      {INVALID_TYPE, 0, "<0>"},       {EOF_, 1, "EOF"},
      {RESERVED_TYPE_2, 2, "<2>"},    {NULL_TREE_LOOKAHEAD, 3, "NULL_TREE_LOOKAHEAD"},
      {ALGORITHM, 4, "\"algorithm\""}, {EQUATION, 20, "\"equation\""},
      {ENCAPSULATED, 21, "\"encapsulated\""}, {UNSIGNED_REAL, 53, "\"unsigned_real\""},
      {WITHIN, 56, "\"within\""},     {LPAR, 57, "LPAR"},
      {POWER, 79, "POWER"},           {WS, 80, "WS"},
      {IDENT, 84, "IDENT"},           {UNSIGNED_INTEGER, 88, "UNSIGNED_INTEGER"},
      {STRING, 89, "STRING"},         {ESC, 92, "ESC"},
      {ALGORITHM_STATEMENT, 93, "ALGORITHM_STATEMENT"},
      {INITIAL_EQUATION, 105, "INITIAL_EQUATION"},
      {UNARY_MINUS, 119, "UNARY_MINUS"}, {UNQUALIFIED, 121, "UNQUALIFIED"},
      {INTERACTIVE_STMT, 122, "INTERACTIVE_STMT"},
      {CODE_INITIALALGORITHM, 132, "CODE_INITIALALGORITHM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.type, c.number);
    EXPECT_STREQ(kTokenNames[c.number], c.name);
  }
}

TEST(TokenVocabulary, ParserKnowsTypesUpToUnqualifiedAndTheWalkerAll) {
  NodeArena nodes;
  ModelicaLexer lexer("", "input");
  ModelicaParser parser(lexer, nodes);
  EXPECT_EQ(parser.getNumTokens(), 122);
  EXPECT_STREQ(parser.getTokenName(UNQUALIFIED), "UNQUALIFIED");
  ModelicaTreeWalker walker;
  EXPECT_EQ(walker.getNumTokens(), 153);
  EXPECT_STREQ(walker.getTokenName(CODE_INITIALALGORITHM), "CODE_INITIALALGORITHM");
  EXPECT_STREQ(walker.getTokenName(DER), "DER");
}

// Every keyword type's name, without its quotes, lexes as exactly that type: the
// reserved-word table and the numbering agree.
TEST(TokenVocabulary, EveryReservedWordLexesAsItsOwnType) {
  for (int type = ALGORITHM; type <= WITHIN; ++type) {
    std::string name = kTokenNames[type];
    std::string word = name.substr(1, name.size() - 2);
    SCOPED_TRACE(word);
    ModelicaLexer lexer(word, "input");
    Token token = lexer.nextToken();
    EXPECT_EQ(token.type, type);
    EXPECT_EQ(token.text, word);
  }
}

}  // namespace
}  // namespace quillon
