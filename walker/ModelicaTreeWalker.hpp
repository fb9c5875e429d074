// The tree walker: turns the syntax tree into the XML document and writes it.
//
// Contents, by grammar area:
//   frame (document, within clause, output, shared helpers): document.cpp, output.cpp,
//                                                          xml_helpers.cpp
//   the compact document itself:                          xml_document.cpp
//   class definitions:                                    class_definitions.cpp
//   elements:                                             elements.cpp
//   modifications:                                        modifications.cpp
//   equations:                                            equations.cpp
//   algorithms:                                           algorithms.cpp
//   expressions:                                          expressions.cpp
//   primaries, references and calls:                      primaries.cpp
//   comments and annotations:                             comments.cpp
//   the cursor over a node's children:                    node_cursor.hpp
#pragma once

#include <cstddef>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "ModelicaTokenTypes.hpp"
#include "language.hpp"
#include "MyAST.hpp"
#include "operators.hpp"
#include "held_failure.hpp"
#include "output.hpp"
#include "xml_document.hpp"
#include "xml_helpers.hpp"

namespace quillon {

class ClassItems;

class NodeCursor;

/// A rule takes either the root of the subtree it walks, or, for a pattern that is a run
/// of siblings, the NodeCursor over its parent's children, from which it takes what it
/// walks and leaves the rest. A node type that fits no alternative raises a
/// NoViableAlternative SyntaxError, a required node of the wrong type a MismatchedToken
/// one; both carry the node's line and column. The walker never changes the syntax tree.
class ModelicaTreeWalker {
 public:
  /// The section an element stands in, for the "visibility" attribute; None writes none.
  enum class Visibility { None, Public, Protected };
  /// Where an annotation stands, for its "inside" attribute; that of an external clause
  /// is not marked.
  enum class Inside { External, Element, Equation, Algorithm, Comment, Class, Extends };

  /// A walker of trees that the parser built for `language`; it prints the element count
  /// on `console`.
  explicit ModelicaTreeWalker(Language language = Language::Subset,
                              std::ostream& console = std::cout)
      : console_(&console), modelica36_(language == Language::Modelica36) {}

  /// The elements of the document written or to be written so far.
  std::size_t elementCount() const { return elementCount_; }

  /// The walker's token types, all of the vocabulary, with their names for messages.
  int getNumTokens() const { return kTokenCount; }
  const char* getTokenName(int type) const { return tokenName(type); }

  // Frame (document.cpp).

  /// Builds the whole document from the STORED_DEFINITION tree, prints the element
  /// count and writes the document to outputName.
  void stored_definition(MyAST* tree, const std::string& outputName,
                         const std::string& sourcePath, const std::string& dtdSystemId);

  // stored_definition in steps, for a tree that arrives one class at a time: begin,
  // then the within clause if there is one, then each class, then end. Each class goes
  // to the writer once walked, and its elements are released once written, while the
  // next is walked. A failure to write is held back until endDocument(), after the
  // element count, as if the document were written at the end.

  /// Creates the document frame and opens the output.
  void beginDocument(const DocumentTarget& target, const std::string& sourcePath,
                     const std::string& dtdSystemId);
  /// A "within" node: the "within" attribute of the "quillon" element.
  void walkWithin(MyAST* within);
  /// ["final"] CLASS_DEFINITION: walks the class and writes its "definition" element.
  void walkDefinition(MyAST* node);
  /// The same for a class whose children are taken as they are parsed; its text has no
  /// range. A class cut short by a syntax error leaves as ClassCutShort.
  void walkDefinition(ClassItems& items);
  /// Prints the element count and completes the output.
  void endDocument();

 private:
  // The rules, one or a few per grammar area, each walking one pattern of the tree.
  /// #("within" [name]): sets the "within" attribute of `element` when a name is given.
  XmlElement* within_clause(MyAST* node, XmlElement* element);

  // Class definitions (class_definitions.cpp).

  /// What class_specifier found for class_definition; the content element is the
  /// "definition" element itself, which receives a long class's content directly.
  struct ClassSpecifierResult {
    XmlElement* stringComment = nullptr;
    XmlElement* content = nullptr;
    XmlElement* derived = nullptr;
    XmlElement* enumeration = nullptr;
  };

  /// Whether a node of this type can begin a class body; no node is an empty body.
  static bool isCompositionStart(int type);
  /// #(CLASS_DEFINITION ...): fills and returns the "definition" element handed in, whose
  /// text is `text`: the class, with the prefixes and the constraining clause of the
  /// element it stands for.
  XmlElement* class_definition(MyAST* node, bool isFinal, XmlElement* definition,
                               const SourceRange& text);
  /// The same from the CLASS_DEFINITION node's children.
  XmlElement* class_definition(NodeCursor& children, bool isFinal, XmlElement* definition,
                               const SourceRange& text);
  /// The CLASS_DEFINITION children after the name: long form, short form or enumeration.
  void class_specifier(NodeCursor& children, ClassSpecifierResult& result);
  /// The items of a long class after its string comment, written into the definition.
  XmlElement* composition(NodeCursor& children, XmlElement* definition);
  /// A run of element and annotation subtrees, marked with their visibility.
  XmlElement* element_list(NodeCursor& children, Visibility visibility, XmlElement* parent);
  /// #("public" ...).
  XmlElement* public_element_list(MyAST* node, XmlElement* parent);
  /// #("protected" ...).
  XmlElement* protected_element_list(MyAST* node, XmlElement* parent);
  /// #("equation" ...) or #(INITIAL_EQUATION #("equation" ...)).
  XmlElement* equation_clause(MyAST* node, XmlElement* parent);
  /// #("algorithm" ...) or #(INITIAL_ALGORITHM #("algorithm" ...)).
  XmlElement* algorithm_clause(MyAST* node, XmlElement* parent);
  /// What tells an equation section from an algorithm section.
  struct SectionForm {
    int initialType;    // INITIAL_EQUATION or INITIAL_ALGORITHM
    int keywordType;    // EQUATION or ALGORITHM
    int statementType;  // EQUATION_STATEMENT or ALGORITHM_STATEMENT
    XmlElement* (ModelicaTreeWalker::*statement)(MyAST*, XmlElement*);
    Inside inside;  // of the section's annotations
  };
  /// The items of a section of `form`, appended to `parent`.
  XmlElement* section(MyAST* node, const SectionForm& form, XmlElement* parent);
  /// In Modelica 3.6, marks the item of an initial section that was appended to `parent`
  /// after `lastBefore`, if one was.
  void markInitial(XmlElement* parent, const XmlElement* lastBefore);
  /// The children of an "external" node before its annotation, written into "external",
  /// whose text is `clause`.
  XmlElement* external_function_call(NodeCursor& children, XmlElement* external,
                                     const SourceRange& clause);
  /// The children of a short class definition's EQUALS node: the "derived" element.
  XmlElement* derived_class(NodeCursor& children);
  /// #("enumeration" ENUMERATION_LITERAL... [COMMENT]): the "enumeration" element.
  XmlElement* enumeration(MyAST* node);
  /// #(ENUMERATION_LITERAL IDENT [COMMENT]): the "enumeration_literal" element.
  XmlElement* enumeration_literal(MyAST* node);

  // Elements (elements.cpp).

  /// Whether a node of this type can begin a type prefix, the type name included.
  static bool isTypePrefixStart(int type);
  /// One element subtree (extends, import, DECLARATION, DEFINITION), appended to parent.
  XmlElement* element(MyAST* node, Visibility visibility, XmlElement* parent);
  /// #("import" ...): appends "import" to the parent.
  XmlElement* import_clause(MyAST* node, Visibility visibility, XmlElement* parent);
  /// #(EQUALS IDENT name): the "named_import" element.
  XmlElement* named_import(MyAST* node);
  /// #(QUALIFIED name) or #(UNQUALIFIED name): "qualified_import" or "unqualified_import".
  XmlElement* qualified_or_unqualified_import(MyAST* node);
  /// #("extends" name [CLASS_MODIFICATION]): appends "extends" to the parent.
  XmlElement* extends_clause(MyAST* node, Visibility visibility, XmlElement* parent);
  /// #("extends" ...) of a replaceable element: the "constrain" element holding it.
  XmlElement* constraining_clause(MyAST* node);
  /// Sets on `target` every attribute of `source`, with the same names and values.
  void copyAttributes(XmlElement* target, const XmlElement* source);
  /// The children of a DECLARATION from the type prefix on: one "component" per
  /// declaration, each with the attributes collected on the template. The first one's
  /// text begins with `clauseStart`, the clause's first token.
  XmlElement* component_clause(NodeCursor& children, XmlElement* parent,
                               XmlElement* attributes, const SourceRange& clauseStart);
  /// Zero to three keyword siblings: flow, variability and direction on the template.
  void type_prefix(NodeCursor& children, XmlElement* attributes);
  /// The type name of a component clause, as dotted text.
  std::string type_specifier(MyAST* node);
  /// An IDENT node, or a right-nested DOT tree, as dotted text ("a.b.c").
  std::string name_path(MyAST* node);
  /// #(LBRACK subscript...): "array_subscripts", or "type_array_subscripts" for the
  /// subscripts of a component clause's type.
  XmlElement* array_subscripts(MyAST* node, bool isTypeSubscripts);
  /// One or more declarations with their comments, appended to the parent.
  XmlElement* component_list(NodeCursor& children, XmlElement* parent,
                             XmlElement* attributes, XmlElement* typeSubscripts,
                             const SourceRange& clauseStart);
  /// One declaration and its optional comment, appended to the parent; its text begins
  /// with `clauseStart` (empty for any but the first declaration of a clause).
  XmlElement* component_declaration(NodeCursor& children, XmlElement* parent,
                                    XmlElement* attributes, XmlElement* typeSubscripts,
                                    const SourceRange& clauseStart);
  /// #(IDENT [LBRACK] [modification]): the "component" element, without its position.
  XmlElement* declaration(MyAST* node, XmlElement* attributes, XmlElement* typeSubscripts);
  /// Sets the "visibility" attribute, unless the visibility is None.
  void setVisibility(Visibility visibility, XmlElement* element);
  /// A detached element that collects the attributes shared by the components of one
  /// clause, which each component copies; it never reaches the document's tree.
  XmlElement* createAttributeTemplate();

  // Modifications (modifications.cpp).

  /// A CLASS_MODIFICATION with its optional value, #(EQUALS e) or #(ASSIGN e):
  /// "modification_arguments", "modification_equals" or "modification_assign".
  XmlElement* modification(NodeCursor& children);
  /// #(CLASS_MODIFICATION [ARGUMENT_LIST]): the argument elements, or none when the
  /// parentheses are empty.
  std::optional<ElementStack> class_modification(MyAST* node);
  /// #(ARGUMENT_LIST argument...): one element per argument, in source order.
  ElementStack argument_list(MyAST* node);
  /// #(ELEMENT_MODIFICATION ...) or #(ELEMENT_REDECLARATION ...).
  XmlElement* argument(MyAST* node);
  /// The children of an ELEMENT_MODIFICATION: the "element_modification" element.
  XmlElement* element_modification(NodeCursor& children);
  /// The children of a redeclaration after "redeclare", or of an ELEMENT_REPLACEABLE
  /// (which must then begin with "replaceable" after "each" and "final"): the element
  /// `name`, "element_redeclaration" or "element_replaceable".
  XmlElement* redeclaredElement(NodeCursor& children, const char* name,
                                bool mustBeReplaceable);
  /// Type prefix, type name and one declaration: appends the "component" to target.
  XmlElement* component_clause1(NodeCursor& children, XmlElement* target);

  // Comments and annotations (comments.cpp).

  /// #(COMMENT ...): the "comment" element, or null when the comment is empty.
  XmlElement* comment(MyAST* node);
  /// [#(STRING_COMMENT ...)]: the "string_comment" element, or null when none is next.
  XmlElement* string_comment(NodeCursor& children);
  /// A STRING node or #(PLUS left STRING): "string_literal" or "add_string".
  XmlElement* string_concatenation(MyAST* node);
  /// #("annotation" ...): appends the "annotation" element to the parent.
  XmlElement* annotation(MyAST* node, Visibility visibility, XmlElement* parent,
                         Inside inside);

  // Equations (equations.cpp).

  /// #(EQUATION_STATEMENT ...): appends the equation's element to the parent.
  XmlElement* equation(MyAST* node, XmlElement* parent);
  /// EQUATION_STATEMENT*: appends one "equation" per statement to the parent.
  XmlElement* equation_list(NodeCursor& children, XmlElement* parent);
  /// #(EQUALS left right): "equ_equal".
  XmlElement* equality_equation(MyAST* node);
  /// #("if" ...): "equ_if".
  XmlElement* conditional_equation_e(MyAST* node);
  /// #("elseif" ...): "equ_elseif".
  XmlElement* equation_elseif(MyAST* node);
  /// #("for" ...): "equ_for".
  XmlElement* for_clause_e(MyAST* node);
  /// The index items of a for loop: "for_indices", with the position of `keyword`, the
  /// "for" before the indices, when one is given (the text from there to the last
  /// index), else without position.
  XmlElement* for_indices(NodeCursor& children, MyAST* keyword);
  /// #("when" ...): "equ_when".
  XmlElement* when_clause_e(MyAST* node);
  /// #("elsewhen" ...): "equ_elsewhen".
  XmlElement* else_when_e(MyAST* node);
  /// #("connect" a b): "equ_connect".
  XmlElement* connect_clause(MyAST* node);
  /// IDENT #(FUNCTION_ARGUMENTS ...): "equ_call".
  XmlElement* call_equation(NodeCursor& children);

  // Algorithms (algorithms.cpp).

  /// #(ALGORITHM_STATEMENT ...): appends the statement's element to the parent.
  XmlElement* algorithm(MyAST* node, XmlElement* parent);
  /// ALGORITHM_STATEMENT*: appends one "algorithm" per statement to the parent.
  XmlElement* algorithm_list(NodeCursor& children, XmlElement* parent);
  /// #(ASSIGN target value) or #(ASSIGN #(EXPRESSION_LIST ...) f #(FUNCTION_ARGUMENTS ...)):
  /// "alg_assign".
  XmlElement* assign_clause_a(MyAST* node);
  /// reference #(FUNCTION_ARGUMENTS ...): "alg_call".
  XmlElement* call_statement(NodeCursor& children);
  /// #("if" ...): "alg_if".
  XmlElement* conditional_equation_a(MyAST* node);
  /// #("elseif" ...): "alg_elseif".
  XmlElement* algorithm_elseif(MyAST* node);
  /// #("for" ...): "alg_for".
  XmlElement* for_clause_a(MyAST* node);
  /// #("while" ...): "alg_while".
  XmlElement* while_clause(MyAST* node);
  /// #("when" ...): "alg_when".
  XmlElement* when_clause_a(MyAST* node);
  /// #("elsewhen" ...): "alg_elsewhen".
  XmlElement* else_when_a(MyAST* node);

  // Expressions (expressions.cpp).

  /// Whether a node of this type can begin an expression subtree.
  static bool isExpressionStart(int type);
  /// Any expression subtree: its element.
  XmlElement* expression(MyAST* node);
  /// #("if" c v elseif... e): "if".
  XmlElement* if_expression(MyAST* node);
  /// #("elseif" c v): "elseif".
  XmlElement* elseif_expression(MyAST* node);
  /// Any expression but an if-expression: "range" or the element of the operand.
  XmlElement* simple_expression(MyAST* node);

  // Primaries, references and calls (primaries.cpp).

  /// A literal, reference, call, parenthesised list, matrix or array constructor.
  XmlElement* primary(MyAST* node);
  /// #(FUNCTION_CALL ref args), a reference, or #(INITIAL_FUNCTION_CALL "initial").
  XmlElement* component_reference_function_call(MyAST* node);
  /// #(IDENT [#(LBRACK ...)]) or #(DOT ...): the "component_reference" element.
  XmlElement* component_reference(MyAST* node);
  /// #(FUNCTION_ARGUMENTS ...): "function_arguments" with the node's position.
  XmlElement* function_call(MyAST* node);
  /// The children of FUNCTION_ARGUMENTS or LBRACE: "function_arguments".
  XmlElement* function_arguments(NodeCursor& children);
  /// #(EXPRESSION_LIST e...): appends each argument's element to `arguments`.
  XmlElement* positional_arguments(MyAST* node, XmlElement* arguments);
  /// #(NAMED_ARGUMENTS #(EQUALS ...)...): appends each "named_argument" to `arguments`.
  XmlElement* named_arguments(MyAST* node, XmlElement* arguments);
  /// #(EQUALS IDENT value): "named_argument".
  XmlElement* named_argument(MyAST* node);
  /// #(EXPRESSION_LIST e...): the "expression_list" element.
  XmlElement* expression_list(MyAST* node);
  /// #(EXPRESSION_LIST e...): the only item's element, or "output_expression_list".
  XmlElement* output_expression_list(MyAST* node);
  /// An expression or COLON: appends its element to `subscripts` and returns it.
  XmlElement* subscript(MyAST* node, XmlElement* subscripts);

  // Constructs of Modelica 3.6 only (modelica36.cpp).

  /// #("if" expression) after a declaration: "condition_attribute".
  XmlElement* condition_attribute(MyAST* node);
  /// #(root name IDENT...): the element `name` with the dotted name as `nameAttribute` and
  /// one `itemName` element per IDENT; its text is `text`.
  XmlElement* nameWithIdents(MyAST* node, const char* name, const char* nameAttribute,
                             const char* itemName, const SourceRange& text);
  /// #(MULTIPLE_IMPORT name IDENT...): "multiple_import".
  XmlElement* multiple_import(MyAST* node);
  /// The children of a short class definition's EQUALS: "der_class_specifier".
  XmlElement* der_class_specifier(NodeCursor& children);
  /// #("break" IDENT) or #("break" #("connect" ...)): "inheritance_modification".
  XmlElement* inheritance_modification(MyAST* node);
  /// An expression, or "break" as a modification's value: "break".
  XmlElement* modification_expression(MyAST* node);
  /// A node that stands for one keyword: the element `name` with its position.
  XmlElement* keywordElement(MyAST* node, const char* name);
  /// A partial application or an expression, as an argument of a call.
  XmlElement* function_argument(MyAST* node);
  /// Whether a node of this type can begin an argument of a call.
  static bool isArgumentStart(int type);
  /// #("function" name [NAMED_ARGUMENTS]): "function_partial_application".
  XmlElement* function_partial_application(MyAST* node);
  /// #("for" expression index...): appends the expression and "for_indices" to `arguments`.
  XmlElement* iterator_arguments(MyAST* node, XmlElement* arguments);

  // Forms shared by equations and algorithms (equations.cpp). `list` is equation_list or
  // algorithm_list; the element names are those of equations or of statements.
  using ListRule = XmlElement* (ModelicaTreeWalker::*)(NodeCursor&, XmlElement*);
  using BranchRule = XmlElement* (ModelicaTreeWalker::*)(MyAST*);
  /// The rest of an EQUATION_STATEMENT or ALGORITHM_STATEMENT after its form, taken
  /// from `rest`: the comment, then the `name` element holding both, appended to the
  /// parent.
  XmlElement* statementElement(MyAST* node, const char* name, XmlElement* form,
                               XmlElement* parent, NodeCursor& rest);
  /// #("if" ...): `name`, with its branches walked by `elseif`.
  XmlElement* ifForm(MyAST* node, const char* name, const char* thenName,
                     const char* elseName, ListRule list, BranchRule elseif);
  /// #("elseif" ...) or #("elsewhen" ...), `keyword` its type: `name`.
  XmlElement* conditionBranch(MyAST* node, int keyword, const char* name,
                              const char* thenName, ListRule list);
  /// #("when" ...): `name`, with its branches walked by `elsewhen`.
  XmlElement* whenForm(MyAST* node, const char* name, const char* thenName, ListRule list,
                       BranchRule elsewhen);

  /// The level of the expression rule that owns a node of this type; none when no
  /// expression starts with it.
  static std::optional<Precedence> expressionLevel(int type);
  /// Walks `node` with the rule that owns its type, provided that rule sits at `level`
  /// or tighter; otherwise a NoViableAlternative error.
  XmlElement* expressionAtOrBelow(MyAST* node, Precedence level);
  /// #(op l r) for a binary operator: the operator's element.
  XmlElement* binaryOperation(MyAST* node, const Operator& op);
  /// #(op x) for "not" and the signs: the operator's element.
  XmlElement* unaryOperation(MyAST* node, const Operator& op);
  /// #(EXPRESSION_LIST e...): the items' elements, a "comma" element between each two
  /// (primaries.cpp).
  ElementStack commaSeparatedItems(MyAST* node);

  friend class NodeCursor;

  // The document being built, and the helpers every rule uses (document.cpp).
  XmlDocument document;
  XmlElement* rootElement = nullptr;
  XmlElement* quillonElement = nullptr;
  /// The source path, for the positions in messages about the text of a node.
  std::string sourcePath_;
  /// The position of the last node with a position that match() accepted: where an
  /// error at an empty position or at a node without position is reported.
  int lastMatchedLine_ = 0;
  int lastMatchedColumn_ = 0;
  /// The line and column an error about `node` reports.
  std::pair<int, int> errorPosition(const MyAST* node) const;

  /// Throws a NoViableAlternative error for `node` (an empty position when null).
  [[noreturn]] void noViableAlt(MyAST* node);
  /// Throws a MismatchedToken error unless `node` has type `type`.
  void match(MyAST* node, int type);

  /// A new element with the given name, unattached.
  XmlElement* createElement(const char* name) { return document.createElement(name); }
  /// Sets the attribute `name` to `value`.
  void setAttribute(XmlElement* element, const char* name, const std::string& value);
  /// Sets the attribute `name` to the text of `node`; text that XML cannot carry is an
  /// error at the node's position.
  void setTextAttribute(XmlElement* element, const char* name, MyAST* node);
  /// The node's text converted for the document.
  XmlText textToXml(MyAST* node);
  /// Sets "sline" and "scolumn" from the node's getLine() and getColumn(); in Modelica
  /// 3.6 also the range of the element's text, which is the node's.
  void setPositionAttributes(XmlElement* element, MyAST* node) {
    setPositionAttributes(element, node, node->getRange());
  }
  /// The same for an element whose text is `text`, not the node's: "eline" and "ecolumn"
  /// at its last character, "bline" and "bcolumn" at its first where that is not the
  /// element's position.
  void setPositionAttributes(XmlElement* element, MyAST* node, const SourceRange& text);
  /// The range attributes of an element at line:column whose text is `text`.
  void setRangeAttributes(XmlElement* element, int line, int column, const SourceRange& text);
  /// The range of a node, empty for none.
  static SourceRange rangeOf(const MyAST* node) {
    return node ? node->getRange() : SourceRange{};
  }
  /// A new element with the given name holding the list's elements, in the order pushed.
  XmlElement* elementFromStack(ElementStack& stack, const char* name);
  /// Whether a class's "definition" element goes into the document: by default only
  /// when it has children (a class without content is left out), in Modelica 3.6 always.
  bool keepsDefinition(const XmlElement* definition) const {
    return modelica36_ || definition->hasChildNodes();
  }

  /// Writes the start of the document and the frame's elements, once.
  void writeStart();
  /// Walks the children of a class's CLASS_DEFINITION node into a "definition" element
  /// and hands it to the writer.
  void walkClass(NodeCursor& children, bool isFinal, const SourceRange& text);
  /// Keeps the node's position, when it has one, as the place of errors at no node.
  void notePosition(const MyAST* node);
  /// A large class goes to the writer while it is walked: once enough elements have been
  /// made, the children of `parent`, when it is the class being streamed, are handed to
  /// the writer (the class's start tag before the first of them) and the document turns.
  void streamChildren(XmlElement* parent);
  /// The elements made between two hand-overs of a class's children.
  static constexpr std::size_t kStreamedElements = 4096;
  /// The top-level "definition" element that may be streamed, while it is walked; its
  /// own parts are made to last (XmlDocument::Lasting), its children to turn.
  XmlElement* streamed_ = nullptr;
  bool streamStarted_ = false;  ///< whether its start tag has gone to the writer
  std::unique_ptr<DocumentWriter> writer_;
  DocumentReader* reader_ = nullptr;  ///< the target's reader, if it has one
  /// A failure to write, held back until endDocument().
  HeldFailure writing_;
  std::string dtdSystemId_;
  std::ostream* console_;
  bool modelica36_ = false;
  /// Elements written or to be written: "modelica", "quillon" and the definitions.
  std::size_t elementCount_ = 0;
};

/// The type of a node for the walker's decisions: NULL_TREE_LOOKAHEAD for no node.
inline int typeOf(MyAST* node) { return node ? node->getType() : NULL_TREE_LOOKAHEAD; }

}  // namespace quillon
