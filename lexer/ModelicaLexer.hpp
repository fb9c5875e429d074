// The Modelica lexer: turns the bytes of a source file into tokens with positions.
#pragma once

#include <string>
#include <string_view>

#include "ModelicaTokenTypes.hpp"
#include "language.hpp"

namespace quillon {

/// One token: its type, its text as a view into the source (a string without its
/// quotes, escapes as written), and the line and column of its first character.
struct Token {
  int type = EOF_;
  std::string_view text;
  int line = 0;
  int column = 0;
};

/// Reads the source byte by byte (no character set conversion) and delivers one token
/// per nextToken() call, skipping white space and comments. Columns count tab stops
/// every 8 columns. The source must outlive the lexer and every token it delivered.
///
/// An identifier may hold dots, so a.b.c is one token, but it may not end with one. In
/// Modelica 3.6 a dot is part of an identifier only between two parts that are
/// identifiers and no reserved words; any other dot is a token of its own (a. b, a.'q',
/// u.*v, a..b, a.0, end.x), identifiers may be quoted ('x y', quotes kept in the text),
/// ".+", ".-", ".*", "./" and ".^" are operators, a real number may be written "1." or
/// ".5", "boundary" and "results" are names, a carriage return alone is a line break in
/// strings and comments too, and a UTF-8 byte order mark at the start of the source is
/// skipped.
class ModelicaLexer {
 public:
  ModelicaLexer(std::string_view source, std::string fileName,
                Language language = Language::Subset);

  /// The next token; after the last one a token of type EOF_, again and again. An error
  /// leaves as the runtime's TokenStreamRecognitionException.
  Token nextToken();

  const std::string& getFilename() const { return fileName_; }

  /// The end of input as a character.
  static constexpr int EOF_CHAR = -1;

 private:
  /// Runs the token rule chosen by the next one or two characters. Returns the token's
  /// type, or 0 for text that is skipped.
  int scanToken();

  void whiteSpace();
  int identifier();
  int identifier36();
  /// A letter or "_", then letters, digits and "_".
  void namePart();
  /// Whether the letters, digits and "_" that begin i characters ahead are a reserved
  /// word of Modelica 3.6.
  bool reservedWordAhead(std::size_t i);
  /// A subset identifier whose last character is a dot: the error at that dot.
  [[noreturn]] void nameEndsWithDot(std::size_t start);
  int quotedIdentifier();
  /// A token that begins with a dot in Modelica 3.6: an element-wise operator, a real
  /// number such as ".5", or the dot itself.
  int dotToken();
  int number();
  void digits();
  void exponent();
  void stringLiteral();
  void stringPart();
  void blockComment();
  void lineComment();
  /// A line feed, or a carriage return and a line feed (in Modelica 3.6 also a carriage
  /// return alone), counted as one line break.
  void lineBreak();

  /// The character i places ahead (1 is the next), or EOF_CHAR.
  int LA(std::size_t i) const {
    std::size_t at = position_ + i - 1;
    return at < source_.size() ? static_cast<unsigned char>(source_[at]) : EOF_CHAR;
  }
  /// Moves past the next character, counting its columns (tab stops every 8).
  void consume() {
    if (source_[position_] == '\t') {
      column_ = ((column_ - 1) / kTabSize + 1) * kTabSize + 1;
    } else {
      ++column_;
    }
    ++position_;
  }
  /// Consumes the next character if it is `c`; otherwise throws the mismatch error.
  void match(int c);
  /// Matches the characters of `text` one by one.
  void match(const char* text);
  /// Consumes one character and counts a new line.
  void consumeNewline();

  /// Throws the no-viable-alternative error for the character at the current position.
  [[noreturn]] void noViableChar();

  static constexpr int kTabSize = 8;

  std::string_view source_;
  std::string fileName_;
  bool modelica36_ = false;
  std::size_t position_ = 0;
  int line_ = 1;
  int column_ = 1;
};

}  // namespace quillon
