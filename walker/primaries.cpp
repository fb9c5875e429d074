// Primaries, references and calls to XML: literals, component references, function calls
// and their arguments, parenthesised lists, matrices, array constructors, expression lists
// and subscripts.
#include <vector>

#include "ModelicaTreeWalker.hpp"
#include "node_cursor.hpp"

namespace quillon {

// primary: UNSIGNED_INTEGER | UNSIGNED_REAL | STRING | "false" | "true" | "end"
//        | component_reference_function_call | #(LPAR EXPRESSION_LIST)
//        | #(LBRACK EXPRESSION_LIST...) | #(LBRACE EXPRESSION_LIST)
//
//   [1, 2; 3, 4]  <concat sline="1" scolumn="1">
//                   <expression_list ...> 1 <comma/> 2 </expression_list>
//                   <expression_list ...> 3 <comma/> 4 </expression_list>
//                 </concat>
//   {1, 2}        <array sline="1" scolumn="1"> <function_arguments> 1 2 </function_arguments> </array>
//   (a + b)       the element of a + b, with no wrapper
XmlElement* ModelicaTreeWalker::primary(MyAST* node) {
  XmlElement* result = nullptr;
  switch (typeOf(node)) {
    case UNSIGNED_INTEGER:
    case UNSIGNED_REAL:
    case STRING: {
      const int type = node->getType();
      result = createElement(type == UNSIGNED_INTEGER ? "integer_literal"
                             : type == UNSIGNED_REAL  ? "real_literal"
                                                      : "string_literal");
      setTextAttribute(result, "value", node);
      setPositionAttributes(result, node);
      break;
    }
    case FALSE:
    case TRUE:
      result = createElement("bool_literal");
      setAttribute(result, "value", node->getType() == TRUE ? "true" : "false");
      setPositionAttributes(result, node);
      break;
    case END:
      result = createElement("end");
      setPositionAttributes(result, node);
      break;
    case IDENT:
    case DOT:
    case FUNCTION_CALL:
    case INITIAL_FUNCTION_CALL:
      return component_reference_function_call(node);
    case LPAR:
      result = output_expression_list(node->getFirstChild());
      break;
    case LBRACK: {
      std::vector<XmlElement*> rows;
      NodeCursor children(*this, node);
      while (MyAST* row = children.optional(EXPRESSION_LIST)) rows.push_back(expression_list(row));
      result = createElement("concat");
      setPositionAttributes(result, node);
      for (XmlElement* row : rows) result->appendChild(row);
      break;
    }
    case LBRACE: {
      NodeCursor children(*this, node);
      XmlElement* arguments = function_arguments(children);
      result = createElement("array");
      setPositionAttributes(result, node);
      result->appendChild(arguments);
      break;
    }
    default:
      noViableAlt(node);
  }
  return result;
}

// component_reference_function_call: #(FUNCTION_CALL component_reference function_call)
//                                   | component_reference | #(INITIAL_FUNCTION_CALL "initial")
//
//   f(x)       <call sline="1" scolumn="1">
//                <component_reference sline="1" scolumn="1" ident="f"/>
//                <function_arguments sline="1" scolumn="3"> x </function_arguments>
//              </call>
//   initial()  <call ...> <component_reference ident="initial" .../> </call>
XmlElement* ModelicaTreeWalker::component_reference_function_call(MyAST* node) {
  switch (typeOf(node)) {
    case FUNCTION_CALL: {
      NodeCursor children(*this, node);
      XmlElement* reference = component_reference(children.take());
      XmlElement* arguments = function_call(children.take());
      XmlElement* call = createElement("call");
      setPositionAttributes(call, node);
      call->appendChild(reference);
      call->appendChild(arguments);
      return call;
    }
    case IDENT:
    case DOT:
      return component_reference(node);
    case INITIAL_FUNCTION_CALL: {
      NodeCursor children(*this, node);
      MyAST* keyword = children.expect(INITIAL);
      XmlElement* call = createElement("call");
      XmlElement* reference = createElement("component_reference");
      setAttribute(reference, "ident", "initial");
      setPositionAttributes(reference, keyword);
      call->appendChild(reference);
      setPositionAttributes(call, node);
      return call;
    }
    default:
      noViableAlt(node);
  }
}

// component_reference: #(IDENT [array_subscripts])
//                    | #(DOT #(IDENT [array_subscripts]) component_reference)
//
//   a[1].b  <component_reference ident="a" sline="1" scolumn="1">
//             <array_subscripts .../>
//             <component_reference sline="1" scolumn="6" ident="b"/>
//           </component_reference>
//
// The leaf writes its position before its ident, a dotted part its ident first. The DOT
// nodes nest to the right, one per part of the source, so the parts are collected in a
// loop and the elements built from the last part outwards.
//
// A part's element stands for the text from the part to the end of the reference: that of
// the DOT node the part begins, or the last part's own.
XmlElement* ModelicaTreeWalker::component_reference(MyAST* node) {
  struct Part {
    MyAST* ident = nullptr;
    XmlElement* subscripts = nullptr;
    MyAST* whole = nullptr;  // the part and the parts after it
  };
  auto walkPart = [this](MyAST* ident, MyAST* whole) {
    match(ident, IDENT);
    MyAST* child = ident->getFirstChild();
    XmlElement* subscripts =
        typeOf(child) == LBRACK ? array_subscripts(child, false) : nullptr;
    return Part{ident, subscripts, whole};
  };

  std::vector<Part> dotted;
  MyAST* rest = node;
  while (typeOf(rest) == DOT) {
    NodeCursor parts(*this, rest);
    dotted.push_back(walkPart(parts.take(), rest));
    rest = parts.take();
  }
  if (typeOf(rest) != IDENT) noViableAlt(rest);
  Part last = walkPart(rest, rest);

  XmlElement* result = createElement("component_reference");
  setPositionAttributes(result, last.ident, last.whole->getRange());
  setTextAttribute(result, "ident", last.ident);
  if (last.subscripts) result->appendChild(last.subscripts);
  for (auto part = dotted.rbegin(); part != dotted.rend(); ++part) {
    XmlElement* inner = result;
    result = createElement("component_reference");
    setTextAttribute(result, "ident", part->ident);
    setPositionAttributes(result, part->ident, part->whole->getRange());
    if (part->subscripts) result->appendChild(part->subscripts);
    result->appendChild(inner);
  }
  return result;
}

// function_call: #(FUNCTION_ARGUMENTS function_arguments)
//
// The imaginary node takes its first child's position; f() has none and gives 0 and 0.
XmlElement* ModelicaTreeWalker::function_call(MyAST* node) {
  match(node, FUNCTION_ARGUMENTS);
  NodeCursor children(*this, node);
  XmlElement* arguments = function_arguments(children);
  setPositionAttributes(arguments, node);
  return arguments;
}

// function_arguments: [positional_arguments] [named_arguments]
XmlElement* ModelicaTreeWalker::function_arguments(NodeCursor& children) {
  XmlElement* arguments = createElement("function_arguments");
  if (MyAST* positional = children.optional(EXPRESSION_LIST)) {
    positional_arguments(positional, arguments);
  }
  if (MyAST* named = children.optional(NAMED_ARGUMENTS)) named_arguments(named, arguments);
  children.finish();
  return arguments;
}

// positional_arguments: #(EXPRESSION_LIST expression expression*)
//
// No "comma" elements among call arguments. In Modelica 3.6 an argument may be a partial
// application, and the list may hold one iterator argument, #("for" ...); the subset
// has no element for an iterator argument, so there such a call cannot be written.
XmlElement* ModelicaTreeWalker::positional_arguments(MyAST* node, XmlElement* arguments) {
  match(node, EXPRESSION_LIST);
  NodeCursor children(*this, node);
  if (children.nextType() == FOR && modelica36_) {
    iterator_arguments(children.take(), arguments);
  } else {
    arguments->appendChild(function_argument(children.take()));
  }
  while (isArgumentStart(children.nextType())) {
    arguments->appendChild(function_argument(children.take()));
  }
  return arguments;
}

// named_arguments: #(NAMED_ARGUMENTS named_argument named_argument*)
XmlElement* ModelicaTreeWalker::named_arguments(MyAST* node, XmlElement* arguments) {
  match(node, NAMED_ARGUMENTS);
  NodeCursor children(*this, node);
  arguments->appendChild(named_argument(children.take()));
  while (MyAST* named = children.optional(EQUALS)) arguments->appendChild(named_argument(named));
  return arguments;
}

// named_argument: #(EQUALS IDENT expression)
//
//   y = 2  <named_argument ident="y" sline="1" scolumn="1"> 2 </named_argument>
XmlElement* ModelicaTreeWalker::named_argument(MyAST* node) {
  match(node, EQUALS);
  NodeCursor children(*this, node);
  MyAST* name = children.expect(IDENT);
  XmlElement* value = function_argument(children.take());
  XmlElement* argument = createElement("named_argument");
  setTextAttribute(argument, "ident", name);
  setPositionAttributes(argument, name, node->getRange());
  argument->appendChild(value);
  return argument;
}

// expression_list: #(EXPRESSION_LIST expression expression*)
//
//   a, b  <expression_list sline="1" scolumn="1"> a <comma/> b </expression_list>
XmlElement* ModelicaTreeWalker::expression_list(MyAST* node) {
  ElementStack items = commaSeparatedItems(node);
  XmlElement* list = elementFromStack(items, "expression_list");
  setPositionAttributes(list, node);
  return list;
}

// output_expression_list: #(EXPRESSION_LIST expression expression*)
//
// A single item is its own element, so a parenthesised expression leaves no trace.
XmlElement* ModelicaTreeWalker::output_expression_list(MyAST* node) {
  std::vector<XmlElement*> elements = commaSeparatedItems(node).takeAll();
  if (elements.size() == 1) return elements.front();
  XmlElement* list = createElement("output_expression_list");
  for (XmlElement* element : elements) list->appendChild(element);
  setPositionAttributes(list, node);
  return list;
}

// #(EXPRESSION_LIST expression expression*): the items' elements with a "comma" element
// between each two. An output list of Modelica 3.6 may leave items out, which leaves
// nothing between their commas, or be empty.
ElementStack ModelicaTreeWalker::commaSeparatedItems(MyAST* node) {
  match(node, EXPRESSION_LIST);
  NodeCursor children(*this, node);
  ElementStack items;
  if (!children.peek()) return items;
  auto isItem = [](int type) { return type == OMITTED_EXPRESSION || isExpressionStart(type); };
  for (bool first = true; first || isItem(children.nextType()); first = false) {
    if (!first) items.push(createElement("comma"));
    MyAST* item = children.take();
    if (typeOf(item) != OMITTED_EXPRESSION) items.push(expression(item));
  }
  return items;
}

// subscript: expression | COLON
XmlElement* ModelicaTreeWalker::subscript(MyAST* node, XmlElement* subscripts) {
  if (typeOf(node) == COLON) {
    XmlElement* colon = createElement("colon");
    setPositionAttributes(colon, node);
    subscripts->appendChild(colon);
  } else if (isExpressionStart(typeOf(node))) {
    subscripts->appendChild(expression(node));
  } else {
    noViableAlt(node);
  }
  return subscripts;
}

}  // namespace quillon
