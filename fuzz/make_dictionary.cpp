// Writes the fuzzing engine's dictionary (libFuzzer's -dict option) to standard output:
// the text of every word and operator of the token table, both languages, and the marks
// of comments, strings and the forms that only Modelica 3.6 reads.
#include <cctype>
#include <iostream>
#include <string>
#include <string_view>

#include "ModelicaTokenTypes.hpp"

namespace {

// `text` as a value of the dictionary: in double quotes, with quotes and backslashes
// escaped and bytes outside ASCII as \xNN.
std::string quoted(std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out = "\"";
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte > 0x7E) {
      out += std::string("\\x") + kHex[byte >> 4] + kHex[byte & 0xF];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string lowercase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

struct Mark {
  const char* name;
  const char* text;
};

// What the token table has no row for.
constexpr Mark kMarks[] = {
    {"block_comment_open", "/*"}, {"block_comment_close", "*/"}, {"line_comment", "//"},
    {"quote", "\""},              {"escaped_quote", "\\\""},     {"q_ident", "'q x'"},
    {"real_dot", "1."},           {"real_leading", ".5"},        {"bom", "\xEF\xBB\xBF"},
};

}  // namespace

int main() {
  std::cout << "# Tokens of Modelica as both languages read them, made from the token table.\n";
  for (int type = 0; type < quillon::kTokenCount; ++type) {
    std::string_view text = quillon::tokenText(type);
    if (text.empty()) continue;
    bool word = std::isalpha(static_cast<unsigned char>(text.front()));
    std::string name =
        word ? "kw_" + std::string(text) : "op_" + lowercase(quillon::tokenName(type));
    std::cout << name << "=" << quoted(text) << "\n";
  }
  for (const Mark& mark : kMarks) std::cout << mark.name << "=" << quoted(mark.text) << "\n";
  return 0;
}
