// The token sets whose members differ between the subset and Modelica 3.6, gathered so
// that a parser chooses them once, for the language it reads.
#pragma once

#include "ModelicaTokenTypes.hpp"
#include "language.hpp"
#include "token_set.hpp"

namespace quillon {

// The subset's sets.

/// Tokens that begin an element or an annotation of an element list. "redeclare" is not
/// among them, so a redeclaration written as an element ends the list.
constexpr TokenSet kElementListStart =
    kClassDefinitionStart | kComponentClauseStart |
    TokenSet{ANNOTATION, EXTENDS, FINAL, IMPORT, INNER, OUTER, REPLACEABLE};
/// Tokens that begin an argument of a class modification.
constexpr TokenSet kArgumentStart{EACH, FINAL, REDECLARE, IDENT};
/// Tokens that begin an equation.
constexpr TokenSet kEquationStart{CONNECT, END,    FALSE,  FOR,   IF,    INITIAL,
                                  NOT,     TRUE,   WHEN,   UNSIGNED_REAL, LPAR,
                                  LBRACK,  LBRACE, PLUS,   MINUS, IDENT, UNSIGNED_INTEGER,
                                  STRING};
/// Tokens that begin an algorithm statement.
constexpr TokenSet kStatementStart{FOR, IF, WHEN, WHILE, LPAR, IDENT};

// What Modelica 3.6 adds to them.

/// In Modelica 3.6 an expression may also begin with a global name (".a") or an
/// element-wise sign (".-a").
constexpr TokenSet kModelica36ExpressionExtra{DOT, DOTPLUS, DOTMINUS};
constexpr TokenSet kSimpleExpressionStart36 = kSimpleExpressionStart | kModelica36ExpressionExtra;
constexpr TokenSet kExpressionStart36 = kExpressionStart | kModelica36ExpressionExtra;
/// A component clause may also begin with a global type name.
constexpr TokenSet kComponentClauseStart36 = kComponentClauseStart | TokenSet{DOT};
/// An element may also begin with "redeclare" or a global type name.
constexpr TokenSet kElementListStart36 = kElementListStart | TokenSet{REDECLARE, DOT};
/// An argument may also begin with "replaceable" without "redeclare", and with a dot, so
/// that a global name is reported where the name of the modified element is expected.
constexpr TokenSet kArgumentStart36 = kArgumentStart | TokenSet{REPLACEABLE, DOT};
/// An equation may also begin with a global name or an element-wise sign, a statement
/// with a global name.
constexpr TokenSet kEquationStart36 = kEquationStart | kModelica36ExpressionExtra;
constexpr TokenSet kStatementStart36 = kStatementStart | TokenSet{DOT};

/// The sets of one language, and the number of token types its parser names.
struct LanguageSets {
  TokenSet expressionStart;
  TokenSet simpleExpressionStart;
  TokenSet componentClauseStart;
  TokenSet elementListStart;
  TokenSet argumentStart;
  TokenSet equationStart;
  TokenSet statementStart;
  /// The parser's token types are 0 to tokenCount - 1: the subset's end at UNQUALIFIED.
  int tokenCount;
};

inline constexpr LanguageSets kSubsetSets{
    kExpressionStart, kSimpleExpressionStart, kComponentClauseStart, kElementListStart,
    kArgumentStart,   kEquationStart,         kStatementStart,       kParserTokenCount};

inline constexpr LanguageSets kModelica36Sets{
    kExpressionStart36, kSimpleExpressionStart36, kComponentClauseStart36, kElementListStart36,
    kArgumentStart36,   kEquationStart36,         kStatementStart36,       kTokenCount};

/// The sets of `language`.
constexpr const LanguageSets& languageSets(Language language) {
  return language == Language::Modelica36 ? kModelica36Sets : kSubsetSets;
}

}  // namespace quillon
