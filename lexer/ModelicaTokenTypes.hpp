// Token types shared by the lexer, the parser and the tree walker, made from the token
// table (tokens.def), with their names and the reserved words of each language.
#pragma once

#include <string_view>

#include "language.hpp"

namespace quillon {

enum ModelicaTokenTypes {
  // Types no rule produces: none, the end of input, and no node (what the walker sees at
  // an empty position); number 2 is left free, as the vocabulary has always had it.
  INVALID_TYPE = 0,
  EOF_ = 1,
  NULL_TREE_LOOKAHEAD = 3,
#define QUILLON_TOKEN(name, text, reservedByDefault, reservedIn36) name,
#include "tokens.def"
#undef QUILLON_TOKEN
};

/// Number of token types the parser knows by default: 0 to UNQUALIFIED.
constexpr int kParserTokenCount = UNQUALIFIED + 1;
/// Number of all token types, those of the Modelica 3.6 mode included.
constexpr int kTokenCount = NULL_TREE_LOOKAHEAD + 1
#define QUILLON_TOKEN(name, text, reservedByDefault, reservedIn36) +1
#include "tokens.def"
#undef QUILLON_TOKEN
    ;

/// Names of all token types, indexed by type; a keyword's name is its text in double quotes.
/// The default parser's name table is the first kParserTokenCount entries.
extern const char* const kTokenNames[kTokenCount];

/// The name of a token type for messages; "<unknown>" for a number outside the vocabulary.
const char* tokenName(int type);

/// How a token type is always written ("end", ":=", "der"), or "" when it has no one
/// spelling (names, numbers, strings, the parser's node types).
std::string_view tokenText(int type);

/// Whether the token type is a reserved word in `language`.
bool isReservedWord(int type, Language language);

/// The type of `word` when it is a reserved word in `language`, otherwise IDENT.
int keywordOrIdent(std::string_view word, Language language);

}  // namespace quillon
