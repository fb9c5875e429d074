// Lexer: token types, texts and positions, reserved words, and the errors of each rule.
#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "ModelicaLexer.hpp"

namespace quillon {
namespace {

struct Lexed {
  int type;
  std::string text;
  int line;
  int column;
};

bool operator==(const Lexed& a, const Lexed& b) {
  return a.type == b.type && a.text == b.text && a.line == b.line && a.column == b.column;
}

std::ostream& operator<<(std::ostream& out, const Lexed& t) {
  return out << tokenName(t.type) << " '" << t.text << "' " << t.line << ":" << t.column;
}

// Every token up to and including the end-of-input token.
std::vector<Lexed> lex(const std::string& source, Language language = Language::Subset) {
  ModelicaLexer lexer(source, "input", language);
  std::vector<Lexed> tokens;
  for (;;) {
    Token token = lexer.nextToken();
    tokens.push_back({token.type, std::string(token.text), token.line, token.column});
    if (token.type == EOF_) return tokens;
  }
}

// Every token of a source read from a stream in blocks of `blockSize` bytes. With
// `release`, the text before each token is let go as soon as the token is read, so each
// text is copied before the next token is read.
std::vector<Lexed> lexStream(const std::string& source, std::size_t blockSize, bool release,
                             Language language = Language::Subset) {
  std::istringstream input(source);
  ModelicaLexer lexer(input, "input", language, blockSize);
  std::vector<Token> held;
  std::vector<Lexed> tokens;
  for (;;) {
    Token token = lexer.nextToken();
    if (release) lexer.releaseTextBefore(token.text.data());
    held.push_back(token);
    tokens.push_back({token.type, std::string(token.text), token.line, token.column});
    if (token.type == EOF_) break;
  }
  if (release) return tokens;
  // Without release every view stays valid to the end.
  for (std::size_t i = 0; i < held.size(); ++i) tokens[i].text = std::string(held[i].text);
  return tokens;
}

// The lexer's error as its message text, or "ok".
std::string lexError(const std::string& source, Language language = Language::Subset) {
  try {
    lex(source, language);
  } catch (const SyntaxError& e) {
    EXPECT_EQ(e.kind(), SyntaxError::Kind::Lexical) << e.what();
    return e.what();
  }
  return "ok";
}

TEST(Lexer, EmptyInputGivesEndOfInputAtLineOneColumnOne) {
  std::vector<Lexed> tokens = lex("");
  ASSERT_EQ(tokens.size(), 1u);
  EXPECT_EQ(tokens[0].type, EOF_);
  EXPECT_EQ(tokens[0].line, 1);
  EXPECT_EQ(tokens[0].column, 1);
}

TEST(Lexer, KeepsReturningEndOfInput) {
  ModelicaLexer lexer("x", "input");
  EXPECT_EQ(lexer.nextToken().type, IDENT);
  EXPECT_EQ(lexer.nextToken().type, EOF_);
  EXPECT_EQ(lexer.nextToken().type, EOF_);
}

TEST(Lexer, TokensWithTextsAndPositions) {
  struct Case {
    const char* source;
    std::vector<Lexed> tokens;  // without the end-of-input token
  };
  const Case cases[] = {
      {"x:=y", {{IDENT, "x", 1, 1}, {ASSIGN, ":=", 1, 2}, {IDENT, "y", 1, 4}}},
      {"a<>b", {{IDENT, "a", 1, 1}, {LESSGT, "<>", 1, 2}, {IDENT, "b", 1, 4}}},
      {"a=b", {{IDENT, "a", 1, 1}, {EQUALS, "=", 1, 2}, {IDENT, "b", 1, 3}}},
      {"a==b", {{IDENT, "a", 1, 1}, {EQEQ, "==", 1, 2}, {IDENT, "b", 1, 4}}},
      {"a<=b>=c<d>e", {{IDENT, "a", 1, 1}, {LESSEQ, "<=", 1, 2}, {IDENT, "b", 1, 4},
                       {GREATEREQ, ">=", 1, 5}, {IDENT, "c", 1, 7}, {LESS, "<", 1, 8},
                       {IDENT, "d", 1, 9}, {GREATER, ">", 1, 10}, {IDENT, "e", 1, 11}}},
      {"a:b", {{IDENT, "a", 1, 1}, {COLON, ":", 1, 2}, {IDENT, "b", 1, 3}}},
      {"a/b", {{IDENT, "a", 1, 1}, {SLASH, "/", 1, 2}, {IDENT, "b", 1, 3}}},
      {"a/*c*/b", {{IDENT, "a", 1, 1}, {IDENT, "b", 1, 7}}},
      {"a/**/b", {{IDENT, "a", 1, 1}, {IDENT, "b", 1, 6}}},
      {"a/* x * y **/b", {{IDENT, "a", 1, 1}, {IDENT, "b", 1, 14}}},
      {"a//c\nb", {{IDENT, "a", 1, 1}, {IDENT, "b", 2, 1}}},
      {"()[]{}*+,-.;^", {{LPAR, "(", 1, 1}, {RPAR, ")", 1, 2}, {LBRACK, "[", 1, 3},
                         {RBRACK, "]", 1, 4}, {LBRACE, "{", 1, 5}, {RBRACE, "}", 1, 6},
                         {STAR, "*", 1, 7}, {PLUS, "+", 1, 8}, {COMMA, ",", 1, 9},
                         {MINUS, "-", 1, 10}, {DOT, ".", 1, 11}, {SEMICOLON, ";", 1, 12},
                         {POWER, "^", 1, 13}}},
      // Numbers: the text as written; a fraction or an exponent makes a real.
      {"3 3.14 3.0e10 2E-5 7e+2", {{UNSIGNED_INTEGER, "3", 1, 1}, {UNSIGNED_REAL, "3.14", 1, 3},
                                   {UNSIGNED_REAL, "3.0e10", 1, 8}, {UNSIGNED_REAL, "2E-5", 1, 15},
                                   {UNSIGNED_REAL, "7e+2", 1, 20}}},
      {".5", {{DOT, ".", 1, 1}, {UNSIGNED_INTEGER, "5", 1, 2}}},
      // Identifiers take dots, but may not end with one (see the errors).
      {"a.b.c", {{IDENT, "a.b.c", 1, 1}}},
      {"_a1.b_2", {{IDENT, "_a1.b_2", 1, 1}}},
      {"a[1].b", {{IDENT, "a", 1, 1}, {LBRACK, "[", 1, 2}, {UNSIGNED_INTEGER, "1", 1, 3},
                  {RBRACK, "]", 1, 4}, {DOT, ".", 1, 5}, {IDENT, "b", 1, 6}}},
      // Strings lose their quotes and keep escapes as written.
      {"\"a\\\"b\"", {{STRING, "a\\\"b", 1, 1}}},
      {"\"\"", {{STRING, "", 1, 1}}},
      {"\"\\'\\?\\\\\\a\\b\\f\\n\\r\\t\\v\"", {{STRING, "\\'\\?\\\\\\a\\b\\f\\n\\r\\t\\v", 1, 1}}},
      {"\"tab\there\"", {{STRING, "tab\there", 1, 1}}},
      {"\"caf\xe9\"", {{STRING, "caf\xe9", 1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    std::vector<Lexed> expected = c.tokens;
    std::vector<Lexed> actual = lex(c.source);
    ASSERT_FALSE(actual.empty());
    actual.pop_back();
    EXPECT_EQ(actual, expected);
  }
}

TEST(Lexer, ReservedWordsAreCaseSensitiveWholeWords) {
  struct Case {
    const char* source;
    int type;
  };
  const Case cases[] = {
      {"model", MODEL},           {"Model", IDENT},           {"MODEL", IDENT},
      {"model.x", IDENT},         {"end", END},               {"End", IDENT},
      {"end.x", IDENT},           {"algorithm", ALGORITHM},   {"within", WITHIN},
      {"encapsulated", ENCAPSULATED}, {"equation", EQUATION}, {"boundary", BOUNDARY},
      {"results", RESULTS},       {"unsigned_real", UNSIGNED_REAL}, {"models", IDENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    std::vector<Lexed> tokens = lex(c.source);
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[0].type, c.type);
    EXPECT_EQ(tokens[0].text, c.source);
  }
}

struct PositionCase {
  const char* source;  // ends in the token x
  int line;
  int column;
};

void expectPositionsOfX(std::initializer_list<PositionCase> cases) {
  for (const PositionCase& c : cases) {
    SCOPED_TRACE(c.source);
    std::vector<Lexed> tokens = lex(c.source);
    ASSERT_GE(tokens.size(), 2u);
    const Lexed& x = tokens[tokens.size() - 2];
    EXPECT_EQ(x.text, "x");
    EXPECT_EQ(x.line, c.line);
    EXPECT_EQ(x.column, c.column);
  }
}

TEST(Lexer, ColumnsCountTabStopsOfEight) {
  expectPositionsOfX({
      {"\tx", 1, 9},        {" \tx", 1, 9},        {"         x", 1, 10},
      {"1234567\tx", 1, 9}, {"12345678\tx", 1, 17}, {"\t\tx", 1, 17},
  });
}

TEST(Lexer, LineBreaks) {
  expectPositionsOfX({
      {"a\nx", 2, 1},           // line feed
      {"a\r\nx", 2, 1},         // CR LF is one break
      {"a\rx", 2, 1},           // a lone CR breaks the line too
      {"a\r\n\r\nx", 3, 1},
      {"a\n\r\nx", 3, 1},
      {"\"one\ntwo\" x", 2, 6},  // a string spanning two lines
      {"\"one\r\ntwo\" x", 2, 6},
      {"/* one\n two */ x", 2, 9},
      {"/* one\r\n two */ x", 2, 9},
      {"// c\r\n x", 2, 2},
  });
}

TEST(Lexer, EndOfInputIsPositionedWhereTheInputEnds) {
  std::vector<Lexed> tokens = lex("ab\n  ");
  ASSERT_EQ(tokens.size(), 2u);
  EXPECT_EQ(tokens[1].type, EOF_);
  EXPECT_EQ(tokens[1].line, 2);
  EXPECT_EQ(tokens[1].column, 3);
}

TEST(Lexer, ErrorsNameFileLineColumnAndCharacter) {
  struct Case {
    std::string source;
    std::string message;
  };
  const Case cases[] = {
      {"a $", "input:1:3: unexpected char: '$'"},
      {"x\n  !", "input:2:3: unexpected char: '!'"},
      {"3. ", "input:1:3: unexpected char: ' '"},   // no digit after the dot
      {"1.e5", "input:1:3: unexpected char: 'e'"},
      {"3end", "input:1:3: unexpected char: 'n'"},  // exponent without digits
      {"2e+", "input:1:4: unexpected char: EOF"},
      {"\"a\\qb\"", "input:1:4: unexpected char: 'q'"},
      {"\"a\rb\"", "input:1:4: expecting '0x0A', found ''b''"},
      {"\"open", "input:1:6: expecting ''\"'', found 'EOF'"},
      {"/* open", "input:1:8: expecting ''*'', found 'EOF'"},
      {"/* open *", "input:1:10: expecting ''/'', found 'EOF'"},
      {"/* a\rb */", "input:1:6: expecting '0x0A', found ''b''"},
      {std::string("a\0b", 3), "input:1:2: unexpected char: 0x00"},
      {std::string("// \0", 4), "input:1:4: unexpected char: 0x00"},
      {std::string("\"\0\"", 3), "input:1:2: expecting ''\"'', found '0x00'"},
      {"\x7f", "input:1:1: unexpected char: 0x7F"},
      {"\xe9", "input:1:1: unexpected char: 0xE9"},
      {"\f", "input:1:1: unexpected char: 0x0C"},
      {"'a'", "input:1:1: unexpected char: '''"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(lexError(c.source), c.message);
  }
}

// A name that ends with a dot is an error at that dot: what follows it is an operator,
// an import or a blank of Modelica 3.6, which the message names with the option.
TEST(Lexer, NameEndingWithADotIsAnErrorAtTheDot) {
  struct Case {
    std::string source;
    std::string message;
  };
  const std::string mode = ", read with --modelica=3.6";
  const Case cases[] = {
      {"y = u.*v", "input:1:6: the name \"u.\" ends with a dot: \".*\" is element-wise "
                   "multiplication (or, after an import name, all of its names)" + mode},
      {"a.b.+c", "input:1:4: the name \"a.b.\" ends with a dot: \".+\" is element-wise addition" +
                     mode},
      {"u.-v", "input:1:2: the name \"u.\" ends with a dot: \".-\" is element-wise subtraction" +
                   mode},
      {"u./v", "input:1:2: the name \"u.\" ends with a dot: \"./\" is element-wise division" + mode},
      {"\tu.^2", "input:1:10: the name \"u.\" ends with a dot: \".^\" is element-wise power" + mode},
      {"A.{b}", "input:1:2: the name \"A.\" ends with a dot: \"{\" after it begins an import of "
                "several names" + mode},
      {"x. y", "input:1:2: the name \"x.\" ends with a dot: a blank, line break or comment after "
               "the dot of a name is read with --modelica=3.6"},
      {"x.\r\ny", "input:1:2: the name \"x.\" ends with a dot: a blank, line break or comment "
                  "after the dot of a name is read with --modelica=3.6"},
      {"x./*c*/y", "input:1:2: the name \"x.\" ends with a dot: \"./\" is element-wise division" +
                       mode},
      {"x.", "input:1:2: the name \"x.\" ends with a dot"},
      {"x.)", "input:1:2: the name \"x.\" ends with a dot"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(lexError(c.source), c.message);
  }
}

// Modelica 3.6: dots are tokens of their own, identifiers may be quoted, the element-wise
// operators and the real numbers "1." and ".5" exist, "boundary" and "results" are names,
// and a carriage return alone is a line break in strings and comments too.
TEST(Lexer, Modelica36Tokens) {
  struct Case {
    std::string source;
    std::vector<Lexed> tokens;  // without the end-of-input token
  };
  const Case cases[] = {
      // A dot between two identifiers that are no reserved words stays in the identifier,
      // as by default; any other dot is a token, as the language reads it.
      {"a.b.c a_1._b2", {{IDENT, "a.b.c", 1, 1}, {IDENT, "a_1._b2", 1, 7}}},
      {"a..b", {{IDENT, "a", 1, 1}, {DOT, ".", 1, 2}, {DOT, ".", 1, 3}, {IDENT, "b", 1, 4}}},
      {"a.0 x.5e3", {{IDENT, "a", 1, 1}, {UNSIGNED_REAL, ".0", 1, 2}, {IDENT, "x", 1, 5},
                     {UNSIGNED_REAL, ".5e3", 1, 6}}},
      {"a.b.5c", {{IDENT, "a.b", 1, 1}, {UNSIGNED_REAL, ".5", 1, 4}, {IDENT, "c", 1, 6}}},
      {"end.x", {{END, "end", 1, 1}, {DOT, ".", 1, 4}, {IDENT, "x", 1, 5}}},
      {"extends.A.B", {{EXTENDS, "extends", 1, 1}, {DOT, ".", 1, 8}, {IDENT, "A.B", 1, 9}}},
      {"a.end.b", {{IDENT, "a", 1, 1}, {DOT, ".", 1, 2}, {END, "end", 1, 3}, {DOT, ".", 1, 6},
                   {IDENT, "b", 1, 7}}},
      {"a.ends.b enumerations", {{IDENT, "a.ends.b", 1, 1}, {IDENT, "enumerations", 1, 10}}},
      {"results.boundary", {{IDENT, "results.boundary", 1, 1}}},
      {"a. /* c */ b", {{IDENT, "a", 1, 1}, {DOT, ".", 1, 2}, {IDENT, "b", 1, 12}}},
      {"a.\n b", {{IDENT, "a", 1, 1}, {DOT, ".", 1, 2}, {IDENT, "b", 2, 2}}},
      {"a[1].b", {{IDENT, "a", 1, 1}, {LBRACK, "[", 1, 2}, {UNSIGNED_INTEGER, "1", 1, 3},
                  {RBRACK, "]", 1, 4}, {DOT, ".", 1, 5}, {IDENT, "b", 1, 6}}},
      {".a", {{DOT, ".", 1, 1}, {IDENT, "a", 1, 2}}},
      {"'x y'", {{IDENT, "'x y'", 1, 1}}},
      {"'\\'' 'a\"b' '+'", {{IDENT, "'\\''", 1, 1}, {IDENT, "'a\"b'", 1, 6}, {IDENT, "'+'", 1, 12}}},
      {"a.'b'", {{IDENT, "a", 1, 1}, {DOT, ".", 1, 2}, {IDENT, "'b'", 1, 3}}},
      {"u.*v", {{IDENT, "u", 1, 1}, {DOTSTAR, ".*", 1, 2}, {IDENT, "v", 1, 4}}},
      {".+ .- ./ .^", {{DOTPLUS, ".+", 1, 1}, {DOTMINUS, ".-", 1, 4}, {DOTSLASH, "./", 1, 7},
                       {DOTPOWER, ".^", 1, 10}}},
      {"1. 1.e-3 .5 .5E2 2.5",
       {{UNSIGNED_REAL, "1.", 1, 1}, {UNSIGNED_REAL, "1.e-3", 1, 4}, {UNSIGNED_REAL, ".5", 1, 10},
        {UNSIGNED_REAL, ".5E2", 1, 13}, {UNSIGNED_REAL, "2.5", 1, 18}}},
      // The longest token wins: "2." and then "*", as the language has it.
      {"2.*x", {{UNSIGNED_REAL, "2.", 1, 1}, {STAR, "*", 1, 3}, {IDENT, "x", 1, 4}}},
      {"boundary results", {{IDENT, "boundary", 1, 1}, {IDENT, "results", 1, 10}}},
      {"operator stream der", {{IDENT, "operator", 1, 1}, {IDENT, "stream", 1, 10},
                               {IDENT, "der", 1, 17}}},
      // A byte order mark at the start is skipped, and columns count from after it.
      {"\xEF\xBB\xBFmodel", {{MODEL, "model", 1, 1}}},
      // The next line begins after a carriage return alone, as after one between tokens;
      // a carriage return and a line feed are one line break.
      {"\"a\rb\"\tx", {{STRING, "a\rb", 1, 1}, {IDENT, "x", 2, 9}}},
      {"/* a\r\r b */ x\ry", {{IDENT, "x", 3, 7}, {IDENT, "y", 4, 1}}},
      {"\"a\r\nb\r\n\rc\" x", {{STRING, "a\r\nb\r\n\rc", 1, 1}, {IDENT, "x", 4, 4}}},
      {"\"\n\r\" x", {{STRING, "\n\r", 1, 1}, {IDENT, "x", 3, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    std::vector<Lexed> tokens = lex(c.source, Language::Modelica36);
    tokens.pop_back();
    EXPECT_EQ(tokens, c.tokens);
  }
  // The subset keeps its reading of these.
  EXPECT_EQ(lex("boundary")[0].type, BOUNDARY);
  EXPECT_EQ(lexError("\xEF\xBB\xBFmodel"), "input:1:1: unexpected char: 0xEF");
}

TEST(Lexer, Modelica36Errors) {
  struct Case {
    std::string source;
    std::string message;
  };
  const Case cases[] = {
      {"'a\tb'", "input:1:3: expecting ''''', found '0x09'"},
      {"'open", "input:1:6: expecting ''''', found 'EOF'"},
      {"'a\\qb'", "input:1:4: unexpected char: 'q'"},
      {"'caf\xe9'", "input:1:5: expecting ''''', found '0xE9'"},
      {"1.e", "input:1:4: unexpected char: EOF"},
      {"a \xEF\xBB\xBF", "input:1:3: unexpected char: 0xEF"},  // only at the very start
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(lexError(c.source, Language::Modelica36), c.message);
  }
}

TEST(Lexer, StreamInPiecesGivesTheTokensOfTheWholeText) {
  const char* const sources[] = {
      "within A.B;\nmodel M \"a \\\"quoted\\\" text\"\r\n  Real x(start = 1.5e-3);\n"
      "  /* a comment\n over lines */ // and one more\nequation\n\tx = -2 * y <= 3;\nend M;",
      "x",
      "",
      "a.b.c",
  };
  for (const char* source : sources) {
    for (Language language : {Language::Subset, Language::Modelica36}) {
      std::vector<Lexed> whole = lex(source, language);
      for (std::size_t blockSize : {1, 2, 3, 5, 8, 64}) {
        SCOPED_TRACE(std::string(source) + " in blocks of " + std::to_string(blockSize));
        EXPECT_EQ(lexStream(source, blockSize, false, language), whole);
        EXPECT_EQ(lexStream(source, blockSize, true, language), whole);
      }
    }
  }
  // The mode's decisions that look ahead past a dot, and lone carriage returns.
  const std::string modelica36 =
      "a..b a.0 x.5e3 end.x extends.A.B a.end.b p.ends.q \"a\rb\" /* \r */ encapsulated.z";
  std::vector<Lexed> whole = lex(modelica36, Language::Modelica36);
  for (std::size_t blockSize : {1, 2, 3, 5, 8, 64}) {
    SCOPED_TRACE("Modelica 3.6 in blocks of " + std::to_string(blockSize));
    EXPECT_EQ(lexStream(modelica36, blockSize, false, Language::Modelica36), whole);
    EXPECT_EQ(lexStream(modelica36, blockSize, true, Language::Modelica36), whole);
  }
  // A byte order mark is skipped in the mode however the stream is cut.
  EXPECT_EQ(lexStream("\xEF\xBB\xBFx", 1, true, Language::Modelica36),
            lex("\xEF\xBB\xBFx", Language::Modelica36));
}

TEST(Lexer, StreamStopsAtTheFirstBadByte) {
  // An endless stream of NUL bytes: the error comes with the first block.
  struct Zeros : std::streambuf {
    char zeros[4096] = {};
    int_type underflow() override {
      setg(zeros, zeros, zeros + sizeof zeros);
      return 0;
    }
  } zeros;
  std::istream input(&zeros);
  ModelicaLexer lexer(input, "input");
  try {
    lexer.nextToken();
    ADD_FAILURE() << "no error";
  } catch (const SyntaxError& e) {
    EXPECT_STREQ(e.what(), "input:1:1: unexpected char: 0x00");
  }
}

}  // namespace
}  // namespace quillon
