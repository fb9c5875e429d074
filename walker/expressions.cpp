// Expressions to XML: conditional expressions, ranges and the operators from "or" down
// to the power operator, whose levels and elements come from the operator table.
// Primaries are in primaries.cpp.
#include <vector>

#include "ModelicaTreeWalker.hpp"
#include "node_cursor.hpp"

namespace quillon {

std::optional<Precedence> ModelicaTreeWalker::expressionLevel(int type) {
  if (const Operator* op = operatorOf(type)) return op->level;
  switch (type) {
    case IF:
      return Precedence::If;
    case RANGE2:
    case RANGE3:
      return Precedence::Range;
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
      return Precedence::Primary;
    default:
      return std::nullopt;
  }
}

bool ModelicaTreeWalker::isExpressionStart(int type) {
  return expressionLevel(type).has_value();
}

// The grammar has one rule per level, each handing a type of a tighter level on to the
// next rule down. Going straight to the owner of the type gives the same element and the
// same errors while keeping the native stack shallow: a nesting of parentheses costs a
// few frames per level instead of one per level of the chain.
XmlElement* ModelicaTreeWalker::expressionAtOrBelow(MyAST* node, Precedence level) {
  const std::optional<Precedence> owner = expressionLevel(typeOf(node));
  if (!owner || *owner < level) noViableAlt(node);
  switch (*owner) {
    case Precedence::If:
      return if_expression(node);
    case Precedence::Range:
      return simple_expression(node);
    case Precedence::Primary:
      return primary(node);
    default: {
      const Operator& op = *operatorOf(node->getType());
      return op.unary ? unaryOperation(node, op) : binaryOperation(node, op);
    }
  }
}

namespace {

// The "operation" attribute, which only the additive operators and the signs carry.
const char* operationOf(const Operator& op) {
  if (op.level == Precedence::Additive) return "binary";
  if (op.level == Precedence::Sign) return "unary";
  return nullptr;
}

}  // namespace

// #(op left right), the operands at the operator's levels or tighter.
//
// A chain such as a + b + c + ... arrives nested to the left, one tree level per operator
// however long the source line, so the left spine is followed in a loop: the innermost
// operator is built first, from its left operand, and each outer one wraps the result.
// Only an operator whose left operand may be of its own level (left associative) has a
// spine; "a < b < c" and "(a^b)^c" arrive parenthesised.
//
//   <add sline="1" scolumn="7" operation="binary"> left right </add>
XmlElement* ModelicaTreeWalker::binaryOperation(MyAST* node, const Operator& op) {
  std::vector<MyAST*> operators{node};
  if (op.left == op.level) {
    while (expressionLevel(typeOf(operators.back()->getFirstChild())) == op.level) {
      operators.push_back(operators.back()->getFirstChild());
    }
  }
  // Each operator of the spine has the level of `op`, and so the same operand levels.
  XmlElement* result = expressionAtOrBelow(operators.back()->getFirstChild(), op.left);
  for (auto at = operators.rbegin(); at != operators.rend(); ++at) {
    NodeCursor operands(*this, *at);
    operands.take();  // the left operand, walked already
    XmlElement* left = result;
    XmlElement* right = expressionAtOrBelow(operands.take(), op.right);
    const Operator& nested = *operatorOf((*at)->getType());
    result = createElement(nested.element);
    setPositionAttributes(result, *at);
    if (const char* operation = operationOf(nested)) setAttribute(result, "operation", operation);
    result->appendChild(left);
    result->appendChild(right);
  }
  return result;
}

// #(op operand) for "not" and the signs.
//
// The imaginary sign node reports the position of its operand's first token.
XmlElement* ModelicaTreeWalker::unaryOperation(MyAST* node, const Operator& op) {
  XmlElement* value = expressionAtOrBelow(node->getFirstChild(), op.right);
  XmlElement* result = createElement(op.element);
  setPositionAttributes(result, node);
  if (const char* operation = operationOf(op)) setAttribute(result, "operation", operation);
  result->appendChild(value);
  return result;
}

// expression: if_expression | simple_expression
XmlElement* ModelicaTreeWalker::expression(MyAST* node) {
  return expressionAtOrBelow(node, Precedence::If);
}

// if_expression: #("if" condition value ( elseif_expression )* else-value)
//
//   <if sline="1" scolumn="5">
//     condition <then> value </then> <elseif .../>... <else> else-value </else>
//   </if>
XmlElement* ModelicaTreeWalker::if_expression(MyAST* node) {
  ElementStack elseifs;
  match(node, IF);
  NodeCursor children(*this, node);
  XmlElement* condition = expression(children.take());
  XmlElement* value = expression(children.take());
  while (MyAST* branch = children.optional(ELSEIF)) elseifs.push(elseif_expression(branch));
  XmlElement* elseValue = expression(children.take());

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
  NodeCursor children(*this, node);
  XmlElement* condition = expression(children.take());
  XmlElement* value = expression(children.take());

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
// The parts are logical expressions and keep their source order: 1:2:10 gives
// <range> 1 2 10 </range>.
XmlElement* ModelicaTreeWalker::simple_expression(MyAST* node) {
  const int type = typeOf(node);
  if (type != RANGE2 && type != RANGE3) return expressionAtOrBelow(node, Precedence::Or);

  const int parts = type == RANGE3 ? 3 : 2;
  std::vector<XmlElement*> elements;
  NodeCursor children(*this, node);
  for (int i = 0; i < parts; ++i) {
    elements.push_back(expressionAtOrBelow(children.take(), Precedence::Or));
  }

  XmlElement* range = createElement("range");
  setPositionAttributes(range, node);
  for (XmlElement* element : elements) range->appendChild(element);
  return range;
}

}  // namespace quillon
