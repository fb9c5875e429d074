// The texts of syntax errors.
#include "syntax_error.hpp"

#include <cstdio>
#include <utility>

namespace quillon {

namespace {

// "FILE:LINE:COLUMN: ", "line LINE:COLUMN: " without a file, "FILE: " without a line.
std::string placeOf(const std::string& file, int line, int column) {
  std::string place = file.empty() ? "" : file + ":";
  if (line != -1) {
    if (file.empty()) place += "line ";
    place += std::to_string(line);
    if (column != -1) place += ":" + std::to_string(column);
    place += ":";
  }
  return place + " ";
}

}  // namespace

// text_ is built from the members, since the parameters have been moved from by then. This relies
// on the class declaring text_ after file_, line_, column_ and message_: members are initialised
// in declaration order, whatever the order written here.
SyntaxError::SyntaxError(Kind kind, std::string message, std::string file, int line,
                         int column)
    : kind_(kind),
      message_(std::move(message)),
      file_(std::move(file)),
      line_(line),
      column_(column),
      text_(placeOf(file_, line_, column_) + message_) {}

std::string byteName(int c) {
  // Tested before the mask below, which would turn -1 into 0xFF.
  if (c == -1) return "EOF";
  if (c >= ' ' && c <= '~') return std::string("'") + static_cast<char>(c) + "'";
  char hex[8];
  // The mask keeps the low eight bits, so a byte that came as a negative char still prints two
  // digits: -23 gives 0xE9. The four characters and the terminator fit in hex.
  std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned>(c) & 0xFFu);
  return hex;
}

SyntaxError expectingError(std::string_view expected, std::string_view found, std::string file,
                           int line, int column) {
  return SyntaxError(SyntaxError::Kind::MismatchedToken,
                     "expecting " + std::string(expected) + ", found '" + std::string(found) +
                         "'",
                     std::move(file), line, column);
}

SyntaxError unexpectedTokenError(std::string_view found, bool atEnd, std::string file, int line,
                                 int column) {
  // With atEnd set, found is not read, so its content does not matter then.
  return SyntaxError(SyntaxError::Kind::NoViableAlternative,
                     atEnd ? "unexpected end of file" : "unexpected token: " + std::string(found),
                     std::move(file), line, column);
}

SyntaxError unexpectedCharError(int found, std::string file, int line, int column) {
  return SyntaxError(SyntaxError::Kind::Lexical, "unexpected char: " + byteName(found),
                     std::move(file), line, column);
}

SyntaxError mismatchedCharError(int found, int expected, std::string file, int line,
                                int column) {
  return SyntaxError(SyntaxError::Kind::Lexical,
                     "expecting '" + byteName(expected) + "', found '" +
                         byteName(found) + "'",
                     std::move(file), line, column);
}

}  // namespace quillon
