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

#include <optional>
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

  /// What class_specifier found for class_definition; the content element is the
  /// "definition" element itself, which receives a long class's content directly.
  struct ClassSpecifierResult {
    xercesc::DOMElement* stringComment = nullptr;
    xercesc::DOMElement* content = nullptr;
    xercesc::DOMElement* derived = nullptr;
    xercesc::DOMElement* enumeration = nullptr;
  };

  /// Whether a node of this type can begin a class body; no node is an empty body.
  static bool isCompositionStart(int type);
  /// #(CLASS_DEFINITION ...): fills and returns the "definition" element handed in.
  xercesc::DOMElement* class_definition(antlr::RefAST node, bool isFinal,
                                        xercesc::DOMElement* definition);
  /// One class-kind keyword node.
  void class_type(antlr::RefAST node);
  /// The CLASS_DEFINITION children after the name: long form, short form or enumeration.
  void class_specifier(antlr::RefAST node, ClassSpecifierResult& result);
  /// The items of a long class after its string comment, written into the definition.
  xercesc::DOMElement* composition(antlr::RefAST node, xercesc::DOMElement* definition);
  /// A run of element and annotation subtrees, marked with the visibility code.
  xercesc::DOMElement* element_list(antlr::RefAST node, int visibility,
                                    xercesc::DOMElement* parent);
  /// #("public" ...).
  xercesc::DOMElement* public_element_list(antlr::RefAST node, xercesc::DOMElement* parent);
  /// #("protected" ...).
  xercesc::DOMElement* protected_element_list(antlr::RefAST node,
                                              xercesc::DOMElement* parent);
  /// #("equation" ...) or #(INITIAL_EQUATION #("equation" ...)).
  xercesc::DOMElement* equation_clause(antlr::RefAST node, xercesc::DOMElement* parent);
  /// #("algorithm" ...) or #(INITIAL_ALGORITHM #("algorithm" ...)).
  xercesc::DOMElement* algorithm_clause(antlr::RefAST node, xercesc::DOMElement* parent);
  /// The children of an "external" node before its annotation, written into "external".
  xercesc::DOMElement* external_function_call(antlr::RefAST node,
                                              xercesc::DOMElement* external);
  /// The children of a short class definition's EQUALS node: the "derived" element.
  xercesc::DOMElement* derived_class(antlr::RefAST node);
  /// #("enumeration" ENUMERATION_LITERAL... [COMMENT]): the "enumeration" element.
  xercesc::DOMElement* enumeration(antlr::RefAST node);
  /// #(ENUMERATION_LITERAL IDENT [COMMENT]): the "enumeration_literal" element.
  xercesc::DOMElement* enumeration_literal(antlr::RefAST node);

  // Elements (elements.cpp).

  /// Whether a node of this type can begin a type prefix, the type name included.
  static bool isTypePrefixStart(int type);
  /// One element subtree (extends, import, DECLARATION, DEFINITION), appended to parent.
  xercesc::DOMElement* element(antlr::RefAST node, int visibility,
                               xercesc::DOMElement* parent);
  /// #("import" ...): appends "import" to the parent.
  xercesc::DOMElement* import_clause(antlr::RefAST node, int visibility,
                                     xercesc::DOMElement* parent);
  /// #(EQUALS IDENT name): the "named_import" element.
  xercesc::DOMElement* named_import(antlr::RefAST node);
  /// #(QUALIFIED name) or #(UNQUALIFIED name): "qualified_import" or "unqualified_import".
  xercesc::DOMElement* qualified_or_unqualified_import(antlr::RefAST node);
  /// #("extends" name [CLASS_MODIFICATION]): appends "extends" to the parent.
  xercesc::DOMElement* extends_clause(antlr::RefAST node, int visibility,
                                      xercesc::DOMElement* parent);
  /// #("extends" ...) of a replaceable element: the "constrain" element holding it.
  xercesc::DOMElement* constraining_clause(antlr::RefAST node);
  /// The children of a DECLARATION from the type prefix on: one "component" per
  /// declaration, each with the attributes collected on the template.
  xercesc::DOMElement* component_clause(antlr::RefAST node, xercesc::DOMElement* parent,
                                        xercesc::DOMElement* attributes);
  /// Zero to three keyword siblings: flow, variability and direction on the template.
  void type_prefix(antlr::RefAST node, xercesc::DOMElement* attributes);
  /// The type name of a component clause, as dotted text.
  std::string type_specifier(antlr::RefAST node);
  /// An IDENT node, or a right-nested DOT tree, as dotted text ("a.b.c").
  std::string name_path(antlr::RefAST node);
  /// #(LBRACK subscript...): "array_subscripts", or "type_array_subscripts" for the
  /// subscripts of a component clause's type.
  xercesc::DOMElement* array_subscripts(antlr::RefAST node, bool isTypeSubscripts);
  /// One or more declarations with their comments, appended to the parent.
  xercesc::DOMElement* component_list(antlr::RefAST node, xercesc::DOMElement* parent,
                                      xercesc::DOMElement* attributes,
                                      xercesc::DOMElement* typeSubscripts);
  /// One declaration and its optional comment, appended to the parent.
  xercesc::DOMElement* component_declaration(antlr::RefAST node, xercesc::DOMElement* parent,
                                             xercesc::DOMElement* attributes,
                                             xercesc::DOMElement* typeSubscripts);
  /// #(IDENT [LBRACK] [modification]): the "component" element.
  xercesc::DOMElement* declaration(antlr::RefAST node, xercesc::DOMElement* attributes,
                                   xercesc::DOMElement* typeSubscripts);
  /// Visibility code 1 writes visibility="public", 2 "protected", any other nothing.
  void setVisibility(int visibility, xercesc::DOMElement* element);

  // Modifications (modifications.cpp).

  /// A CLASS_MODIFICATION with its optional value, #(EQUALS e) or #(ASSIGN e):
  /// "modification_arguments", "modification_equals" or "modification_assign".
  xercesc::DOMElement* modification(antlr::RefAST node);
  /// #(CLASS_MODIFICATION [ARGUMENT_LIST]): the argument elements, or none when the
  /// parentheses are empty.
  std::optional<ElementStack> class_modification(antlr::RefAST node);
  /// #(ARGUMENT_LIST argument...): one element per argument, in source order.
  ElementStack argument_list(antlr::RefAST node);
  /// #(ELEMENT_MODIFICATION ...) or #(ELEMENT_REDECLARATION ...).
  xercesc::DOMElement* argument(antlr::RefAST node);
  /// The children of an ELEMENT_MODIFICATION: the "element_modification" element.
  xercesc::DOMElement* element_modification(antlr::RefAST node);
  /// The "redeclare" child of an ELEMENT_REDECLARATION: "element_redeclaration".
  xercesc::DOMElement* element_redeclaration(antlr::RefAST node);
  /// Type prefix, type name and one declaration: appends the "component" to target.
  xercesc::DOMElement* component_clause1(antlr::RefAST node, xercesc::DOMElement* target);

  // Comments and annotations (comments.cpp).

  /// #(COMMENT ...): the "comment" element, or null when the comment is empty.
  xercesc::DOMElement* comment(antlr::RefAST node);
  /// #(STRING_COMMENT ...) or no node: the "string_comment" element, or null.
  xercesc::DOMElement* string_comment(antlr::RefAST node);
  /// A STRING node or #(PLUS left STRING): "string_literal" or "add_string".
  xercesc::DOMElement* string_concatenation(antlr::RefAST node);
  /// #("annotation" ...): appends the "annotation" element to the parent.
  xercesc::DOMElement* annotation(antlr::RefAST node, int visibility,
                                  xercesc::DOMElement* parent, int inside);

  // Equations (equations.cpp).

  /// #(EQUATION_STATEMENT ...): appends the equation's element to the parent.
  xercesc::DOMElement* equation(antlr::RefAST node, xercesc::DOMElement* parent);
  /// EQUATION_STATEMENT*: appends one "equation" per statement to the parent.
  xercesc::DOMElement* equation_list(antlr::RefAST node, xercesc::DOMElement* parent);
  /// #(EQUALS left right): "equ_equal".
  xercesc::DOMElement* equality_equation(antlr::RefAST node);
  /// #("if" ...): "equ_if".
  xercesc::DOMElement* conditional_equation_e(antlr::RefAST node);
  /// #("elseif" ...): "equ_elseif".
  xercesc::DOMElement* equation_elseif(antlr::RefAST node);
  /// #("for" ...): "equ_for".
  xercesc::DOMElement* for_clause_e(antlr::RefAST node);
  /// The index items of a for loop: "for_indices", without position.
  xercesc::DOMElement* for_indices(antlr::RefAST node);
  /// #("when" ...): "equ_when".
  xercesc::DOMElement* when_clause_e(antlr::RefAST node);
  /// #("elsewhen" ...): "equ_elsewhen".
  xercesc::DOMElement* else_when_e(antlr::RefAST node);
  /// #("connect" a b): "equ_connect".
  xercesc::DOMElement* connect_clause(antlr::RefAST node);
  /// IDENT #(FUNCTION_ARGUMENTS ...): "equ_call".
  xercesc::DOMElement* call_equation(antlr::RefAST node);

  // Algorithms (algorithms.cpp).

  /// #(ALGORITHM_STATEMENT ...): appends the statement's element to the parent.
  xercesc::DOMElement* algorithm(antlr::RefAST node, xercesc::DOMElement* parent);
  /// ALGORITHM_STATEMENT*: appends one "algorithm" per statement to the parent.
  xercesc::DOMElement* algorithm_list(antlr::RefAST node, xercesc::DOMElement* parent);
  /// #(ASSIGN target value) or #(ASSIGN #(EXPRESSION_LIST ...) f #(FUNCTION_ARGUMENTS ...)):
  /// "alg_assign".
  xercesc::DOMElement* assign_clause_a(antlr::RefAST node);
  /// reference #(FUNCTION_ARGUMENTS ...): "alg_call".
  xercesc::DOMElement* call_statement(antlr::RefAST node);
  /// #("if" ...): "alg_if".
  xercesc::DOMElement* conditional_equation_a(antlr::RefAST node);
  /// #("elseif" ...): "alg_elseif".
  xercesc::DOMElement* algorithm_elseif(antlr::RefAST node);
  /// #("for" ...): "alg_for".
  xercesc::DOMElement* for_clause_a(antlr::RefAST node);
  /// #("while" ...): "alg_while".
  xercesc::DOMElement* while_clause(antlr::RefAST node);
  /// #("when" ...): "alg_when".
  xercesc::DOMElement* when_clause_a(antlr::RefAST node);
  /// #("elsewhen" ...): "alg_elsewhen".
  xercesc::DOMElement* else_when_a(antlr::RefAST node);

  // Expressions (expressions.cpp).

  /// Whether a node of this type can begin an expression subtree.
  static bool isExpressionStart(int type);
  /// Any expression subtree: its element.
  xercesc::DOMElement* expression(antlr::RefAST node);
  /// #("if" c v elseif... e): "if".
  xercesc::DOMElement* if_expression(antlr::RefAST node);
  /// #("elseif" c v): "elseif".
  xercesc::DOMElement* elseif_expression(antlr::RefAST node);
  /// Any expression but an if-expression: "range" or the element of the operand.
  xercesc::DOMElement* simple_expression(antlr::RefAST node);
  /// #("or" l r) or a lower level.
  xercesc::DOMElement* logical_expression(antlr::RefAST node);
  /// #("and" l r) or a lower level.
  xercesc::DOMElement* logical_term(antlr::RefAST node);
  /// #("not" x) or a lower level.
  xercesc::DOMElement* logical_factor(antlr::RefAST node);
  /// A comparison or a lower level.
  xercesc::DOMElement* relation(antlr::RefAST node);
  /// Binary PLUS or MINUS, or a lower level.
  xercesc::DOMElement* arithmetic_expression(antlr::RefAST node);
  /// UNARY_PLUS or UNARY_MINUS, or a lower level.
  xercesc::DOMElement* unary_arithmetic_expression(antlr::RefAST node);
  /// STAR or SLASH, or a lower level.
  xercesc::DOMElement* term(antlr::RefAST node);
  /// POWER, or a primary.
  xercesc::DOMElement* factor(antlr::RefAST node);

  // Primaries, references and calls (primaries.cpp).

  /// A literal, reference, call, parenthesised list, matrix or array constructor.
  xercesc::DOMElement* primary(antlr::RefAST node);
  /// #(FUNCTION_CALL ref args), a reference, or #(INITIAL_FUNCTION_CALL "initial").
  xercesc::DOMElement* component_reference_function_call(antlr::RefAST node);
  /// #(IDENT [#(LBRACK ...)]) or #(DOT ...): the "component_reference" element.
  xercesc::DOMElement* component_reference(antlr::RefAST node);
  /// #(FUNCTION_ARGUMENTS ...): "function_arguments" with the node's position.
  xercesc::DOMElement* function_call(antlr::RefAST node);
  /// The first child of FUNCTION_ARGUMENTS or LBRACE, or no node: "function_arguments".
  xercesc::DOMElement* function_arguments(antlr::RefAST node);
  /// #(EXPRESSION_LIST e...): appends each argument's element to `arguments`.
  xercesc::DOMElement* positional_arguments(antlr::RefAST node, xercesc::DOMElement* arguments);
  /// #(NAMED_ARGUMENTS #(EQUALS ...)...): appends each "named_argument" to `arguments`.
  xercesc::DOMElement* named_arguments(antlr::RefAST node, xercesc::DOMElement* arguments);
  /// #(EQUALS IDENT value): "named_argument".
  xercesc::DOMElement* named_argument(antlr::RefAST node);
  /// #(EXPRESSION_LIST e...): the "expression_list" element.
  xercesc::DOMElement* expression_list(antlr::RefAST node);
  /// #(EXPRESSION_LIST e...): the only item's element, or "output_expression_list".
  xercesc::DOMElement* output_expression_list(antlr::RefAST node);
  /// An expression or COLON: appends its element to `subscripts` and returns it.
  xercesc::DOMElement* subscript(antlr::RefAST node, xercesc::DOMElement* subscripts);

 private:
  // Forms shared by equations and algorithms (equations.cpp). `list` is equation_list or
  // algorithm_list; the element names are those of equations or of statements.
  using ListRule = xercesc::DOMElement* (ModelicaTreeWalker::*)(antlr::RefAST,
                                                                xercesc::DOMElement*);
  using BranchRule = xercesc::DOMElement* (ModelicaTreeWalker::*)(antlr::RefAST);
  /// The rest of an EQUATION_STATEMENT or ALGORITHM_STATEMENT after its form: the
  /// comment, then the `name` element holding both, appended to the parent.
  xercesc::DOMElement* statementElement(antlr::RefAST node, const char* name,
                                        xercesc::DOMElement* form, xercesc::DOMElement* parent);
  /// #("if" ...): `name`, with its branches walked by `elseif`.
  xercesc::DOMElement* ifForm(antlr::RefAST node, const char* name, const char* thenName,
                              const char* elseName, ListRule list, BranchRule elseif);
  /// #("elseif" ...) or #("elsewhen" ...), `keyword` its type: `name`.
  xercesc::DOMElement* conditionBranch(antlr::RefAST node, int keyword, const char* name,
                                       const char* thenName, ListRule list);
  /// #("when" ...): `name`, with its branches walked by `elsewhen`.
  xercesc::DOMElement* whenForm(antlr::RefAST node, const char* name, const char* thenName,
                                ListRule list, BranchRule elsewhen);

  using ExpressionRule = xercesc::DOMElement* (ModelicaTreeWalker::*)(antlr::RefAST);
  /// The operator rule that owns a node of this type, from 0 (expression) to 10
  /// (primary); -1 when no expression starts with it.
  static int expressionLevel(int type);
  /// Walks `node` with the rule that owns its type, provided that rule sits at `level`
  /// or below; otherwise NoViableAltException.
  xercesc::DOMElement* expressionAtOrBelow(antlr::RefAST node, int level);
  /// #(op l r) for a binary operator of `level`, the right operand by `rightOperand`.
  /// When `leftNested`, the left operand may be an operator of the same level again.
  xercesc::DOMElement* binaryOperation(antlr::RefAST node, int level, bool leftNested,
                                       ExpressionRule leftOperand, ExpressionRule rightOperand);
  /// #(op x) for "not", UNARY_PLUS and UNARY_MINUS, the operand by `operand`.
  xercesc::DOMElement* unaryOperation(antlr::RefAST node, ExpressionRule operand);
  /// #(EXPRESSION_LIST e...): the items' elements, a "comma" element between each two
  /// (primaries.cpp).
  ElementStack commaSeparatedItems(antlr::RefAST node);

 protected:
  /// The node after the subtree the last rule consumed.
  antlr::RefAST retTree;

  xercesc::DOMDocument* document = nullptr;
  xercesc::DOMElement* rootElement = nullptr;
  xercesc::DOMElement* quillonElement = nullptr;
  /// The source path, for the positions in messages about the text of a node.
  std::string sourcePath_;
  /// The last node with a position that match() accepted: where an error at an empty
  /// position or at a node without position is reported.
  antlr::RefAST lastMatched_;
  /// The node whose position an error about `node` reports.
  antlr::RefAST errorPosition(antlr::RefAST node) const;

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
