// The elements and attributes of the vocabulary, and the names its attributes hold.
#include "vocabulary.hpp"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <set>

namespace quillon::printer {

namespace {

constexpr const char* kVersion3Dtd = "quillon-v3.dtd";

// One element: its attributes in quillon-v2.dtd and those that quillon-v3.dtd adds,
// each list blank-separated; an element that quillon-v2.dtd lacks has only added ones.
struct ElementEntry {
  const char* name;
  bool added;
  const char* attributes;
  const char* addedAttributes;
};

const ElementEntry kElements[] = {
    {"modelica", false, "", ""},
    {"quillon", false, "file within", ""},
    {"definition", false,
     "visibility final innerouter replaceable ident sline scolumn partial encapsulated "
     "restriction",
     "extends redeclare pure impure operator expandable"},
    {"derived", false, "flow variability direction type", "stream"},
    {"enumeration", false, "sline scolumn", ""},
    {"enumeration_literal", false, "ident sline scolumn", ""},
    {"der_class_specifier", true, "", "type sline scolumn"},
    {"der_ident", true, "", "ident sline scolumn"},
    {"external", false, "language_specification ident sline scolumn", ""},
    {"external_equal", false, "", ""},
    {"import", false, "visibility sline scolumn", ""},
    {"named_import", false, "ident sline scolumn name", ""},
    {"qualified_import", false, "name sline scolumn", ""},
    {"unqualified_import", false, "name sline scolumn", ""},
    {"multiple_import", true, "", "name sline scolumn"},
    {"import_item", true, "", "ident sline scolumn"},
    {"extends", false, "visibility sline scolumn type", ""},
    {"constrain", false, "", ""},
    {"constrainedby", true, "", "type sline scolumn"},
    {"component", false,
     "visibility final innerouter replaceable flow variability direction type ident sline "
     "scolumn",
     "redeclare stream"},
    {"condition_attribute", true, "", "sline scolumn"},
    {"type_array_subscripts", false, "sline scolumn", ""},
    {"array_subscripts", false, "sline scolumn", ""},
    {"modification_equals", false, "sline scolumn", ""},
    {"modification_assign", false, "sline scolumn", ""},
    {"modification_arguments", false, "", ""},
    {"element_modification", false, "final each sline scolumn", ""},
    {"element_redeclaration", false, "final each replaceable sline scolumn", ""},
    {"element_replaceable", true, "", "each final sline scolumn"},
    {"inheritance_modification", true, "", "ident sline scolumn"},
    {"break", true, "", "sline scolumn"},
    {"equation", false, "sline scolumn", ""},
    {"equ_equal", false, "sline scolumn", ""},
    {"equ_if", false, "sline scolumn", ""},
    {"equ_elseif", false, "sline scolumn", ""},
    {"equ_then", false, "", ""},
    {"equ_else", false, "", ""},
    {"equ_for", false, "sline scolumn", ""},
    {"equ_when", false, "sline scolumn", ""},
    {"equ_elsewhen", false, "sline scolumn", ""},
    {"equ_connect", false, "sline scolumn", ""},
    {"equ_call", false, "ident sline scolumn", ""},
    {"for_indices", false, "sline scolumn", ""},
    {"for_index", false, "ident sline scolumn", ""},
    {"algorithm", false, "sline scolumn", ""},
    {"alg_assign", false, "sline scolumn", ""},
    {"alg_call", false, "", ""},
    {"alg_if", false, "sline scolumn", ""},
    {"alg_elseif", false, "sline scolumn", ""},
    {"alg_then", false, "", ""},
    {"alg_else", false, "", ""},
    {"alg_for", false, "sline scolumn", ""},
    {"alg_while", false, "sline scolumn", ""},
    {"alg_when", false, "sline scolumn", ""},
    {"alg_elsewhen", false, "sline scolumn", ""},
    {"alg_break", true, "", "sline scolumn"},
    {"alg_return", true, "", "sline scolumn"},
    {"if", false, "sline scolumn", ""},
    {"elseif", false, "sline scolumn", ""},
    {"then", false, "", ""},
    {"else", false, "", ""},
    {"range", false, "sline scolumn", ""},
    {"or", false, "sline scolumn", ""},
    {"and", false, "sline scolumn", ""},
    {"not", false, "sline scolumn", ""},
    {"lt", false, "sline scolumn", ""},
    {"lte", false, "sline scolumn", ""},
    {"gt", false, "sline scolumn", ""},
    {"gte", false, "sline scolumn", ""},
    {"eq", false, "sline scolumn", ""},
    {"ne", false, "sline scolumn", ""},
    {"add", false, "sline scolumn operation", ""},
    {"sub", false, "sline scolumn operation", ""},
    {"mul", false, "sline scolumn", ""},
    {"div", false, "sline scolumn", ""},
    {"pow", false, "sline scolumn", ""},
    {"elementwise_add", true, "", "sline scolumn operation"},
    {"elementwise_sub", true, "", "sline scolumn operation"},
    {"elementwise_mul", true, "", "sline scolumn"},
    {"elementwise_div", true, "", "sline scolumn"},
    {"elementwise_pow", true, "", "sline scolumn"},
    {"integer_literal", false, "value sline scolumn", ""},
    {"real_literal", false, "value sline scolumn", ""},
    {"string_literal", false, "value sline scolumn", ""},
    {"bool_literal", false, "value sline scolumn", ""},
    {"end", false, "sline scolumn", ""},
    {"component_reference", false, "sline scolumn ident", ""},
    {"call", false, "sline scolumn", ""},
    {"function_arguments", false, "sline scolumn", ""},
    {"named_argument", false, "ident sline scolumn", ""},
    {"function_partial_application", true, "", "type sline scolumn"},
    {"expression_list", false, "sline scolumn", ""},
    {"output_expression_list", false, "sline scolumn", ""},
    {"comma", false, "", ""},
    {"concat", false, "sline scolumn", ""},
    {"array", false, "sline scolumn", ""},
    {"colon", false, "sline scolumn", ""},
    {"comment", false, "sline scolumn", ""},
    {"string_comment", false, "sline scolumn", ""},
    {"add_string", false, "sline scolumn", ""},
    {"annotation", false, "sline scolumn inside visibility", ""},
};

// Attribute values that only quillon-v3.dtd has, whatever the element.
struct AddedValue {
  const char* attribute;
  const char* value;
};
const AddedValue kAddedValues[] = {
    {"innerouter", "inner_outer"},
    {"restriction", "operator"},
    {"inside", "class"},
    {"inside", "extends"},
};

const ElementEntry* entryOf(const std::string& name) {
  static const std::map<std::string, const ElementEntry*> entries = [] {
    std::map<std::string, const ElementEntry*> map;
    for (const ElementEntry& entry : kElements) map[entry.name] = &entry;
    return map;
  }();
  auto found = entries.find(name);
  return found == entries.end() ? nullptr : found->second;
}

bool listHas(const char* list, const std::string& word) {
  return (" " + std::string(list) + " ").find(" " + word + " ") != std::string::npos;
}

const std::string kNeedsVersion3 = std::string(" needs a document of ") + kVersion3Dtd;

void checkAttributes(const XmlInput& input, const xmlNode* element, const ElementEntry& entry,
                     bool version3) {
  for (const xmlAttr* a = element->properties; a; a = a->next) {
    std::string name = reinterpret_cast<const char*>(a->name);
    std::string where = " of <" + std::string(entry.name) + ">";
    if (listHas(entry.attributes, name)) {
      std::string value = attribute(element, name.c_str()).value_or("");
      if (!version3 && isAddedValue(name, value))
        input.fail(element, name + "=\"" + value + "\"" + where + kNeedsVersion3);
    } else if (!listHas(entry.addedAttributes, name)) {
      input.fail(element, "unknown attribute " + name + where);
    } else if (!version3 && !entry.added) {
      input.fail(element, "the attribute " + name + where + kNeedsVersion3);
    }
  }
}

// The reserved words of the language, which no name may be; quillon-v3.dtd takes two
// of them as names.
bool isReserved(const std::string& word, bool version3) {
  static const std::set<std::string> words = {
      "algorithm", "and", "annotation", "block", "boundary", "class", "connect",
      "connector", "constant", "discrete", "each", "else", "elseif", "elsewhen", "end",
      "enumeration", "equation", "encapsulated", "extends", "external", "false", "final",
      "flow", "for", "function", "if", "import", "in", "initial", "inner", "input", "loop",
      "model", "not", "or", "outer", "output", "package", "parameter", "partial",
      "protected", "public", "record", "redeclare", "replaceable", "results", "then",
      "true", "type", "when", "while", "within"};
  if (version3 && (word == "boundary" || word == "results")) return false;
  return words.count(word) != 0;
}

bool startsName(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool continuesName(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// An identifier of quillon-v2.dtd, as the default lexer reads one: a letter or
// underscore, then letters, digits, underscores and dots, and no reserved word.
bool isVersion2Name(const std::string& text) {
  if (text.empty() || !startsName(text[0])) return false;
  bool plain = std::all_of(text.begin(), text.end(),
                           [](char c) { return continuesName(c) || c == '.'; });
  return plain && !isReserved(text, false);
}

const std::size_t kNoPart = std::string::npos;

// Where the quoted identifier starting at `at` ends (past its closing quote), or
// kNoPart. Q-IDENT: ' (Q-CHAR | S-ESCAPE) {Q-CHAR | S-ESCAPE} '.
std::size_t quotedEnd(const std::string& text, std::size_t at) {
  static const char* const kPunctuation = "!#$%&()*+,-./:;<>=?@[]^{}|~ \"";
  static const char* const kEscaped = "'\"?\\abfnrtv";
  std::size_t i = at + 1;
  for (; i < text.size() && text[i] != '\''; ++i) {
    char c = text[i];
    if (c == '\\') {
      if (++i == text.size() || text[i] == '\0' || !std::strchr(kEscaped, text[i]))
        return kNoPart;
    } else if (!continuesName(c) && (c == '\0' || !std::strchr(kPunctuation, c))) {
      return kNoPart;
    }
  }
  return i < text.size() && i > at + 1 ? i + 1 : kNoPart;
}

// Where the identifier or quoted identifier starting at `at` ends, or kNoPart. An
// unquoted identifier is one token as the lexer of the mode reads it: a letter or
// underscore, then letters, digits and underscores, and dots that such a character
// follows (a.b.5c is one token, as by default), and no reserved word.
std::size_t partEnd(const std::string& text, std::size_t at) {
  if (at < text.size() && text[at] == '\'') return quotedEnd(text, at);
  if (at >= text.size() || !startsName(text[at])) return kNoPart;
  std::size_t end = at + 1;
  for (;;) {
    if (end < text.size() && continuesName(text[end])) {
      ++end;
      continue;
    }
    std::size_t next = end;
    while (next < text.size() && text[next] == '.') ++next;
    if (next == end || next == text.size() || !continuesName(text[next])) break;
    end = next;
  }
  return isReserved(text.substr(at, end - at), true) ? kNoPart : end;
}

// A name of quillon-v3.dtd: identifiers and quoted identifiers joined by dots, with a
// leading dot where `global` allows one.
bool isVersion3Name(const std::string& text, bool global) {
  std::size_t at = global && !text.empty() && text[0] == '.' ? 1 : 0;
  for (;;) {
    std::size_t end = partEnd(text, at);
    if (end == kNoPart) return false;
    if (end == text.size()) return true;
    if (text[end] != '.') return false;
    at = end + 1;
  }
}

}  // namespace

bool namesVersion3(const XmlInput& input) {
  std::string id = input.systemId();
  std::size_t slash = id.find_last_of('/');
  return id.substr(slash == std::string::npos ? 0 : slash + 1) == kVersion3Dtd;
}

void checkVocabulary(const XmlInput& input, const xmlNode* element, bool version3) {
  std::string name = nameOf(element);
  const ElementEntry* entry = entryOf(name);
  if (!entry) input.fail(element, "unknown element <" + name + ">");
  if (entry->added && !version3) input.fail(element, "<" + name + ">" + kNeedsVersion3);
  checkAttributes(input, element, *entry, version3);
  for (const xmlNode* child = element->children; child; child = child->next)
    if (child->type == XML_ELEMENT_NODE) checkVocabulary(input, child, version3);
}

bool isAddedValue(const std::string& name, const std::string& value) {
  for (const AddedValue& added : kAddedValues)
    if (name == added.attribute && value == added.value) return true;
  return false;
}

bool isName(const std::string& text, bool version3, bool global) {
  return version3 ? isVersion3Name(text, global) : isVersion2Name(text);
}

}  // namespace quillon::printer
