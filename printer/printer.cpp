// The printer's entry and its checks of attribute values.
#include <algorithm>
#include <cctype>
#include <set>

#include "ModelicaPrinter.hpp"

namespace quillon::printer {

namespace {

// Every element name of the vocabulary, to tell a misplaced element from an unknown one.
const std::set<std::string>& vocabulary() {
  static const std::set<std::string> names = {
      "modelica", "quillon", "definition", "derived", "enumeration", "enumeration_literal",
      "external", "external_equal", "import", "named_import", "qualified_import",
      "unqualified_import", "extends", "constrain", "component", "type_array_subscripts",
      "array_subscripts", "modification_equals", "modification_assign",
      "modification_arguments", "element_modification", "element_redeclaration", "equation",
      "equ_equal", "equ_if", "equ_elseif", "equ_then", "equ_else", "equ_for", "equ_when",
      "equ_elsewhen", "equ_connect", "equ_call", "for_indices", "for_index", "algorithm",
      "alg_assign", "alg_call", "alg_if", "alg_elseif", "alg_then", "alg_else", "alg_for",
      "alg_while", "alg_when", "alg_elsewhen", "if", "elseif", "then", "else", "range", "or",
      "and", "not", "lt", "lte", "gt", "gte", "eq", "ne", "add", "sub", "mul", "div", "pow",
      "integer_literal", "real_literal", "string_literal", "bool_literal", "end",
      "component_reference", "call", "function_arguments", "named_argument",
      "expression_list", "output_expression_list", "comma", "concat", "array", "colon",
      "comment", "string_comment", "add_string", "annotation"};
  return names;
}

// The reserved words of the language, which no name may be.
const std::set<std::string>& reservedWords() {
  static const std::set<std::string> words = {
      "algorithm", "and", "annotation", "block", "boundary", "class", "connect",
      "connector", "constant", "discrete", "each", "else", "elseif", "elsewhen", "end",
      "enumeration", "equation", "encapsulated", "extends", "external", "false", "final",
      "flow", "for", "function", "if", "import", "in", "initial", "inner", "input", "loop",
      "model", "not", "or", "outer", "output", "package", "parameter", "partial",
      "protected", "public", "record", "redeclare", "replaceable", "results", "then",
      "true", "type", "when", "while", "within"};
  return words;
}

// A name the lexer reads back as one identifier: a letter or underscore, then letters,
// digits, underscores and dots, and no reserved word.
bool isIdentifier(const std::string& text) {
  if (text.empty() || !(std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_'))
    return false;
  bool plain = std::all_of(text.begin(), text.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
  });
  return plain && reservedWords().count(text) == 0;
}

}  // namespace

std::string printModelica(const std::string& path) {
  XmlInput input(path);
  return ModelicaPrinter(input).print();
}

std::string ModelicaPrinter::print() {
  const xmlNode* root = input_.root();
  if (nameOf(root) != "modelica") unexpected(root, "the document");
  Children children(input_, root);
  storedDefinition(children.expect("quillon"));
  children.finish();
  return out_;
}

void ModelicaPrinter::unexpected(const xmlNode* node, const char* where) {
  std::string name = nameOf(node);
  if (vocabulary().count(name) == 0) input_.fail(node, "unknown element <" + name + ">");
  input_.fail(node, "<" + name + "> is not allowed in " + where);
}

std::string ModelicaPrinter::required(const xmlNode* node, const char* name) {
  std::optional<std::string> value = attribute(node, name);
  if (!value)
    input_.fail(node, "<" + nameOf(node) + "> lacks the attribute " + name);
  return *value;
}

std::string ModelicaPrinter::identifier(const xmlNode* node, const char* name) {
  std::string value = required(node, name);
  if (!isIdentifier(value))
    input_.fail(node, "the attribute " + std::string(name) + " of <" + nameOf(node) +
                          "> is not a name: \"" + value + "\"");
  return value;
}

std::optional<std::string> ModelicaPrinter::optionalIdentifier(const xmlNode* node,
                                                               const char* name) {
  if (!attribute(node, name)) return std::nullopt;
  return identifier(node, name);
}

bool ModelicaPrinter::flag(const xmlNode* node, const char* name) {
  return choice(node, name, {"true"}).has_value();
}

std::optional<std::string> ModelicaPrinter::choice(const xmlNode* node, const char* name,
                                                   std::initializer_list<const char*> values,
                                                   bool isRequired) {
  std::optional<std::string> value = attribute(node, name);
  if (!value) {
    if (isRequired) required(node, name);
    return value;
  }
  for (const char* allowed : values)
    if (*value == allowed) return value;
  std::string list;
  for (const char* allowed : values) list += std::string(list.empty() ? "" : ", ") + allowed;
  input_.fail(node, "the attribute " + std::string(name) + " of <" + nameOf(node) +
                        "> is \"" + *value + "\", expected one of: " + list);
}

std::string ModelicaPrinter::checkedString(const xmlNode* node, const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\\') {
      if (i + 1 == text.size() || std::string("\"'?\\abfnrtv").find(text[i + 1]) ==
                                      std::string::npos)
        input_.fail(node, "a string holds a backslash without an escape after it");
      ++i;
    } else if (c == '"') {
      input_.fail(node, "a string holds a double quote without a backslash");
    }
  }
  return "\"" + text + "\"";
}

}  // namespace quillon::printer
