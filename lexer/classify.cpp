// Classifying a text by running the lexer over it.
#include "classify.hpp"


#include <optional>
#include <string>
#include <vector>

#include "ModelicaLexer.hpp"

namespace quillon {

namespace {

// The types of the tokens that make up `text` when they cover it whole, with no blank,
// comment or byte order mark between or around them (which would leave bytes over);
// nothing when the lexer refuses the text or bytes are left over.
std::optional<std::vector<int>> tokenTypes(std::string_view text, Language language) {
  std::vector<int> types;
  std::size_t covered = 0;
  try {
    ModelicaLexer lexer(text, "", language);
    for (Token token = lexer.nextToken(); token.type != EOF_; token = lexer.nextToken()) {
      // A string's text is what stands between its quotes.
      covered += token.text.size() + (token.type == STRING ? 2 : 0);
      types.push_back(token.type);
    }
  } catch (const SyntaxError&) {
    return std::nullopt;
  }
  if (covered != text.size()) return std::nullopt;
  return types;
}

}  // namespace

bool readsAsToken(std::string_view text, int type, Language language) {
  std::optional<std::vector<int>> types = tokenTypes(text, language);
  return types && *types == std::vector<int>{type};
}

bool isStringBody(std::string_view text, Language language) {
  return readsAsToken("\"" + std::string(text) + "\"", STRING, language);
}

bool isIdentifier(std::string_view text, Language language) {
  if (!readsAsToken(text, IDENT, language)) return false;
  return text.front() == '\'' || text.find('.') == std::string_view::npos;
}

bool isDottedName(std::string_view text, Language language, bool leadingDot) {
  std::optional<std::vector<int>> types = tokenTypes(text, language);
  if (!types || types->empty()) return false;
  std::size_t at = leadingDot && types->front() == DOT ? 1 : 0;
  // IDENT { DOT IDENT }
  for (;; at += 2) {
    if (at == types->size() || (*types)[at] != IDENT) return false;
    if (at + 1 == types->size()) return true;
    if ((*types)[at + 1] != DOT) return false;
  }
}

}  // namespace quillon
