// Syntax errors: how a place and a character are written in a message.
#include <gtest/gtest.h>

#include <string>

#include "syntax_error.hpp"

namespace quillon {
namespace {

// A line or column of -1 means unknown and drops out along with its colon. Without a file name the
// word "line" takes its place, so that the numbers still read as a position.
TEST(SyntaxError, PlaceIsFileLineColumnOrWhatThereIsOfIt) {
  struct Case {
    const char* file;
    int line, column;
    const char* expected;
  } cases[] = {
      {"input", 3, 7, "input:3:7: m"},
      {"", 3, 7, "line 3:7: m"},      // no file
      {"input", -1, -1, "input: m"},  // no position
      {"<AST>", -1, -1, "<AST>: m"},  // a walker error before any node with a position
      {"input", 3, -1, "input:3: m"},
  };
  for (const Case& c : cases) {
    // what() carries the place in front of the text, while message() stays the bare text in every
    // case.
    SyntaxError error(SyntaxError::Kind::Other, "m", c.file, c.line, c.column);
    EXPECT_STREQ(error.what(), c.expected);
    EXPECT_EQ(error.message(), "m");
  }
}

TEST(SyntaxError, CharactersArePrintableInQuotesOtherwiseHexOrEof) {
  // `c` is an int so that -1, the end of input, stays distinct from the byte 0xFF. The cases sit
  // on both sides of the printable range: 0x1F and space, '~' and 0x7F. Quote and backslash are
  // not escaped.
  struct Case {
    int c;
    const char* expected;
  } cases[] = {{'a', "'a'"}, {' ', "' '"},   {'~', "'~'"},   {'\'', "'''"}, {'\\', "'\\'"},
               {0, "0x00"},  {'\t', "0x09"}, {0x1F, "0x1F"}, {0x7F, "0x7F"}, {0xC3, "0xC3"},
               {0xFF, "0xFF"}, {-1, "EOF"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.c);
    EXPECT_EQ(byteName(c.c), c.expected);
  }
  // The five quotes are the three of byteName('\'') inside the message's own pair; EOF gets that
  // pair too.
  EXPECT_STREQ(mismatchedCharError(-1, '\'', "input", 1, 2).what(),
               "input:1:2: expecting ''''', found 'EOF'");
}

TEST(SyntaxError, BuildersGiveKindAndText) {
  // The expected text goes in unchanged, here with its own double quotes, whereas the found text
  // is put in single quotes.
  SyntaxError expecting = expectingError("\"end\"", "x", "input", 1, 2);
  EXPECT_EQ(expecting.kind(), SyntaxError::Kind::MismatchedToken);
  EXPECT_STREQ(expecting.what(), "input:1:2: expecting \"end\", found 'x'");
  SyntaxError token = unexpectedTokenError("x", false, "input", 1, 2);
  EXPECT_EQ(token.kind(), SyntaxError::Kind::NoViableAlternative);
  EXPECT_STREQ(token.what(), "input:1:2: unexpected token: x");
  EXPECT_STREQ(unexpectedTokenError("", true, "input", 4, 1).what(),
               "input:4:1: unexpected end of file");
  SyntaxError character = unexpectedCharError(0, "input", 1, 1);
  EXPECT_EQ(character.kind(), SyntaxError::Kind::Lexical);
  EXPECT_STREQ(character.what(), "input:1:1: unexpected char: 0x00");
}

}  // namespace
}  // namespace quillon
