// The operators of Modelica expressions: one row per operator token with the element
// that stands for it in a document, its text when printed and how tightly it binds.
// The translator and the way back both read this table, so that they agree.
#pragma once

#include "ModelicaTokenTypes.hpp"

namespace quillon {

/// Binding levels of the expression grammar, loosest first. An operand written at a
/// looser level than its operator allows needs parentheses.
enum class Precedence {
  If,        // if c then a else b: only as a whole expression
  Range,     // a:b, a:b:c, the parts logical expressions
  Or,        // left associative
  And,       // left associative
  Not,       // prefix, at most once: "not not a" needs parentheses
  Relation,  // at most one operator: "a < b < c" needs parentheses
  Additive,  // binary + - .+ .-, left associative
  Sign,      // a leading + - .+ .-, which covers only the first term
  Term,      // * / .* ./, left associative
  Factor,    // ^ .^, at most one: "(a^b)^c" and "a^(b^c)" both keep theirs
  Primary,   // literals, references, calls, brackets
};

/// One operator. A binary operator's operands stand at `left` and `right` or tighter;
/// a unary operator has only the right one (its `left` repeats its level). Element-wise
/// operators bind as their plain counterparts do, and a sign shares its element with the
/// binary operator of its text.
struct Operator {
  int token;
  const char* element;
  const char* symbol;
  Precedence level;
  Precedence left;
  Precedence right;
  bool unary;
};

inline constexpr Operator kOperators[] = {
    {OR, "or", " or ", Precedence::Or, Precedence::Or, Precedence::And, false},
    {AND, "and", " and ", Precedence::And, Precedence::And, Precedence::Not, false},
    {NOT, "not", "not ", Precedence::Not, Precedence::Not, Precedence::Relation, true},
    {LESS, "lt", " < ", Precedence::Relation, Precedence::Additive, Precedence::Additive, false},
    {LESSEQ, "lte", " <= ", Precedence::Relation, Precedence::Additive, Precedence::Additive,
     false},
    {GREATER, "gt", " > ", Precedence::Relation, Precedence::Additive, Precedence::Additive,
     false},
    {GREATEREQ, "gte", " >= ", Precedence::Relation, Precedence::Additive,
     Precedence::Additive, false},
    {EQEQ, "eq", " == ", Precedence::Relation, Precedence::Additive, Precedence::Additive,
     false},
    {LESSGT, "ne", " <> ", Precedence::Relation, Precedence::Additive, Precedence::Additive,
     false},
    {PLUS, "add", " + ", Precedence::Additive, Precedence::Additive, Precedence::Term, false},
    {MINUS, "sub", " - ", Precedence::Additive, Precedence::Additive, Precedence::Term, false},
    {DOTPLUS, "elementwise_add", " .+ ", Precedence::Additive, Precedence::Additive,
     Precedence::Term, false},
    {DOTMINUS, "elementwise_sub", " .- ", Precedence::Additive, Precedence::Additive,
     Precedence::Term, false},
    {UNARY_PLUS, "add", "+", Precedence::Sign, Precedence::Sign, Precedence::Term, true},
    {UNARY_MINUS, "sub", "-", Precedence::Sign, Precedence::Sign, Precedence::Term, true},
    {UNARY_DOTPLUS, "elementwise_add", ".+", Precedence::Sign, Precedence::Sign,
     Precedence::Term, true},
    {UNARY_DOTMINUS, "elementwise_sub", ".-", Precedence::Sign, Precedence::Sign,
     Precedence::Term, true},
    {STAR, "mul", " * ", Precedence::Term, Precedence::Term, Precedence::Factor, false},
    {SLASH, "div", " / ", Precedence::Term, Precedence::Term, Precedence::Factor, false},
    {DOTSTAR, "elementwise_mul", " .* ", Precedence::Term, Precedence::Term,
     Precedence::Factor, false},
    {DOTSLASH, "elementwise_div", " ./ ", Precedence::Term, Precedence::Term,
     Precedence::Factor, false},
    {POWER, "pow", " ^ ", Precedence::Factor, Precedence::Primary, Precedence::Primary, false},
    {DOTPOWER, "elementwise_pow", " .^ ", Precedence::Factor, Precedence::Primary,
     Precedence::Primary, false},
};

/// The row of each token type in kOperators, or -1, made once at compile time: the
/// walker asks for the operator of nearly every node.
struct OperatorRows {
  signed char row[kTokenCount];
  constexpr OperatorRows() : row() {
    for (signed char& r : row) r = -1;
    for (int i = 0; i < static_cast<int>(sizeof kOperators / sizeof kOperators[0]); ++i) {
      row[kOperators[i].token] = static_cast<signed char>(i);
    }
  }
};
inline constexpr OperatorRows kOperatorRows{};

/// The row of an operator token, or null for any other token.
constexpr const Operator* operatorOf(int token) {
  if (token < 0 || token >= kTokenCount) return nullptr;
  const int row = kOperatorRows.row[token];
  return row < 0 ? nullptr : &kOperators[row];
}

}  // namespace quillon
