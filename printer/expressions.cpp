// Printing expressions: every operator gets the parentheses its operands need under
// the grammar's precedence, and no others.
#include <cctype>
#include <regex>

#include "ModelicaPrinter.hpp"

namespace quillon::printer {

namespace {

// Precedence levels, loosest first, as the expression grammar nests them.
enum Level {
  kIf = 1,          // if c then a else b: only as a whole expression
  kRange = 2,       // a:b, a:b:c, parts are logical expressions
  kOr = 3,          // left associative
  kAnd = 4,         // left associative
  kNot = 5,         // prefix, at most once: "not not a" needs parentheses
  kRelation = 6,    // at most one operator: "a < b < c" needs parentheses
  kAdditive = 7,    // binary + -, and a unary sign, which covers only the first term
  kTerm = 8,        // * /
  kFactor = 9,      // ^, at most one: "(a^b)^c" and "a^(b^c)" both keep theirs
  kPrimary = 10,
};

bool isDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c));
  });
}

// A real number as the lexer reads one: digits, then a fraction, an exponent or both.
bool isRealNumber(const std::string& text) {
  static const std::regex form("[0-9]+((\\.[0-9]+)([eE][+-]?[0-9]+)?|[eE][+-]?[0-9]+)");
  return std::regex_match(text, form);
}

}  // namespace

std::string ModelicaPrinter::expression(const xmlNode* node, int loosest) {
  Expression printed = anyExpression(node);
  return printed.level < loosest ? "(" + printed.text + ")" : printed.text;
}

ModelicaPrinter::Expression ModelicaPrinter::anyExpression(const xmlNode* node) {
  std::string name = nameOf(node);
  if (name == "or") return binary(node, " or ", kOr, kOr, kAnd);
  if (name == "and") return binary(node, " and ", kAnd, kAnd, kNot);
  if (name == "lt") return binary(node, " < ", kRelation, kAdditive, kAdditive);
  if (name == "lte") return binary(node, " <= ", kRelation, kAdditive, kAdditive);
  if (name == "gt") return binary(node, " > ", kRelation, kAdditive, kAdditive);
  if (name == "gte") return binary(node, " >= ", kRelation, kAdditive, kAdditive);
  if (name == "eq") return binary(node, " == ", kRelation, kAdditive, kAdditive);
  if (name == "ne") return binary(node, " <> ", kRelation, kAdditive, kAdditive);
  if (name == "mul") return binary(node, " * ", kTerm, kTerm, kFactor);
  if (name == "div") return binary(node, " / ", kTerm, kTerm, kFactor);
  if (name == "pow") return binary(node, " ^ ", kFactor, kPrimary, kPrimary);
  if (name == "add" || name == "sub") {
    const char* sign = name == "add" ? "+" : "-";
    if (*choice(node, "operation", {"binary", "unary"}, true) == "binary")
      return binary(node, name == "add" ? " + " : " - ", kAdditive, kAdditive, kTerm);
    Children children(input_, node);
    std::string operand = expression(children.take("an operand"), kTerm);
    children.finish();
    return {sign + operand, kAdditive};
  }
  if (name == "not") {
    Children children(input_, node);
    std::string operand = expression(children.take("an operand"), kRelation);
    children.finish();
    return {"not " + operand, kNot};
  }
  if (name == "range") {
    Children children(input_, node);
    std::string text = expression(children.take("a first part"), kOr);
    text += ":" + expression(children.take("a second part"), kOr);
    if (!children.atEnd()) text += ":" + expression(children.take("a third part"), kOr);
    children.finish();
    return {text, kRange};
  }
  if (name == "if") return ifExpression(node);
  return primary(node);
}

ModelicaPrinter::Expression ModelicaPrinter::binary(const xmlNode* node, const char* symbol,
                                                    int level, int left, int right) {
  Children children(input_, node);
  std::string text = expression(children.take("a left operand"), left);
  text += symbol + expression(children.take("a right operand"), right);
  children.finish();
  return {text, level};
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
  return {text, kIf};
}

ModelicaPrinter::Expression ModelicaPrinter::primary(const xmlNode* node) {
  std::string name = nameOf(node);
  std::string text;
  if (name == "integer_literal") {
    text = required(node, "value");
    if (!isDigits(text)) input_.fail(node, "<integer_literal> holds \"" + text + "\"");
  } else if (name == "real_literal") {
    text = required(node, "value");
    if (!isRealNumber(text)) input_.fail(node, "<real_literal> holds \"" + text + "\"");
  } else if (name == "string_literal") {
    text = stringLiteral(node);
  } else if (name == "bool_literal") {
    text = *choice(node, "value", {"true", "false"}, true);
  } else if (name == "end") {
    text = "end";
  } else if (name == "component_reference") {
    return {componentReference(node), kPrimary};
  } else if (name == "call") {
    return {call(node), kPrimary};
  } else if (name == "output_expression_list") {
    return {"(" + list(node) + ")", kPrimary};
  } else if (name == "concat") {
    Children rows(input_, node);
    text = "[";
    do {
      text += (text.size() > 1 ? "; " : "") + list(rows.expect("expression_list"));
    } while (!rows.atEnd());
    return {text + "]", kPrimary};
  } else if (name == "array") {
    Children children(input_, node);
    const xmlNode* items = children.expect("function_arguments");
    children.finish();
    Children check(input_, items);
    if (check.atEnd()) input_.fail(items, "an <array> holds at least one item");
    while (!check.atEnd())
      if (nameOf(check.take("an item")) == "named_argument")
        input_.fail(items, "an <array> holds no <named_argument>");
    std::string arguments = functionArguments(items);
    return {"{" + arguments.substr(1, arguments.size() - 2) + "}", kPrimary};
  } else {
    unexpected(node, "an expression");
  }
  Children(input_, node).finish();
  return {text, kPrimary};
}

// component_reference: IDENT [array_subscripts] [. component_reference]
std::string ModelicaPrinter::componentReference(const xmlNode* reference) {
  if (nameOf(reference) != "component_reference") unexpected(reference, "a reference");
  std::string text = identifier(reference, "ident");
  Children children(input_, reference);
  if (const xmlNode* subscripts = children.optional("array_subscripts"))
    text += arraySubscripts(subscripts);
  if (const xmlNode* rest = children.optional("component_reference")) {
    // Written right after a name, the dot would join it: "a.b" is one identifier.
    text += (text.back() == ']' ? "." : " .") + componentReference(rest);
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

// ( [expression {, expression}] [, IDENT = expression {, IDENT = expression}] )
std::string ModelicaPrinter::functionArguments(const xmlNode* arguments) {
  Children children(input_, arguments);
  std::string text;
  while (const xmlNode* node = children.peek()) {
    if (nameOf(node) == "named_argument") break;
    text += (text.empty() ? "" : ", ") + expression(children.take("an argument"));
  }
  while (const xmlNode* named = children.optional("named_argument")) {
    Children value(input_, named);
    text += (text.empty() ? "" : ", ") + identifier(named, "ident") + " = " +
            expression(value.take("a value"));
    value.finish();
  }
  children.finish();
  return "(" + text + ")";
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
  return checkedString(literal, required(literal, "value"));
}

}  // namespace quillon::printer
