// Comments and annotations to XML: string comments and their concatenations, annotations
// and the comment that groups the two.
#include "ModelicaTreeWalker.hpp"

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
  XmlElement* description = string_comment(node->getFirstChild());
  if (description) element->appendChild(description);
  MyAST* rest = retTree;
  if (typeOf(rest) == ANNOTATION) {
    annotation(rest, 0, element, 5);
  } else if (typeOf(rest) != NULL_TREE_LOOKAHEAD) {
    noViableAlt(rest);
  }
  retTree = node->getNextSibling();
  setPositionAttributes(element, node);
  return element->hasChildNodes() ? element : nullptr;
}

// string_comment: [#(STRING_COMMENT string_concatenation)]
XmlElement* ModelicaTreeWalker::string_comment(MyAST* node) {
  if (typeOf(node) == STRING_COMMENT) {
    XmlElement* inner = string_concatenation(node->getFirstChild());
    retTree = node->getNextSibling();
    XmlElement* element = createElement("string_comment");
    setPositionAttributes(element, node);
    element->appendChild(inner);
    return element;
  }
  // What may follow an absent string comment: a class body or, in a comment, the
  // annotation, which can begin a class body as well.
  if (!isCompositionStart(typeOf(node))) noViableAlt(node);
  retTree = node;
  return nullptr;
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
      retTree = node->getNextSibling();
      return literal(node);
    case PLUS: {
      XmlElement* left = string_concatenation(node->getFirstChild());
      MyAST* right = retTree;
      match(right, STRING);
      retTree = node->getNextSibling();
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

// annotation: #("annotation" class_modification)
//
//   <annotation sline=".." scolumn=".." inside="element" visibility="public">
//     <element_modification/>...
//   </annotation>
XmlElement* ModelicaTreeWalker::annotation(MyAST* node, int visibility,
                                                    XmlElement* parent, int inside) {
  match(node, ANNOTATION);
  std::optional<ElementStack> arguments = class_modification(node->getFirstChild());
  retTree = node->getNextSibling();

  // Where the annotation stands; the external clause's annotation is not marked.
  static const char* const kInside[] = {nullptr,     nullptr, "element", "equation",
                                        "algorithm", "comment", "class",   "extends"};
  XmlElement* element = createElement("annotation");
  setPositionAttributes(element, node);
  if (inside >= 2 && inside <= 7) setAttribute(element, "inside", kInside[inside]);
  setVisibility(visibility, element);
  if (arguments) appendElementStack(*arguments, element);
  parent->appendChild(element);
  return parent;
}

}  // namespace quillon
