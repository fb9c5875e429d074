// A fixed set of token types, for the decisions of the parser.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "ModelicaTokenTypes.hpp"

namespace quillon {

/// A set of token types from 0 to kTokenCount - 1, built at compile time.
class TokenSet {
 public:
  constexpr TokenSet(std::initializer_list<int> types) {
    for (int type : types) bits_[type / 64] |= std::uint64_t{1} << (type % 64);
  }

  constexpr bool contains(int type) const {
    return type >= 0 && type < kTokenCount &&
           (bits_[type / 64] >> (type % 64) & 1) != 0;
  }

  /// The union of two sets.
  constexpr TokenSet operator|(const TokenSet& other) const {
    TokenSet both{};
    for (int i = 0; i < kWords; ++i) both.bits_[i] = bits_[i] | other.bits_[i];
    return both;
  }

 private:
  static constexpr int kWords = (kTokenCount + 63) / 64;
  std::uint64_t bits_[kWords] = {};
};

// Sets that several grammar areas decide on.

/// The class kinds: "class", "model", "record", "block", "connector", "type", "package",
/// "function".
constexpr TokenSet kClassKinds{CLASS, MODEL, RECORD, BLOCK, CONNECTOR, TYPE, PACKAGE, FUNCTION};
/// Tokens that begin a class definition.
constexpr TokenSet kClassDefinitionStart = kClassKinds | TokenSet{ENCAPSULATED, PARTIAL};
/// Tokens that begin a component clause.
constexpr TokenSet kComponentClauseStart{CONSTANT, DISCRETE, FLOW, INPUT, OUTPUT, PARAMETER,
                                         IDENT};
/// Tokens that begin a relation.
constexpr TokenSet kRelationStart{END,  FALSE, INITIAL, TRUE,   UNSIGNED_REAL,    LPAR,  LBRACK,
                                  LBRACE, PLUS, MINUS, IDENT, UNSIGNED_INTEGER, STRING};
/// Tokens that begin a simple expression.
constexpr TokenSet kSimpleExpressionStart = kRelationStart | TokenSet{NOT};
/// Tokens that begin an expression.
constexpr TokenSet kExpressionStart = kSimpleExpressionStart | TokenSet{IF};

}  // namespace quillon
