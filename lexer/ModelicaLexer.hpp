// The Modelica lexer: turns the bytes of a source file into tokens with positions.
#pragma once

#include <antlr/CharScanner.hpp>

#include <istream>

#include "ModelicaTokenTypes.hpp"

namespace quillon {

/// Reads the source byte by byte (no character set conversion) and delivers one token
/// per nextToken() call, skipping white space and comments. Identifiers may hold dots,
/// so a.b.c is one token. Columns count tab stops every 8 columns.
class ModelicaLexer : public antlr::CharScanner {
 public:
  explicit ModelicaLexer(std::istream& input);

  /// The next token; after the last one a token of type EOF_, again and again.
  antlr::RefToken nextToken() override;

  bool getCaseSensitiveLiterals() const override { return true; }

 private:
  /// Runs the token rule chosen by the next one or two characters. Returns the token's
  /// type, or 0 for text that is skipped.
  int scanToken();

  void whiteSpace();
  int identifier();
  int number();
  void digits();
  void exponent();
  void stringLiteral();
  void stringPart();
  void blockComment();
  void lineComment();
  /// A line feed, or a carriage return and a line feed, counted as one line break.
  void lineBreak();

  /// Throws the no-viable-alternative error for the character at the current position.
  [[noreturn]] void noViableChar();
  /// Consumes one character and counts a new line.
  void consumeNewline();
};

}  // namespace quillon
