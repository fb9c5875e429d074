// The Modelica lexer: turns the bytes of a source file into tokens with positions.
#pragma once

#include <cstddef>
#include <deque>
#include <istream>
#include <memory>
#include <string>
#include <string_view>

#include "ModelicaTokenTypes.hpp"
#include "language.hpp"
#include "syntax_error.hpp"

namespace quillon {

/// One token: its type, its text as a view into the source (a string without its
/// quotes, escapes as written), the line and column of its first character, and the
/// column of its last (a string's closing quote). The members are laid out so that the
/// last column takes no room of its own.
struct Token {
  int type = EOF_;
  int endColumn = 0;
  std::string_view text;
  int line = 0;
  int column = 0;

  /// The line of the last character: the first one's but for a string that holds line
  /// breaks, whose text is counted through.
  int endLine() const { return type == STRING ? line + lineBreaks(text) : line; }
  /// The number of line breaks in a string's text: line feeds, and carriage returns
  /// that no line feed follows.
  static int lineBreaks(std::string_view text);
};

/// Reads the source byte by byte (no character set conversion) and delivers one token
/// per nextToken() call, skipping white space and comments. Columns count tab stops
/// every 8 columns. A source given as text must outlive the lexer and every token it
/// delivered; a source read from a stream is held in blocks that the lexer keeps until
/// releaseTextBefore() lets them go.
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
  /// Reads the source from `input` in pieces as the tokens need them, so that an endless
  /// or huge stream fails at its first bad byte and memory holds only the text still in
  /// use. `blockSize` is the size of the pieces (small ones for tests).
  ModelicaLexer(std::istream& input, std::string fileName, Language language = Language::Subset,
                std::size_t blockSize = kBlockSize);

  /// The next token; after the last one a token of type EOF_, again and again. An error
  /// leaves as a SyntaxError of kind Lexical.
  Token nextToken() {
    Token token;
    readToken(token);
    return token;
  }
  /// The same, made in `token`: a token kept in the caller's storage is written where it
  /// stays, and not copied there through the stack.
  void readToken(Token& token);

  const std::string& getFilename() const { return fileName_; }

  /// Lets go of the text of a source read from a stream that lies before `text`, the text
  /// of the oldest token still in use (null when no token is): the tokens and nodes made
  /// from that text must no longer be used.
  void releaseTextBefore(const char* text);

  /// The end of input as a character.
  static constexpr int EOF_CHAR = -1;

 private:
  /// Runs the token rule chosen by the next one or two characters. Returns the token's
  /// type, or 0 for text that is skipped.
  int scanToken();
  Language language() const { return modelica36_ ? Language::Modelica36 : Language::Subset; }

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
  int LA(std::size_t i) {
    std::size_t at = position_ + i - 1;
    if (at - base_ >= source_.size() && !fill(at)) return EOF_CHAR;
    return static_cast<unsigned char>(source_[at - base_]);
  }
  /// The source text from offset `from` to `to`; `from` lies within the current token.
  std::string_view text(std::size_t from, std::size_t to) const {
    return source_.substr(from - base_, to - from);
  }
  /// Moves past the next character, counting its columns (tab stops every 8).
  void consume() {
    if (source_[position_ - base_] == '\t') {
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
  static constexpr std::size_t kBlockSize = 1 << 20;

  /// Reads from the stream until the character at offset `at` is in source_; false when
  /// the input ends before it.
  bool fill(std::size_t at);
  /// Starts a new block that begins with the text of the current token, so that a token
  /// is always one view.
  void startBlock();
  /// Skips a UTF-8 byte order mark at the start, which Modelica 3.6 allows.
  void skipByteOrderMark();

  /// A piece of a source read from a stream.
  struct Block {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
    bool delivered = false;  ///< whether a token's text lies in it
  };

  /// The text held: the whole source, or the current block of a stream.
  std::string_view source_;
  /// The offset of source_'s first character in the source.
  std::size_t base_ = 0;
  /// The stream the source is read from, or null when it was given as text.
  std::istream* input_ = nullptr;
  std::size_t blockSize_ = kBlockSize;
  /// The blocks still in use, oldest first; the last is source_'s.
  std::deque<Block> blocks_;
  std::string fileName_;
  bool modelica36_ = false;
  /// The offset in the source of the next character.
  std::size_t position_ = 0;
  /// The line and column of the next character. They are not side by side: a token
  /// copies both, and one load of the pair would wait until the last store to the column,
  /// made an instant before, has left the processor's store buffer.
  int line_ = 1;
  /// The offset in the source of the first character of the current token.
  std::size_t tokenStart_ = 0;
  int column_ = 1;
};

}  // namespace quillon
