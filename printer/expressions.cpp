// Printing expressions: every operator gets the parentheses its operands need under
// the grammar's precedence, and no others.
#include "ModelicaPrinter.hpp"
#include "ModelicaTokenTypes.hpp"
#include "operators.hpp"

namespace quillon::printer {

namespace {

// The operator that the element `name` stands for, or null. The signs share their
// elements with the binary additive operators; the operation attribute tells them apart.
const Operator* operatorNamed(const std::string& name, bool unary) {
  for (const Operator& op : kOperators) {
    if (name == op.element && op.unary == unary) return &op;
  }
  return nullptr;
}

}  // namespace

std::string ModelicaPrinter::expression(const xmlNode* node, Precedence loosest) {
  Expression printed = anyExpression(node);
  return printed.level < loosest ? "(" + printed.text + ")" : printed.text;
}

ModelicaPrinter::Expression ModelicaPrinter::anyExpression(const xmlNode* node) {
  std::string name = nameOf(node);
  const Operator* op = operatorNamed(name, false);
  if (const Operator* sign = operatorNamed(name, true)) {
    if (!op || *choice(node, "operation", {"binary", "unary"}, true) == "unary") op = sign;
  }
  if (op) return op->unary ? prefixed(node, *op) : binary(node, *op);
  if (name == "range") {
    Children children(input_, node);
    std::string text = expression(children.take("a first part"), Precedence::Or);
    text += ":" + expression(children.take("a second part"), Precedence::Or);
    if (!children.atEnd())
      text += ":" + expression(children.take("a third part"), Precedence::Or);
    children.finish();
    return {text, Precedence::Range};
  }
  if (name == "if") return ifExpression(node);
  return primary(node);
}

ModelicaPrinter::Expression ModelicaPrinter::binary(const xmlNode* node, const Operator& op) {
  Children children(input_, node);
  std::string text = expression(children.take("a left operand"), op.left);
  text += op.symbol + expression(children.take("a right operand"), op.right);
  children.finish();
  return {text, op.level};
}

// "not" or a sign, which covers only the first term.
ModelicaPrinter::Expression ModelicaPrinter::prefixed(const xmlNode* node, const Operator& op) {
  Children children(input_, node);
  std::string operand = expression(children.take("an operand"), op.right);
  children.finish();
  return {op.symbol + operand, op.level};
}

// if c then e {elseif c then e} else e
ModelicaPrinter::Expression ModelicaPrinter::ifExpression(const xmlNode* node) {
  Children children(input_, node);
  auto value = [&](Children& parts, const char* name) {
    Children inner(input_, parts.expect(name));
    std::string text = expression(inner.take("an expression"));
    inner.finish();
    return text;
  };
  std::string text = "if " + expression(children.take("a condition"));
  text += " then " + value(children, "then");
  while (const xmlNode* branch = children.optional("elseif")) {
    Children parts(input_, branch);
    text += " elseif " + expression(parts.take("a condition"));
    text += " then " + value(parts, "then");
    parts.finish();
  }
  text += " else " + value(children, "else");
  children.finish();
  return {text, Precedence::If};
}

ModelicaPrinter::Expression ModelicaPrinter::primary(const xmlNode* node) {
  std::string name = nameOf(node);
  std::string text;
  if (name == "integer_literal") {
    text = checkedToken(node, "value", UNSIGNED_INTEGER);
  } else if (name == "real_literal") {
    // The word unsigned_real, too, is read as a real number.
    text = checkedToken(node, "value", UNSIGNED_REAL);
  } else if (name == "string_literal") {
    text = stringLiteral(node);
  } else if (name == "bool_literal") {
    text = *choice(node, "value", {"true", "false"}, true);
  } else if (name == "end") {
    text = "end";
  } else if (name == "component_reference") {
    return {componentReference(node), Precedence::Primary};
  } else if (name == "call") {
    return {call(node), Precedence::Primary};
  } else if (name == "output_expression_list") {
    return {"(" + outputList(node) + ")", Precedence::Primary};
  } else if (name == "comma") {
    // The translator writes "(,)", an output list of two omitted outputs, as its comma.
    needsV3(node, "the output list (,) (<comma> as an expression)");
    text = "(,)";
  } else if (name == "concat") {
    Children rows(input_, node);
    text = "[";
    do {
      text += (text.size() > 1 ? "; " : "") + list(rows.expect("expression_list"));
    } while (!rows.atEnd());
    return {text + "]", Precedence::Primary};
  } else if (name == "array") {
    return {arrayConstructor(node), Precedence::Primary};
  } else {
    unexpected(node, "an expression");
  }
  Children(input_, node).finish();
  return {text, Precedence::Primary};
}

// component_reference: [.] IDENT [array_subscripts] [. component_reference]; only the
// first part may start with a dot.
std::string ModelicaPrinter::componentReference(const xmlNode* reference, bool isFirst) {
  if (nameOf(reference) != "component_reference") unexpected(reference, "a reference");
  std::string text = checkedName(reference, "ident", isFirst);
  Children children(input_, reference);
  if (const xmlNode* subscripts = children.optional("array_subscripts"))
    text += arraySubscripts(subscripts);
  if (const xmlNode* rest = children.optional("component_reference")) {
    // Written right after a name, the dot would join it: "a.b" is one identifier.
    text += (text.back() == ']' ? "." : " .") + componentReference(rest, false);
  }
  children.finish();
  return text;
}

// function_call: name ( function_arguments ); "initial()" holds no arguments element.
std::string ModelicaPrinter::call(const xmlNode* call) {
  Children children(input_, call);
  const xmlNode* function = children.expect("component_reference");
  if (attribute(function, "ident") == std::string("initial")) {
    // initial() is the one call of a reserved word, and it takes no arguments.
    Children(input_, function).finish();
    if (!children.atEnd()) input_.fail(call, "initial() takes no arguments");
    return "initial()";
  }
  std::string text = componentReference(function);
  text += functionArguments(children.expect("function_arguments"));
  children.finish();
  return text;
}

// ( [expression {, expression}] [, IDENT = expression {, IDENT = expression}] ), where a
// function partial application may stand for an expression; or, in quillon-v3.dtd, one
// expression with iterators: ( expression for for_indices ).
std::string ModelicaPrinter::functionArguments(const xmlNode* arguments) {
  Children children(input_, arguments);
  std::string text;
  int positional = 0;
  bool partial = false;
  while (const xmlNode* node = children.peek()) {
    if (nameOf(node) == "named_argument" || nameOf(node) == "for_indices") break;
    partial = partial || nameOf(node) == "function_partial_application";
    text += (text.empty() ? "" : ", ") + functionArgument(children.take("an argument"));
    ++positional;
  }
  if (const xmlNode* indices = children.optional("for_indices")) {
    needsV3(indices, "an iterator in <function_arguments>");
    if (positional != 1 || partial)
      input_.fail(indices, "<for_indices> follows exactly one expression");
    text += " for " + forIndices(indices);
  } else if (children.next("named_argument")) {
    text += (text.empty() ? "" : ", ") + namedArguments(children);
  }
  children.finish();
  return "(" + text + ")";
}

// IDENT = function_argument {, IDENT = function_argument}, from the next children.
std::string ModelicaPrinter::namedArguments(Children& children) {
  std::string text;
  while (const xmlNode* named = children.optional("named_argument")) {
    Children value(input_, named);
    text += (text.empty() ? "" : ", ") + identifier(named, "ident") + " = " +
            functionArgument(value.take("a value"));
    value.finish();
  }
  return text;
}

// function_argument: function name ( [named_arguments] ) | expression
std::string ModelicaPrinter::functionArgument(const xmlNode* node) {
  if (nameOf(node) != "function_partial_application") return expression(node);
  Children children(input_, node);
  std::string text = "function " + globalName(node, "type") + "(" + namedArguments(children);
  children.finish();
  return text + ")";
}

// { array_arguments }: expressions, or one with iterators; no named argument and no
// partial application.
std::string ModelicaPrinter::arrayConstructor(const xmlNode* array) {
  Children children(input_, array);
  const xmlNode* items = children.expect("function_arguments");
  children.finish();
  Children check(input_, items);
  if (check.atEnd()) input_.fail(items, "an <array> holds at least one item");
  while (!check.atEnd()) {
    std::string item = nameOf(check.take("an item"));
    if (item == "named_argument" || item == "function_partial_application")
      input_.fail(items, "an <array> holds no <" + item + ">");
  }
  std::string arguments = functionArguments(items);
  return "{" + arguments.substr(1, arguments.size() - 2) + "}";
}

// output_expression_list: [expression] {, [expression]}. An omitted output, which only
// quillon-v3.dtd has, leaves nothing between its commas; one item needs a comma, as
// "(a)" reads as a parenthesised expression.
std::string ModelicaPrinter::outputList(const xmlNode* list) {
  Children children(input_, list);
  std::string text = outputItem(list, children);
  bool hasComma = false;
  while (children.optional("comma")) {
    text += ", " + outputItem(list, children);
    hasComma = true;
  }
  if (!hasComma && !text.empty())
    input_.fail(list, "<output_expression_list> holds one item and no comma");
  children.finish();
  if (!text.empty() && text.back() == ' ') text.pop_back();  // "(a,)", not "(a, )"
  return text;
}

std::string ModelicaPrinter::outputItem(const xmlNode* list, Children& children) {
  if (!children.atEnd() && !children.next("comma")) return expression(children.take("an item"));
  needsV3(list, "an omitted output in <output_expression_list>");
  return "";
}

// expression {, expression}, with a "comma" between each two items.
std::string ModelicaPrinter::list(const xmlNode* node) {
  Children children(input_, node);
  std::string text = expression(children.take("an item"));
  while (children.optional("comma")) text += ", " + expression(children.take("an item"));
  children.finish();
  return text;
}

std::string ModelicaPrinter::subscript(const xmlNode* node) {
  if (nameOf(node) != "colon") return expression(node);
  Children(input_, node).finish();
  return ":";
}

std::string ModelicaPrinter::stringLiteral(const xmlNode* literal) {
  if (nameOf(literal) != "string_literal") unexpected(literal, "a string");
  Children(input_, literal).finish();
  return checkedString(literal, "value");
}

}  // namespace quillon::printer
