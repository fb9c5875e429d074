// Expressions: conditional expressions, ranges, the operator levels from "or" down to
// "^", primaries, component references, function calls with their arguments, array
// constructors and subscripts.
#include "ModelicaParser.hpp"
#include "rule_tree.hpp"

namespace quillon {

namespace {

// What may follow a logical, relational or arithmetic operand. The operator loops stop
// on anything else, and an optional operator part is skipped only on these tokens.
constexpr TokenSet kOperandFollow{AND,    ANNOTATION, ELSE,     ELSEIF, EXTENDS, FOR,
                                  LOOP,   OR,         THEN,     RPAR,   RBRACK,  RBRACE,
                                  EQUALS, COMMA,      COLON,    SEMICOLON, IDENT, STRING};
constexpr TokenSet kRelationalOperators{LESS, LESSEQ, GREATER, GREATEREQ, EQEQ, LESSGT};
// What may follow a factor: an operand's follow and every binary operator below "^".
constexpr TokenSet kFactorFollow =
    kOperandFollow | kRelationalOperators | TokenSet{PLUS, MINUS, STAR, SLASH};
// What may follow a primary that is a component reference or a call.
constexpr TokenSet kPrimaryFollow = kFactorFollow | TokenSet{POWER};
// What may follow a range part. "and", "or" and the operators are not among them: they
// were taken by the operand itself, so after a range part they are errors.
constexpr TokenSet kRangeFollow{ANNOTATION, ELSE,   ELSEIF, EXTENDS,   FOR,   LOOP,
                                THEN,       RPAR,   RBRACK, RBRACE,    EQUALS, COMMA,
                                SEMICOLON,  IDENT,  STRING};
constexpr TokenSet kLiterals{UNSIGNED_INTEGER, UNSIGNED_REAL, STRING, FALSE, TRUE, END};
// The primaries that may be a single token.
constexpr TokenSet kLoneOperands = kLiterals | TokenSet{IDENT};

}  // namespace

// expression: if_expression | simple_expression
// Every level of nested expressions passes through here, so this is where the nesting
// limit counts them.
MyAST* ModelicaParser::expression() {
  NestingGuard nesting(*this);
  if (LA(1) == IF) return if_expression();
  if (!sets_.simpleExpressionStart.contains(LA(1))) noViableAlt();
  if (isLoneOperand(1)) return primary();
  if ((LA(1) == PLUS || LA(1) == MINUS) && isLoneOperand(2)) return unary_arithmetic_expression();
  return simple_expression();
}

// A literal or a plain name that a token of kRangeFollow follows: the primary is that one
// token (no subscripts, no parts, no call), and kRangeFollow holds no operator of any
// level, so each level from simple_expression down to the one that parses the primary, or
// its sign, would decide on that token to take nothing more and hand the tree up
// unchanged. The levels are skipped for the operands that make up most expressions.
bool ModelicaParser::isLoneOperand(std::size_t i) {
  return kLoneOperands.contains(LA(i)) && kRangeFollow.contains(LA(i + 1));
}

// if_expression: "if"^ expression "then"! expression ( elseif_expression )* "else"! expression
MyAST* ModelicaParser::if_expression() {
  RuleTree tree(*this);
  tree.root(IF);
  tree.add(expression());
  match(THEN);
  tree.add(expression());
  while (LA(1) == ELSEIF) {
    tree.add(elseif_expression());
  }
  match(ELSE);
  tree.add(expression());
  return tree.tree();
}

// elseif_expression: "elseif"^ expression "then"! expression
MyAST* ModelicaParser::elseif_expression() {
  RuleTree tree(*this);
  tree.root(ELSEIF);
  tree.add(expression());
  match(THEN);
  tree.add(expression());
  return tree.tree();
}

// simple_expression: l1:logical_expression!
//                    ( COLON! l2:logical_expression! ( COLON! l3:logical_expression! )? )?
// Tree: #(RANGE3 l1 l2 l3), #(RANGE2 l1 l2), or l1 alone.
MyAST* ModelicaParser::simple_expression() {
  RuleTree tree(*this);
  tree.add(logical_expression());
  if (takeOptional(COLON, kRangeFollow)) {
    match(COLON);
    tree.add(logical_expression());
    if (takeOptional(COLON, kRangeFollow)) {
      match(COLON);
      tree.add(logical_expression());
      tree.wrap(RANGE3);
    } else {
      tree.wrap(RANGE2);
    }
  }
  return tree.tree();
}

// logical_expression: logical_term ( "or"^ logical_term )*
// Each operator of a chain nests the tree one level deeper (#(or #(or a b) c)), so the
// chains of this and the next levels count toward the nesting limit.
MyAST* ModelicaParser::logical_expression() {
  NestingGuard chain(*this, 0);
  RuleTree tree(*this);
  tree.add(logical_term());
  while (LA(1) == OR) {
    chain.deepen();
    tree.root(OR);
    tree.add(logical_term());
  }
  return tree.tree();
}

// logical_term: logical_factor ( "and"^ logical_factor )*
MyAST* ModelicaParser::logical_term() {
  NestingGuard chain(*this, 0);
  RuleTree tree(*this);
  tree.add(logical_factor());
  while (LA(1) == AND) {
    chain.deepen();
    tree.root(AND);
    tree.add(logical_factor());
  }
  return tree.tree();
}

// logical_factor: ( "not"^ )? relation
// A relation cannot begin with "not", so "not not a" fails in the relation.
MyAST* ModelicaParser::logical_factor() {
  RuleTree tree(*this);
  if (takeOptional(NOT, kRelationStart)) tree.root(NOT);
  tree.add(relation());
  return tree.tree();
}

// relation: arithmetic_expression
//           ( ( LESS^ | LESSEQ^ | GREATER^ | GREATEREQ^ | EQEQ^ | LESSGT^ )
//             arithmetic_expression )?
// Only one operator: in "a < b < c" the second one is left to the caller, which rejects it.
MyAST* ModelicaParser::relation() {
  RuleTree tree(*this);
  tree.add(arithmetic_expression());
  if (takeOptional(kRelationalOperators, kOperandFollow)) {
    tree.root(LA(1));
    tree.add(arithmetic_expression());
  }
  return tree.tree();
}

// arithmetic_expression: unary_arithmetic_expression ( ( PLUS^ | MINUS^ ) term )*
// The operands after the first are terms, which take no sign: "a + -b" is an error.
// The element-wise operators of Modelica 3.6 (".+", ".-", ".*", "./", ".^") stand with
// their plain counterparts here and below; only its lexer makes them.
MyAST* ModelicaParser::arithmetic_expression() {
  NestingGuard chain(*this, 0);
  RuleTree tree(*this);
  tree.add(unary_arithmetic_expression());
  while (LA(1) == PLUS || LA(1) == MINUS || LA(1) == DOTPLUS || LA(1) == DOTMINUS) {
    chain.deepen();
    tree.root(LA(1));
    tree.add(term());
  }
  return tree.tree();
}

// unary_arithmetic_expression: PLUS! t:term! | MINUS! t:term! | term
// With a sign: #(UNARY_PLUS t) or #(UNARY_MINUS t); the sign covers the whole term.
MyAST* ModelicaParser::unary_arithmetic_expression() {
  RuleTree tree(*this);
  int sign = INVALID_TYPE;
  switch (LA(1)) {
    case PLUS: sign = UNARY_PLUS; break;
    case MINUS: sign = UNARY_MINUS; break;
    case DOTPLUS: sign = UNARY_DOTPLUS; break;
    case DOTMINUS: sign = UNARY_DOTMINUS; break;
    default: break;
  }
  if (sign != INVALID_TYPE) {
    match(LA(1));
    tree.add(term());
    tree.wrap(sign);
  } else {
    tree.add(term());
  }
  return tree.tree();
}

// term: factor ( ( STAR^ | SLASH^ ) factor )*
MyAST* ModelicaParser::term() {
  NestingGuard chain(*this, 0);
  RuleTree tree(*this);
  tree.add(factor());
  while (LA(1) == STAR || LA(1) == SLASH || LA(1) == DOTSTAR || LA(1) == DOTSLASH) {
    chain.deepen();
    tree.root(LA(1));
    tree.add(factor());
  }
  return tree.tree();
}

// factor: primary ( POWER^ primary )?
// Only one "^": in "a^b^c" the second one is left to the caller, which rejects it.
MyAST* ModelicaParser::factor() {
  RuleTree tree(*this);
  tree.add(primary());
  if (takeOptional({POWER, DOTPOWER}, kFactorFollow)) {
    tree.root(LA(1));
    tree.add(primary());
  }
  return tree.tree();
}

// primary: UNSIGNED_INTEGER | UNSIGNED_REAL | STRING | "false" | "true" | "end"
//        | component_reference_function_call
//        | LPAR^ expression_list RPAR!
//        | LBRACK^ expression_list ( SEMICOLON! expression_list )* RBRACK!
//        | LBRACE^ expression_list RBRACE!
// Parentheses keep their node even around a single expression. A sign is no primary,
// so "2*-3" and "2^-1" are errors.
MyAST* ModelicaParser::primary() {
  RuleTree tree(*this);
  if (kLiterals.contains(LA(1))) {
    tree.append(LA(1));
  } else if (LA(1) == IDENT || LA(1) == INITIAL || (modelica36_ && LA(1) == DOT)) {
    tree.add(component_reference_function_call());
  } else if (LA(1) == LPAR) {
    tree.root(LPAR);
    tree.add(modelica36_ ? output_expression_list() : expression_list());
    match(RPAR);
    MyAST* parentheses = tree.tree();
    if (parentheses) encloseInParentheses(parentheses->getFirstChild(), parentheses->getRange());
    return parentheses;
  } else if (LA(1) == LBRACK) {
    tree.root(LBRACK);
    tree.add(expression_list());
    while (LA(1) == SEMICOLON) {
      match(SEMICOLON);
      tree.add(expression_list());
    }
    match(RBRACK);
  } else if (LA(1) == LBRACE) {
    tree.root(LBRACE);
    tree.add(modelica36_ ? array_arguments() : expression_list());
    match(RBRACE);
  } else {
    noViableAlt();
  }
  return tree.tree();
}

// Parentheses around a single expression belong to that expression, those around two
// or more items (or none) to the list; both ranges take them in. Through nested
// parentheses, ((a)), the outermost reach the expression.
void ModelicaParser::encloseInParentheses(MyAST* list, const SourceRange& parentheses) {
  if (!recordsRanges()) return;
  while (list) {
    list->widen(parentheses);
    MyAST* item = list->getFirstChild();
    if (!item || item->getNextSibling() || item->getType() == OMITTED_EXPRESSION) return;
    item->widen(parentheses);
    list = item->getType() == LPAR ? item->getFirstChild() : nullptr;
  }
}

// component_reference_function_call: cr:component_reference! ( fc:function_call! )?
//                                  | i:"initial"! LPAR! RPAR!
// Trees: #(FUNCTION_CALL cr fc), or cr alone; #(INITIAL_FUNCTION_CALL i).
MyAST* ModelicaParser::component_reference_function_call() {
  RuleTree tree(*this);
  if (LA(1) == IDENT || (modelica36_ && LA(1) == DOT)) {
    tree.add(component_reference());
    if (takeOptional(LPAR, kPrimaryFollow)) {
      tree.add(function_call());
      tree.wrap(FUNCTION_CALL);
    }
  } else if (LA(1) == INITIAL) {
    tree.append(INITIAL);
    match(LPAR);
    match(RPAR);
    tree.wrap(INITIAL_FUNCTION_CALL);
  } else {
    noViableAlt();
  }
  return tree.tree();
}

// component_reference: IDENT^ ( array_subscripts )? ( DOT^ component_reference )?
// Each identifier is the root of its own subscripts; the parts nest to the right:
// #(DOT #(a #(LBRACK 1)) #(DOT #(b #(LBRACK 2)) c)).
// In Modelica 3.6 component_reference_parts reads the reference.
MyAST* ModelicaParser::component_reference() {
  if (modelica36_) {
    return component_reference_parts();
  }
  RuleTree tree(*this);
  tree.root(IDENT);
  if (takeOptional(LBRACK, kPrimaryFollow | TokenSet{LPAR, ASSIGN, DOT})) {
    tree.add(array_subscripts());
  }
  if (takeOptional(DOT, kPrimaryFollow | TokenSet{LPAR, ASSIGN})) {
    tree.root(DOT);
    // Each part nests one level deeper, here and in everything that walks the tree.
    NestingGuard nesting(*this);
    tree.add(component_reference());
  }
  return tree.tree();
}

// function_call: LPAR! function_arguments RPAR!
// Always wrapped in FUNCTION_ARGUMENTS, which is childless for "()".
MyAST* ModelicaParser::function_call() {
  RuleTree tree(*this);
  match(LPAR);
  tree.add(function_arguments());
  match(RPAR);
  tree.wrap(FUNCTION_ARGUMENTS);
  return tree.tree();
}

// function_arguments: for_or_expression_list ( named_arguments )?
MyAST* ModelicaParser::function_arguments() {
  if (modelica36_) {
    return function_arguments_36();
  }
  RuleTree tree(*this);
  tree.add(for_or_expression_list());
  if (takeOptional(IDENT, {RPAR})) {
    tree.add(named_arguments());
  }
  return tree.tree();
}

// for_or_expression_list: empty
//                       | expression ( COMMA! positional_argument_tail | "for"^ for_indices )?
// Trees: nothing; #(EXPRESSION_LIST e1 e2 ...); #(EXPRESSION_LIST #("for" e index...)).
// The list is empty before ")" and before the first named argument.
MyAST* ModelicaParser::for_or_expression_list() {
  RuleTree tree(*this);
  if (LA(1) == RPAR || (LA(1) == IDENT && LA(2) == EQUALS)) {
    return tree.tree();
  }
  if (!kExpressionStart.contains(LA(1))) noViableAlt();
  tree.add(expression());
  if (takeOptional({COMMA, FOR}, {RPAR, IDENT})) {
    if (LA(1) == COMMA) {
      match(COMMA);
      tree.add(positional_argument_tail());
    } else {
      tree.root(FOR);
      tree.add(for_indices());
    }
  }
  tree.wrap(EXPRESSION_LIST);
  return tree.tree();
}

// positional_argument_tail: empty | expression ( COMMA! positional_argument_tail )?
// Written as a loop, so that a call with a million arguments does not recurse. The tail
// is empty before a named argument; a ")" right after a comma fails in expression.
MyAST* ModelicaParser::positional_argument_tail() {
  RuleTree tree(*this);
  while (!(LA(1) == IDENT && LA(2) == EQUALS)) {
    tree.add(expression());
    if (!takeOptional(COMMA, {RPAR, IDENT})) break;
    match(COMMA);
  }
  return tree.tree();
}

// named_arguments: named_argument_list
MyAST* ModelicaParser::named_arguments() {
  RuleTree tree(*this);
  tree.add(named_argument_list());
  tree.wrap(NAMED_ARGUMENTS);
  return tree.tree();
}

// named_argument_list: named_argument ( COMMA! named_argument_list )?
// Written as a loop. A positional argument after a named one fails the match of IDENT.
MyAST* ModelicaParser::named_argument_list() {
  RuleTree tree(*this);
  tree.add(named_argument());
  while (takeOptional(COMMA, {RPAR})) {
    match(COMMA);
    tree.add(named_argument());
  }
  return tree.tree();
}

// named_argument: IDENT EQUALS^ expression
// In Modelica 3.6 the value may be a function partial application.
MyAST* ModelicaParser::named_argument() {
  RuleTree tree(*this);
  oneIdentifier();
  tree.append(IDENT);
  tree.root(EQUALS);
  tree.add(modelica36_ ? function_argument() : expression());
  return tree.tree();
}

// expression_list: expression_list_items
// Always wrapped in EXPRESSION_LIST.
MyAST* ModelicaParser::expression_list() {
  RuleTree tree(*this);
  tree.add(expression_list_items());
  tree.wrap(EXPRESSION_LIST);
  return tree.tree();
}

// expression_list_items: expression ( COMMA! expression_list_items )?
// Written as a loop, so that an array of a million elements does not recurse. Every
// position needs an expression: "{}", "()" and "{1, }" fail in expression.
MyAST* ModelicaParser::expression_list_items() {
  RuleTree tree(*this);
  tree.add(expression());
  while (takeOptional(COMMA, {RPAR, RBRACK, RBRACE, SEMICOLON})) {
    match(COMMA);
    tree.add(expression());
  }
  return tree.tree();
}

// array_subscripts: LBRACK^ subscript ( COMMA! subscript )* RBRACK!
MyAST* ModelicaParser::array_subscripts() {
  RuleTree tree(*this);
  tree.root(LBRACK);
  tree.add(subscript());
  while (LA(1) == COMMA) {
    match(COMMA);
    tree.add(subscript());
  }
  match(RBRACK);
  return tree.tree();
}

// subscript: expression | COLON
MyAST* ModelicaParser::subscript() {
  RuleTree tree(*this);
  if (sets_.expressionStart.contains(LA(1))) {
    tree.add(expression());
  } else if (LA(1) == COLON) {
    tree.append(COLON);
  } else {
    noViableAlt();
  }
  return tree.tree();
}

}  // namespace quillon
