// Expressions to XML: conditional expressions, ranges and the operator chain from "or"
// down to the power operator. Primaries are in primaries.cpp.
#include <vector>

#include "ModelicaTreeWalker.hpp"

namespace quillon {

namespace {

// Levels of the operator chain, loosest first; each rule owns the node types of its level
// and hands every type of a deeper level on.
enum ExpressionLevel {
  kNoExpression = -1,
  kExpressionLevel = 0,  // "if"
  kSimpleExpressionLevel,  // RANGE2, RANGE3
  kLogicalExpressionLevel,  // "or"
  kLogicalTermLevel,  // "and"
  kLogicalFactorLevel,  // "not"
  kRelationLevel,  // the six comparisons
  kArithmeticExpressionLevel,  // binary PLUS, MINUS, DOTPLUS, DOTMINUS
  kUnaryArithmeticExpressionLevel,  // UNARY_PLUS, UNARY_MINUS, UNARY_DOTPLUS, UNARY_DOTMINUS
  kTermLevel,  // STAR, SLASH, DOTSTAR, DOTSLASH
  kFactorLevel,  // POWER, DOTPOWER
  kPrimaryLevel,  // literals, references, calls, brackets
};

const char* operatorElementName(int type) {
  switch (type) {
    case OR: return "or";
    case AND: return "and";
    case NOT: return "not";
    case LESS: return "lt";
    case LESSEQ: return "lte";
    case GREATER: return "gt";
    case GREATEREQ: return "gte";
    case EQEQ: return "eq";
    case LESSGT: return "ne";
    case PLUS:
    case UNARY_PLUS: return "add";
    case MINUS:
    case UNARY_MINUS: return "sub";
    case STAR: return "mul";
    case SLASH: return "div";
    case POWER: return "pow";
    case DOTPLUS:
    case UNARY_DOTPLUS: return "elementwise_add";
    case DOTMINUS:
    case UNARY_DOTMINUS: return "elementwise_sub";
    case DOTSTAR: return "elementwise_mul";
    case DOTSLASH: return "elementwise_div";
    case DOTPOWER: return "elementwise_pow";
    default: return nullptr;
  }
}

// The "operation" attribute, which only the additive operators carry.
const char* operationOf(int type) {
  switch (type) {
    case PLUS:
    case MINUS:
    case DOTPLUS:
    case DOTMINUS: return "binary";
    case UNARY_PLUS:
    case UNARY_MINUS:
    case UNARY_DOTPLUS:
    case UNARY_DOTMINUS: return "unary";
    default: return nullptr;
  }
}

}  // namespace

int ModelicaTreeWalker::expressionLevel(int type) {
  switch (type) {
    case IF:
      return kExpressionLevel;
    case RANGE2:
    case RANGE3:
      return kSimpleExpressionLevel;
    case OR:
      return kLogicalExpressionLevel;
    case AND:
      return kLogicalTermLevel;
    case NOT:
      return kLogicalFactorLevel;
    case LESS:
    case LESSEQ:
    case GREATER:
    case GREATEREQ:
    case EQEQ:
    case LESSGT:
      return kRelationLevel;
    case PLUS:
    case MINUS:
    case DOTPLUS:
    case DOTMINUS:
      return kArithmeticExpressionLevel;
    case UNARY_PLUS:
    case UNARY_MINUS:
    case UNARY_DOTPLUS:
    case UNARY_DOTMINUS:
      return kUnaryArithmeticExpressionLevel;
    case STAR:
    case SLASH:
    case DOTSTAR:
    case DOTSLASH:
      return kTermLevel;
    case POWER:
    case DOTPOWER:
      return kFactorLevel;
    case END:
    case FALSE:
    case TRUE:
    case UNSIGNED_REAL:
    case LPAR:
    case LBRACK:
    case LBRACE:
    case DOT:
    case IDENT:
    case UNSIGNED_INTEGER:
    case STRING:
    case FUNCTION_CALL:
    case INITIAL_FUNCTION_CALL:
      return kPrimaryLevel;
    default:
      return kNoExpression;
  }
}

bool ModelicaTreeWalker::isExpressionStart(int type) {
  return expressionLevel(type) != kNoExpression;
}

// A rule that meets a type of a deeper level returns what the next rule down returns for
// it, and so on down to the owner of the type. Jumping straight to the owner gives the
// same element and the same errors while keeping the native stack shallow: a nesting of
// parentheses costs a few frames per level instead of one per rule of the chain.
XmlElement* ModelicaTreeWalker::expressionAtOrBelow(MyAST* node, int level) {
  const int owner = expressionLevel(typeOf(node));
  if (owner < level) noViableAlt(node);
  switch (owner) {
    case kExpressionLevel: return if_expression(node);
    case kSimpleExpressionLevel: return simple_expression(node);
    case kLogicalExpressionLevel: return logical_expression(node);
    case kLogicalTermLevel: return logical_term(node);
    case kLogicalFactorLevel: return logical_factor(node);
    case kRelationLevel: return relation(node);
    case kArithmeticExpressionLevel: return arithmetic_expression(node);
    case kUnaryArithmeticExpressionLevel: return unary_arithmetic_expression(node);
    case kTermLevel: return term(node);
    case kFactorLevel: return factor(node);
    default: return primary(node);
  }
}

// A chain such as a + b + c + ... arrives nested to the left, one tree level per operator
// however long the source line, so the left spine is followed in a loop: the innermost
// operator is built first, from its left operand, and each outer one wraps the result.
//
//   <add sline="1" scolumn="7" operation="binary"> left right </add>
XmlElement* ModelicaTreeWalker::binaryOperation(MyAST* node, int level,
                                                         bool leftNested,
                                                         ExpressionRule leftOperand,
                                                         ExpressionRule rightOperand) {
  std::vector<MyAST*> operators{node};
  if (leftNested) {
    while (expressionLevel(typeOf(operators.back()->getFirstChild())) == level) {
      operators.push_back(operators.back()->getFirstChild());
    }
  }
  XmlElement* result = (this->*leftOperand)(operators.back()->getFirstChild());
  for (auto op = operators.rbegin(); op != operators.rend(); ++op) {
    XmlElement* left = result;
    XmlElement* right = (this->*rightOperand)(retTree);
    retTree = (*op)->getNextSibling();
    result = createElement(operatorElementName((*op)->getType()));
    setPositionAttributes(result, *op);
    if (const char* operation = operationOf((*op)->getType())) {
      setAttribute(result, "operation", operation);
    }
    result->appendChild(left);
    result->appendChild(right);
  }
  return result;
}

XmlElement* ModelicaTreeWalker::unaryOperation(MyAST* node,
                                                        ExpressionRule operand) {
  XmlElement* value = (this->*operand)(node->getFirstChild());
  retTree = node->getNextSibling();
  XmlElement* result = createElement(operatorElementName(node->getType()));
  setPositionAttributes(result, node);
  if (const char* operation = operationOf(node->getType())) {
    setAttribute(result, "operation", operation);
  }
  result->appendChild(value);
  return result;
}

// expression: if_expression | simple_expression
XmlElement* ModelicaTreeWalker::expression(MyAST* node) {
  return expressionAtOrBelow(node, kExpressionLevel);
}

// if_expression: #("if" condition value ( elseif_expression )* else-value)
//
//   <if sline="1" scolumn="5">
//     condition <then> value </then> <elseif .../>... <else> else-value </else>
//   </if>
XmlElement* ModelicaTreeWalker::if_expression(MyAST* node) {
  ElementStack elseifs;
  match(node, IF);
  XmlElement* condition = expression(node->getFirstChild());
  XmlElement* value = expression(retTree);
  while (typeOf(retTree) == ELSEIF) elseifs.push(elseif_expression(retTree));
  XmlElement* elseValue = expression(retTree);
  retTree = node->getNextSibling();

  XmlElement* result = createElement("if");
  XmlElement* thenElement = createElement("then");
  XmlElement* elseElement = createElement("else");
  setPositionAttributes(result, node);
  result->appendChild(condition);
  thenElement->appendChild(value);
  result->appendChild(thenElement);
  if (!elseifs.empty()) appendElementStack(elseifs, result);
  elseElement->appendChild(elseValue);
  result->appendChild(elseElement);
  return result;
}

// elseif_expression: #("elseif" condition value)
XmlElement* ModelicaTreeWalker::elseif_expression(MyAST* node) {
  match(node, ELSEIF);
  XmlElement* condition = expression(node->getFirstChild());
  XmlElement* value = expression(retTree);
  retTree = node->getNextSibling();

  XmlElement* result = createElement("elseif");
  setPositionAttributes(result, node);
  result->appendChild(condition);
  XmlElement* thenElement = createElement("then");
  thenElement->appendChild(value);
  result->appendChild(thenElement);
  return result;
}

// simple_expression: #(RANGE3 a b c) | #(RANGE2 a b) | logical_expression
//
// The parts keep their source order: 1:2:10 gives <range> 1 2 10 </range>.
XmlElement* ModelicaTreeWalker::simple_expression(MyAST* node) {
  const int type = typeOf(node);
  if (type != RANGE2 && type != RANGE3) return expressionAtOrBelow(node, kLogicalExpressionLevel);

  const int parts = type == RANGE3 ? 3 : 2;
  std::vector<XmlElement*> elements;
  MyAST* part = node->getFirstChild();
  for (int i = 0; i < parts; ++i) {
    elements.push_back(logical_expression(part));
    part = retTree;
  }
  retTree = node->getNextSibling();

  XmlElement* range = createElement("range");
  setPositionAttributes(range, node);
  for (XmlElement* element : elements) range->appendChild(element);
  return range;
}

// logical_expression: #("or" logical_expression logical_term) | logical_term
XmlElement* ModelicaTreeWalker::logical_expression(MyAST* node) {
  if (typeOf(node) != OR) return expressionAtOrBelow(node, kLogicalTermLevel);
  return binaryOperation(node, kLogicalExpressionLevel, true,
                         &ModelicaTreeWalker::logical_expression,
                         &ModelicaTreeWalker::logical_term);
}

// logical_term: #("and" logical_term logical_factor) | logical_factor
XmlElement* ModelicaTreeWalker::logical_term(MyAST* node) {
  if (typeOf(node) != AND) return expressionAtOrBelow(node, kLogicalFactorLevel);
  return binaryOperation(node, kLogicalTermLevel, true, &ModelicaTreeWalker::logical_term,
                         &ModelicaTreeWalker::logical_factor);
}

// logical_factor: #("not" relation) | relation
XmlElement* ModelicaTreeWalker::logical_factor(MyAST* node) {
  if (typeOf(node) != NOT) return expressionAtOrBelow(node, kRelationLevel);
  return unaryOperation(node, &ModelicaTreeWalker::relation);
}

// relation: #(LESS a b) | #(LESSEQ a b) | #(GREATER a b) | #(GREATEREQ a b) | #(EQEQ a b)
//         | #(LESSGT a b) | arithmetic_expression
//
// One comparison at most: both operands are arithmetic expressions.
XmlElement* ModelicaTreeWalker::relation(MyAST* node) {
  if (expressionLevel(typeOf(node)) != kRelationLevel) {
    return expressionAtOrBelow(node, kArithmeticExpressionLevel);
  }
  return binaryOperation(node, kRelationLevel, false,
                         &ModelicaTreeWalker::arithmetic_expression,
                         &ModelicaTreeWalker::arithmetic_expression);
}

// arithmetic_expression: #(PLUS arithmetic_expression term)
//                      | #(MINUS arithmetic_expression term) | unary_arithmetic_expression
// The element-wise operators stand at the levels of their plain counterparts.
XmlElement* ModelicaTreeWalker::arithmetic_expression(MyAST* node) {
  if (expressionLevel(typeOf(node)) != kArithmeticExpressionLevel) {
    return expressionAtOrBelow(node, kUnaryArithmeticExpressionLevel);
  }
  return binaryOperation(node, kArithmeticExpressionLevel, true,
                         &ModelicaTreeWalker::arithmetic_expression, &ModelicaTreeWalker::term);
}

// unary_arithmetic_expression: #(UNARY_PLUS term) | #(UNARY_MINUS term) | term
//
// The imaginary sign node reports the position of its operand's first token.
XmlElement* ModelicaTreeWalker::unary_arithmetic_expression(MyAST* node) {
  if (expressionLevel(typeOf(node)) != kUnaryArithmeticExpressionLevel) {
    return expressionAtOrBelow(node, kTermLevel);
  }
  return unaryOperation(node, &ModelicaTreeWalker::term);
}

// term: #(STAR term factor) | #(SLASH term factor) | factor
XmlElement* ModelicaTreeWalker::term(MyAST* node) {
  if (expressionLevel(typeOf(node)) != kTermLevel) {
    return expressionAtOrBelow(node, kFactorLevel);
  }
  return binaryOperation(node, kTermLevel, true, &ModelicaTreeWalker::term,
                         &ModelicaTreeWalker::factor);
}

// factor: #(POWER primary primary) | primary
XmlElement* ModelicaTreeWalker::factor(MyAST* node) {
  if (expressionLevel(typeOf(node)) != kFactorLevel) return expressionAtOrBelow(node, kPrimaryLevel);
  return binaryOperation(node, kFactorLevel, false, &ModelicaTreeWalker::primary,
                         &ModelicaTreeWalker::primary);
}

}  // namespace quillon
