// Constructs to XML that only Modelica 3.6 has: condition attributes, imports of several
// names, der class specifiers, selective extension, "break" as a modification value,
// break and return statements, function partial applications and iterator arguments.
#include "ModelicaTreeWalker.hpp"
#include "node_cursor.hpp"

namespace quillon {

// condition_attribute: #("if" expression)
//
//   if use_p  <condition_attribute sline=".." scolumn=".."> use_p </condition_attribute>
XmlElement* ModelicaTreeWalker::condition_attribute(MyAST* node) {
  match(node, IF);
  XmlElement* condition = expression(node->getFirstChild());
  XmlElement* element = createElement("condition_attribute");
  setPositionAttributes(element, node);
  element->appendChild(condition);
  return element;
}

// #(root name IDENT IDENT*): the element `name`, with the dotted name as
// `nameAttribute`, at the root's position, holding one `itemName` element per IDENT.
XmlElement* ModelicaTreeWalker::nameWithIdents(MyAST* node, const char* name,
                                               const char* nameAttribute,
                                               const char* itemName, const SourceRange& text) {
  NodeCursor children(*this, node);
  std::string dotted = name_path(children.take());
  ElementStack items;
  for (MyAST* item = children.expect(IDENT); item; item = children.optional(IDENT)) {
    XmlElement* element = createElement(itemName);
    setTextAttribute(element, "ident", item);
    setPositionAttributes(element, item);
    items.push(element);
  }
  children.finish();
  XmlElement* element = elementFromStack(items, name);
  setAttribute(element, nameAttribute, dotted);
  setPositionAttributes(element, node, text);
  return element;
}

// multiple_import: #(MULTIPLE_IMPORT name IDENT IDENT*)
//
//   import A.B.{c, d};  <multiple_import name="A.B" ...>
//                         <import_item ident="c" .../> <import_item ident="d" .../>
//                       </multiple_import>
XmlElement* ModelicaTreeWalker::multiple_import(MyAST* node) {
  match(node, MULTIPLE_IMPORT);
  return nameWithIdents(node, "multiple_import", "name", "import_item", node->getRange());
}

// der_class_specifier: #(DER name IDENT IDENT*) [COMMENT], the children of EQUALS
//
//   = der(f, x)  <der_class_specifier type="f" ...> <der_ident ident="x" .../> </der_class_specifier>
XmlElement* ModelicaTreeWalker::der_class_specifier(NodeCursor& children) {
  MyAST* der = children.expect(DER);
  SourceRange text = der->getRange();  // with the comment
  if (children.nextType() == COMMENT) text.widen(children.peek()->getRange());
  XmlElement* element = nameWithIdents(der, "der_class_specifier", "type", "der_ident", text);
  if (MyAST* commentNode = children.optional(COMMENT)) {
    if (XmlElement* description = comment(commentNode)) element->appendChild(description);
  }
  children.finish();
  return element;
}

// inheritance_modification: #("break" IDENT) | #("break" connect_clause)
//
//   break x             <inheritance_modification ident="x" .../>
//   break connect(a, b) <inheritance_modification ...> <equ_connect .../> </inheritance_modification>
XmlElement* ModelicaTreeWalker::inheritance_modification(MyAST* node) {
  match(node, BREAK);
  MyAST* child = node->getFirstChild();
  XmlElement* element = createElement("inheritance_modification");
  if (typeOf(child) == CONNECT) {
    element->appendChild(connect_clause(child));
  } else {
    match(child, IDENT);
    setTextAttribute(element, "ident", child);
  }
  setPositionAttributes(element, node);
  return element;
}

// modification_expression: expression | "break"
XmlElement* ModelicaTreeWalker::modification_expression(MyAST* node) {
  if (typeOf(node) != BREAK) return expression(node);
  return keywordElement(node, "break");
}

XmlElement* ModelicaTreeWalker::keywordElement(MyAST* node, const char* name) {
  XmlElement* element = createElement(name);
  setPositionAttributes(element, node);
  return element;
}

// function_argument: function_partial_application | expression
XmlElement* ModelicaTreeWalker::function_argument(MyAST* node) {
  if (typeOf(node) != FUNCTION) return expression(node);
  return function_partial_application(node);
}

bool ModelicaTreeWalker::isArgumentStart(int type) {
  return type == FUNCTION || isExpressionStart(type);
}

// function_partial_application: #("function" name [named_arguments])
//
//   function f(w = 5)  <function_partial_application type="f" ...>
//                        <named_argument ident="w" ...> 5 </named_argument>
//                      </function_partial_application>
XmlElement* ModelicaTreeWalker::function_partial_application(MyAST* node) {
  match(node, FUNCTION);
  NodeCursor children(*this, node);
  std::string type = name_path(children.take());
  XmlElement* element = createElement("function_partial_application");
  if (MyAST* named = children.optional(NAMED_ARGUMENTS)) named_arguments(named, element);
  children.finish();
  setAttribute(element, "type", type);
  setPositionAttributes(element, node);
  return element;
}

// iterator_arguments: #("for" expression index...), the only child of EXPRESSION_LIST
//
//   f(e for i in r)  <function_arguments> e <for_indices sline=".." scolumn="..">
//                      <for_index ident="i" ...> r </for_index>
//                    </for_indices> </function_arguments>
XmlElement* ModelicaTreeWalker::iterator_arguments(MyAST* node, XmlElement* arguments) {
  match(node, FOR);
  NodeCursor children(*this, node);
  arguments->appendChild(expression(children.take()));
  XmlElement* indices = for_indices(children, node);
  children.finish();
  arguments->appendChild(indices);
  return arguments;
}

}  // namespace quillon
