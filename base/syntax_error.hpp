// The one error type of lexer, parser and walker: a message at a place of a source.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace quillon {

/// A syntax error: what() is "FILE:LINE:COLUMN: message". Without a file it is
/// "line LINE:COLUMN: message", without a line "FILE: message".
class SyntaxError : public std::exception {
 public:
  /// What went wrong, for callers that react to it: a trial parse gives up an alternative
  /// on a parser error but never on a lexical one.
  enum class Kind {
    Lexical,              // the lexer found no token
    MismatchedToken,      // a token (or node) other than the one the rule expects
    NoViableAlternative,  // a token (or node) that no alternative of the rule begins with
    Other,                // a rule's own message
  };

  /// No line or column is -1; an empty file is no file.
  SyntaxError(Kind kind, std::string message, std::string file, int line, int column);

  const char* what() const noexcept override { return text_.c_str(); }
  Kind kind() const { return kind_; }
  const std::string& message() const { return message_; }
  const std::string& file() const { return file_; }
  int line() const { return line_; }
  int column() const { return column_; }

 private:
  Kind kind_;
  std::string message_;
  std::string file_;
  int line_;
  int column_;
  std::string text_;
};

/// A byte as messages name it: 'c' for a printable one, 0xHH for any other byte,
/// EOF for the end of input (-1).
std::string byteName(int c);

/// "expecting NAME, found 'TEXT'": a MismatchedToken error.
SyntaxError expectingError(std::string_view expected, std::string_view found, std::string file,
                           int line, int column);

/// "unexpected token: TEXT", or "unexpected end of file" `atEnd`: a NoViableAlternative error.
SyntaxError unexpectedTokenError(std::string_view found, bool atEnd, std::string file, int line,
                                 int column);

/// "unexpected char: C": a Lexical error.
SyntaxError unexpectedCharError(int found, std::string file, int line, int column);

/// "expecting 'C', found 'D'" about characters: a Lexical error.
SyntaxError mismatchedCharError(int found, int expected, std::string file, int line,
                                int column);

}  // namespace quillon
