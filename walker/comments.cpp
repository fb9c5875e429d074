// Comments and annotations to XML: string comments and their concatenations, annotations
// and the comment that groups the two.
#include "ModelicaTreeWalker.hpp"
#include "node_cursor.hpp"

namespace quillon {

// comment: #(COMMENT [string_comment] [annotation])
//
//   <comment sline=".." scolumn="..">
//     <string_comment/> <annotation inside="comment"/>
//   </comment>
//
// A comment with neither part gives no element at all.
XmlElement* ModelicaTreeWalker::comment(MyAST* node) {
  XmlElement* element = createElement("comment");
  match(node, COMMENT);
  NodeCursor children(*this, node);
  XmlElement* description = string_comment(children);
  if (description) element->appendChild(description);
  if (MyAST* annotationNode = children.optional(ANNOTATION)) {
    annotation(annotationNode, Visibility::None, element, Inside::Comment);
  }
  children.finish();
  setPositionAttributes(element, node);
  return element->hasChildNodes() ? element : nullptr;
}

// string_comment: [#(STRING_COMMENT string_concatenation)]
XmlElement* ModelicaTreeWalker::string_comment(NodeCursor& children) {
  MyAST* node = children.optional(STRING_COMMENT);
  if (!node) return nullptr;
  XmlElement* inner = string_concatenation(node->getFirstChild());
  XmlElement* element = createElement("string_comment");
  setPositionAttributes(element, node);
  element->appendChild(inner);
  return element;
}

// string_concatenation: STRING | #(PLUS string_concatenation STRING)
//
//   "a" + "b" + "c"
//   <add_string (second +)>
//     <add_string (first +)> <string_literal value="a"/> <string_literal value="b"/> </add_string>
//     <string_literal value="c"/>
//   </add_string>
XmlElement* ModelicaTreeWalker::string_concatenation(MyAST* node) {
  auto literal = [this](MyAST* string) {
    XmlElement* element = createElement("string_literal");
    setTextAttribute(element, "value", string);
    setPositionAttributes(element, string);
    return element;
  };
  switch (typeOf(node)) {
    case STRING:
      return literal(node);
    case PLUS: {
      NodeCursor operands(*this, node);
      XmlElement* left = string_concatenation(operands.take());
      MyAST* right = operands.expect(STRING);
      XmlElement* element = createElement("add_string");
      setPositionAttributes(element, node);
      element->appendChild(left);
      element->appendChild(literal(right));
      return element;
    }
    default:
      noViableAlt(node);
  }
}

namespace {

// The "inside" attribute of an annotation, or null where none is written.
const char* insideName(ModelicaTreeWalker::Inside inside) {
  using Inside = ModelicaTreeWalker::Inside;
  switch (inside) {
    case Inside::Element: return "element";
    case Inside::Equation: return "equation";
    case Inside::Algorithm: return "algorithm";
    case Inside::Comment: return "comment";
    case Inside::Class: return "class";
    case Inside::Extends: return "extends";
    case Inside::External: break;
  }
  return nullptr;
}

}  // namespace

// annotation: #("annotation" class_modification)
//
//   <annotation sline=".." scolumn=".." inside="element" visibility="public">
//     <element_modification/>...
//   </annotation>
XmlElement* ModelicaTreeWalker::annotation(MyAST* node, Visibility visibility,
                                           XmlElement* parent, Inside inside) {
  match(node, ANNOTATION);
  std::optional<ElementStack> arguments = class_modification(node->getFirstChild());

  XmlElement* element = createElement("annotation");
  setPositionAttributes(element, node);
  if (const char* name = insideName(inside)) setAttribute(element, "inside", name);
  setVisibility(visibility, element);
  if (arguments) appendElementStack(*arguments, element);
  parent->appendChild(element);
  return parent;
}

}  // namespace quillon
