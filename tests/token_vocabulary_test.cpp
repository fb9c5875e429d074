// The token table as the other floors see it: the names that messages give each type, the
// words each language reserves, and the types the parser and the walker know.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "ModelicaLexer.hpp"
#include "ModelicaParser.hpp"
#include "ModelicaTreeWalker.hpp"

namespace quillon {
namespace {

const Language kLanguages[] = {Language::Subset, Language::Modelica36};

// The types of the tokens of `text`.
std::vector<int> typesOf(const std::string& text, Language language) {
  ModelicaLexer lexer(text, "input", language);
  std::vector<int> types;
  for (Token token = lexer.nextToken(); token.type != EOF_; token = lexer.nextToken())
    types.push_back(token.type);
  return types;
}

TEST(TokenVocabulary, NamesInMessages) {
  struct Case {
    int type;
    const char* name;
  };
  const Case cases[] = {
      {INVALID_TYPE, "<0>"},
      {EOF_, "EOF"},
      {2, "<2>"},
      {NULL_TREE_LOOKAHEAD, "NULL_TREE_LOOKAHEAD"},
      {ALGORITHM, "\"algorithm\""},
      {ENCAPSULATED, "\"encapsulated\""},
      {BOUNDARY, "\"boundary\""},
      {UNSIGNED_REAL, "\"unsigned_real\""},
      {WITHIN, "\"within\""},
      {LPAR, "LPAR"},
      {POWER, "POWER"},
      {IDENT, "IDENT"},
      {UNSIGNED_INTEGER, "UNSIGNED_INTEGER"},
      {STRING, "STRING"},
      {ALGORITHM_STATEMENT, "ALGORITHM_STATEMENT"},
      {INITIAL_EQUATION, "INITIAL_EQUATION"},
      {UNQUALIFIED, "UNQUALIFIED"},
      {DOTPLUS, "DOTPLUS"},
      {CONSTRAINEDBY, "CONSTRAINEDBY"},
      {DER, "DER"},
      {-1, "<unknown>"},
      {kTokenCount, "<unknown>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_STREQ(tokenName(c.type), c.name);
  }
}

TEST(TokenVocabulary, EveryTypeHasANameOfItsOwn) {
  std::set<std::string> names;
  for (int type = 0; type < kTokenCount; ++type) {
    SCOPED_TRACE(type);
    EXPECT_TRUE(names.insert(tokenName(type)).second) << tokenName(type);
  }
}

// A word is reserved exactly where the table says so; elsewhere it is read as a name.
TEST(TokenVocabulary, ReservedWordsPerLanguage) {
  struct Case {
    const char* word;
    int byDefault;
    int in36;
  };
  const Case cases[] = {
      {"end", END, END},
      {"initial", INITIAL, INITIAL},
      {"unsigned_real", UNSIGNED_REAL, UNSIGNED_REAL},
      {"boundary", BOUNDARY, IDENT},
      {"results", RESULTS, IDENT},
      {"der", IDENT, IDENT},
      {"constrainedby", IDENT, IDENT},
      {"operator", IDENT, IDENT},
      {"End", IDENT, IDENT},
      {"ends", IDENT, IDENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(typesOf(c.word, Language::Subset), std::vector<int>{c.byDefault});
    EXPECT_EQ(typesOf(c.word, Language::Modelica36), std::vector<int>{c.in36});
  }
  for (int type = 0; type < kTokenCount; ++type) {
    std::string text(tokenText(type));
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) continue;
    for (Language language : kLanguages) {
      SCOPED_TRACE(text + (language == Language::Modelica36 ? " in 3.6" : " by default"));
      int read = isReservedWord(type, language) ? type : IDENT;
      EXPECT_EQ(typesOf(text, language), std::vector<int>{read});
      EXPECT_EQ(keywordOrIdent(text, language), read);
    }
  }
}

// Every operator's text is read as its own type, in Modelica 3.6 the element-wise ones too.
TEST(TokenVocabulary, OperatorsAreReadAsTheirTypes) {
  for (int type = 0; type < kTokenCount; ++type) {
    std::string text(tokenText(type));
    if (text.empty() || std::isalpha(static_cast<unsigned char>(text[0]))) continue;
    SCOPED_TRACE(text);
    EXPECT_EQ(typesOf(text, Language::Modelica36), std::vector<int>{type});
    if (type < kParserTokenCount) {
      EXPECT_EQ(typesOf(text, Language::Subset), std::vector<int>{type});
    }
  }
}

// The default parser names only its own types; the lexer of the default language produces
// no other, so that no message of the default shows a number in place of a name.
TEST(TokenVocabulary, ParserKnowsTheDefaultTypesAndTheWalkerAll) {
  NodeArena nodes;
  ModelicaLexer lexer("", "input");
  ModelicaParser parser(lexer, nodes);
  EXPECT_EQ(parser.getNumTokens(), kParserTokenCount);
  EXPECT_STREQ(parser.getTokenName(UNQUALIFIED), "UNQUALIFIED");
  EXPECT_STREQ(parser.getTokenName(DOTPLUS), "<unknown>");
  ModelicaParser parser36(lexer, nodes, Language::Modelica36);
  EXPECT_EQ(parser36.getNumTokens(), kTokenCount);
  EXPECT_STREQ(parser36.getTokenName(DOTPLUS), "DOTPLUS");
  ModelicaTreeWalker walker;
  EXPECT_EQ(walker.getNumTokens(), kTokenCount);
  EXPECT_STREQ(walker.getTokenName(DER), "DER");

  std::string everyText = "x 1 1.5 \"s\"";
  for (int type = 0; type < kTokenCount; ++type) everyText += " " + std::string(tokenText(type));
  for (int type : typesOf(everyText, Language::Subset)) {
    SCOPED_TRACE(tokenName(type));
    EXPECT_LT(type, kParserTokenCount);
  }
}

}  // namespace
}  // namespace quillon
