// The tree walker: turns the syntax tree into the XML document and writes it.
//
// Contents, by grammar area:
//   frame (document, within clause, output, shared helpers): document.cpp, output.cpp,
//                                                          xml_helpers.cpp
//   class definitions:                                    class_definitions.cpp
//   elements:                                             elements.cpp
//   modifications:                                        modifications.cpp
//   equations:                                            equations.cpp
//   algorithms:                                           algorithms.cpp
//   expressions:                                          expressions.cpp
//   primaries, references and calls:                      primaries.cpp
//   comments and annotations:                             comments.cpp
#pragma once

#include <antlr/TreeParser.hpp>
#include <xercesc/dom/DOM.hpp>

#include <string>

#include "ModelicaTokenTypes.hpp"
#include "xml_helpers.hpp"

namespace quillon {

/// Each rule takes the node where its pattern starts and, when it returns, leaves in
/// retTree the node after the subtree it consumed, where the walk goes on. A node type
/// that fits no alternative raises NoViableAltException, a required node of the wrong
/// type MismatchedTokenException; both carry the node's line and column. The walker
/// never changes the syntax tree.
class ModelicaTreeWalker : public antlr::TreeParser {
 public:
  ModelicaTreeWalker() = default;

  antlr::RefAST getAST() override { return antlr::RefAST(); }
  const char* getTokenName(int type) const override;
  const char* const* getTokenNames() const override;
  int getNumTokens() const override;

  // Frame (document.cpp).

  /// Builds the whole document from the STORED_DEFINITION tree, prints the element
  /// count and writes the document to outputName.
  void stored_definition(antlr::RefAST tree, const std::string& outputName,
                         const std::string& sourcePath, const std::string& dtdSystemId);
  /// #("within" [name]): sets the "within" attribute of `element` when a name is given.
  xercesc::DOMElement* within_clause(antlr::RefAST node, xercesc::DOMElement* element);

  // Class definitions (class_definitions.cpp).
  // BEGIN structure rules: class definitions, elements, modifications, comments.
  xercesc::DOMElement* class_definition(antlr::RefAST node, bool isFinal,
                                        xercesc::DOMElement* definition);

  // Elements (elements.cpp).

  /// An IDENT node, or a right-nested DOT tree, as dotted text ("a.b.c").
  std::string name_path(antlr::RefAST node);
  /// #(LBRACK subscript...): "array_subscripts", or "type_array_subscripts" for the
  /// subscripts of a component clause's type.
  xercesc::DOMElement* array_subscripts(antlr::RefAST node, bool isTypeSubscripts);

  // Comments and annotations (comments.cpp).

  /// #(COMMENT ...): the "comment" element, or null when the comment is empty.
  xercesc::DOMElement* comment(antlr::RefAST node);
  /// #(STRING_COMMENT ...) or no node: the "string_comment" element, or null.
  xercesc::DOMElement* string_comment(antlr::RefAST node);
  /// #("annotation" ...): appends the "annotation" element to the parent.
  xercesc::DOMElement* annotation(antlr::RefAST node, int visibility,
                                  xercesc::DOMElement* parent, int inside);
  // END structure rules.

  // BEGIN expression rules: equations, algorithms, expressions, primaries.
  // Equations (equations.cpp).

  /// #(EQUATION_STATEMENT ...): appends the equation's element to the parent.
  xercesc::DOMElement* equation(antlr::RefAST node, xercesc::DOMElement* parent);

  // Algorithms (algorithms.cpp).

  /// #(ALGORITHM_STATEMENT ...): appends the statement's element to the parent.
  xercesc::DOMElement* algorithm(antlr::RefAST node, xercesc::DOMElement* parent);

  // Expressions (expressions.cpp).

  /// Whether a node of this type can begin an expression subtree.
  static bool isExpressionStart(int type);
  /// Any expression subtree: its element.
  xercesc::DOMElement* expression(antlr::RefAST node);

  // Primaries, references and calls (primaries.cpp).

  /// #(IDENT [#(LBRACK ...)]) or #(DOT ...): the "component_reference" element.
  xercesc::DOMElement* component_reference(antlr::RefAST node);
  /// #(EXPRESSION_LIST e...): the "expression_list" element.
  xercesc::DOMElement* expression_list(antlr::RefAST node);
  // END expression rules.

 protected:
  /// The node after the subtree the last rule consumed.
  antlr::RefAST retTree;

  xercesc::DOMDocument* document = nullptr;
  xercesc::DOMElement* rootElement = nullptr;
  xercesc::DOMElement* quillonElement = nullptr;
  /// The source path, for the positions in messages about the text of a node.
  std::string sourcePath_;

  /// Throws NoViableAltException for `node` (an empty position when null).
  [[noreturn]] void noViableAlt(antlr::RefAST node);
  /// Throws MismatchedTokenException unless `node` has type `type`.
  void match(antlr::RefAST node, int type) override;

  /// A new element with the given name, unattached.
  xercesc::DOMElement* createElement(const char* name);
  /// Sets the attribute `name` to `value`.
  void setAttribute(xercesc::DOMElement* element, const char* name, const std::string& value);
  /// Sets the attribute `name` to the text of `node`; text that XML cannot carry is an
  /// error at the node's position.
  void setTextAttribute(xercesc::DOMElement* element, const char* name, antlr::RefAST node);
  /// The node's text converted for the XML library.
  XmlText textToXml(antlr::RefAST node);
  /// Sets "sline" and "scolumn" from the node's getLine() and getColumn().
  void setPositionAttributes(xercesc::DOMElement* element, antlr::RefAST node);
  /// A new element with the given name holding the stack's elements, in the order pushed.
  xercesc::DOMElement* elementFromStack(ElementStack& stack, const char* name);
};

/// The type of a node for the walker's decisions: NULL_TREE_LOOKAHEAD for no node.
inline int typeOf(antlr::RefAST node) { return node ? node->getType() : NULL_TREE_LOOKAHEAD; }

}  // namespace quillon
