// The way back: a document of the vocabulary printed as Modelica source text.
//   vocabulary.cpp   the elements and attributes of quillon-v2.dtd and quillon-v3.dtd
//   classes.cpp      the document, class definitions, external clauses
//   elements.cpp     imports, extends, components, modifications, comments
//   equations.cpp    equations and algorithm statements
//   expressions.cpp  operators with their parentheses, primaries, references, calls
#pragma once

#include <initializer_list>
#include <optional>
#include <string>

#include "language.hpp"
#include "operators.hpp"
#include "xml_input.hpp"

namespace quillon::printer {

/// Reads the document at `path` and returns its Modelica text, printed on a thread whose
/// stack holds a document of XmlInput::kMaxDepth levels. Throws CannotOpen when the file
/// cannot be opened, std::system_error when no thread can be started, PrintError
/// ("FILE:LINE: message") for every other problem.
std::string printModelica(const std::string& path);
/// The same for a document already read.
std::string printModelica(const XmlInput& input);

/// Prints one read document; checks the vocabulary while walking it.
class ModelicaPrinter {
 public:
  /// Reads with the vocabulary of quillon-v3.dtd when the DOCTYPE names it.
  explicit ModelicaPrinter(const XmlInput& input);

  /// The text of the whole document.
  std::string print();

 private:
  /// An expression's text and the precedence level of its outermost operator.
  struct Expression {
    std::string text;
    Precedence level;
  };

  // classes.cpp
  void storedDefinition(const xmlNode* quillon);
  /// "model M ... end M" with its prefixes and constraining clause, without ";".
  std::string classDefinition(const xmlNode* definition);
  std::string restriction(const xmlNode* definition);
  bool classPrefix(const xmlNode* definition, const char* prefix, const std::string& kind,
                   std::initializer_list<const char*> kinds);
  std::string classSpecifier(const xmlNode* definition, Children& children,
                             const std::string& name);
  std::string longClass(Children& children, const std::string& name);
  /// The class content up to the external clause; the current section and visibility
  /// decide when a section keyword must be written.
  std::string classContent(Children& children);
  std::optional<std::string> sectionOf(const xmlNode* node, const std::string& visibility);
  std::string contentItem(const xmlNode* node, Children& children);
  std::string outdented(const std::string& keyword);
  std::string externalClause(const xmlNode* external);
  std::string derivedClass(const xmlNode* derived);
  std::string enumeration(const xmlNode* enumeration);
  std::string derClass(const xmlNode* der);

  // elements.cpp
  std::string importClause(const xmlNode* import);
  std::string importForm(const xmlNode* form);
  std::string identList(Children& children, const char* element);
  std::string extendsClause(const xmlNode* extends);
  /// A component with all its prefixes, without ";".
  std::string component(const xmlNode* component);
  std::string componentDeclaration(Children& children, const xmlNode* component,
                                   bool conditional);
  std::string typePrefix(const xmlNode* node);
  /// [redeclare] [final] [inner|outer|inner outer] [replaceable]: the prefixes that
  /// classes and components share.
  std::string elementPrefixes(const xmlNode* node);
  std::string constrainingClause(const xmlNode* constrain);
  std::string constraint(Children& children);
  std::string arraySubscripts(const xmlNode* subscripts);
  std::string modification(const xmlNode* modification);
  std::string modificationExpression(Children& children);
  std::string arguments(Children& children, bool inheritance = false);
  std::string argument(const xmlNode* argument);
  std::string argumentPrefixes(const xmlNode* argument);
  std::string elementModification(const xmlNode* modification);
  std::string elementRedeclaration(const xmlNode* redeclaration);
  std::string elementReplaceable(const xmlNode* replaceable);
  std::string redeclaredElement(const xmlNode* argument, bool replaceable);
  std::string inheritanceModification(const xmlNode* modification);
  /// " \"text\" annotation(...)" of a "comment", or "" for none.
  std::string comment(const xmlNode* comment);
  std::string stringComment(const xmlNode* stringComment);
  std::string stringConcatenation(const xmlNode* node);
  std::string annotation(const xmlNode* annotation);

  // equations.cpp
  std::string equation(const xmlNode* equation);
  std::string equationForm(const xmlNode* form);
  std::string connectEquation(const xmlNode* connect);
  std::string algorithm(const xmlNode* algorithm);
  std::string statementForm(const xmlNode* form);
  using Item = std::string (ModelicaPrinter::*)(const xmlNode*);
  std::string body(Children& children, const char* element, Item item);
  std::string conditional(const xmlNode* form, Children& children, const std::string& prefix,
                          const char* element, Item item);
  std::string forIndices(const xmlNode* indices);

  // expressions.cpp
  std::string expression(const xmlNode* node, Precedence loosest = Precedence::If);
  Expression anyExpression(const xmlNode* node);
  Expression binary(const xmlNode* node, const Operator& op);
  Expression prefixed(const xmlNode* node, const Operator& op);
  Expression ifExpression(const xmlNode* node);
  Expression primary(const xmlNode* node);
  std::string componentReference(const xmlNode* reference, bool isFirst = true);
  std::string call(const xmlNode* call);
  std::string functionArguments(const xmlNode* arguments);
  std::string namedArguments(Children& children);
  std::string functionArgument(const xmlNode* node);
  std::string arrayConstructor(const xmlNode* array);
  std::string list(const xmlNode* node);
  std::string outputList(const xmlNode* list);
  std::string outputItem(const xmlNode* list, Children& children);
  std::string subscript(const xmlNode* node);
  std::string stringLiteral(const xmlNode* literal);

  // Attribute checks; each fails with the element's line.
  std::string required(const xmlNode* node, const char* name);
  /// A component, class, argument or index name: where Modelica has one identifier,
  /// which in quillon-v3.dtd is no dotted name.
  std::string identifier(const xmlNode* node, const char* name);
  /// A type name, import name or the first part of a reference, which quillon-v3.dtd lets
  /// start with a dot.
  std::string globalName(const xmlNode* node, const char* name);
  /// A name, with a leading dot only when `global` (and the document of quillon-v3.dtd).
  std::string checkedName(const xmlNode* node, const char* name, bool global);
  std::optional<std::string> optionalIdentifier(const xmlNode* node, const char* name);
  bool flag(const xmlNode* node, const char* name);
  std::optional<std::string> choice(const xmlNode* node, const char* name,
                                    std::initializer_list<const char*> values,
                                    bool isRequired = false);
  /// The attribute `name` in double quotes; the lexer must read it back as the string.
  std::string checkedString(const xmlNode* node, const char* name);
  /// The attribute `name`, which the lexer must read back as one token of `type`.
  std::string checkedToken(const xmlNode* node, const char* name, int type);
  [[noreturn]] void unexpected(const xmlNode* node, const char* where);
  /// Fails unless the document is of quillon-v3.dtd, which alone has `what`.
  void needsV3(const xmlNode* node, const std::string& what);

  /// The language whose lexer reads the printed text back.
  Language language() const { return v3_ ? Language::Modelica36 : Language::Subset; }
  /// A line break and the blanks of the current depth.
  std::string newline() const { return "\n" + std::string(2 * depth_, ' '); }

  const XmlInput& input_;
  const bool v3_;  ///< the document names quillon-v3.dtd
  std::string out_;
  int depth_ = 0;
};

}  // namespace quillon::printer
