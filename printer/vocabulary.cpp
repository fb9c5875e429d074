// The elements and attributes of the vocabulary.
#include "vocabulary.hpp"

#include <map>
#include <optional>
#include <sstream>

namespace quillon::printer {

namespace {

// Keeps both DTDs in one table and checks a parsed tree against it. The version3 flag, which
// namesVersion3 works out from the document, goes to checkVocabulary; that walks the tree, looks
// up the entry of an element by name and passes both to checkAttributes. The first mismatch throws
// through XmlInput::fail and ends the walk. vocabularyElements and addedValues list the same
// tables as sets, so a change to a row alters the check and the listing together.
constexpr const char* kVersion3Dtd = "quillon-v3.dtd";

// One element: its attributes in quillon-v2.dtd and those that quillon-v3.dtd adds,
// each list blank-separated; an element that quillon-v2.dtd lacks has only added ones.
// The range attributes that quillon-v3.dtd adds wherever "sline" is are not listed.
struct ElementEntry {
  const char* name;
  // True for an element that quillon-v2.dtd lacks: checkVocabulary refuses it without version3,
  // and vocabularyElements leaves it out.
  bool added;
  // Names are found as whole words between blanks, so a list split over two literals needs a blank
  // at the join, as after "encapsulated" in the entry of "definition".
  const char* attributes;
  const char* addedAttributes;
};

// The order of the rows has no effect, but a name must occur once: for a repeated name entryOf
// would keep the last row, while vocabularyElements would merge the attributes of both.
const ElementEntry kElements[] = {
    {"modelica", false, "", "version"},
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
    {"equation", false, "sline scolumn", "initial"},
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
    {"algorithm", false, "sline scolumn", "initial"},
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
    {"annotation", false, "sline scolumn inside visibility", "initial"},
};

// Attribute values that only quillon-v3.dtd has, whatever the element.
struct AddedValue {
  const char* attribute;
  const char* value;
};
// An attribute with several new values takes one row per value, as "inside" does.
const AddedValue kAddedValues[] = {
    {"innerouter", "inner_outer"},
    {"restriction", "operator"},
    {"inside", "class"},
    {"inside", "extends"},
};

// The index by name is built on the first call and kept. Its pointers lead into kElements, which
// lives as long as the program, so a returned entry stays valid. An unknown name gives null, which
// the caller must test.
const ElementEntry* entryOf(const std::string& name) {
  static const std::map<std::string, const ElementEntry*> entries = [] {
    std::map<std::string, const ElementEntry*> map;
    for (const ElementEntry& entry : kElements) map[entry.name] = &entry;
    return map;
  }();
  auto found = entries.find(name);
  return found == entries.end() ? nullptr : found->second;
}

// The blanks around both the list and the word stop a match inside a longer name: "line" is sought
// as " line " and is not found in " sline scolumn ". An empty list holds no name.
bool listHas(const char* list, const std::string& word) {
  return (" " + std::string(list) + " ").find(" " + word + " ") != std::string::npos;
}

// Begins with a blank because it is appended directly after the closing ">" of an element in a
// message.
const std::string kNeedsVersion3 = std::string(" needs a document of ") + kVersion3Dtd;

// What quillon-v3.dtd adds to every element that has a position: the range of its text.
constexpr const char* kRangeAttributes = "bline bcolumn eline ecolumn";

// Both lists count: "equation" has "sline" from quillon-v2.dtd, while "break", a new element, has
// it among its added attributes.
bool hasPosition(const ElementEntry& entry) {
  return listHas(entry.attributes, "sline") || listHas(entry.addedAttributes, "sline");
}

// Whether quillon-v3.dtd adds the attribute `name` to the element.
bool isAddedAttribute(const ElementEntry& entry, const std::string& name) {
  // The range attributes depend on the position: "bline" is an added attribute of "equation", but
  // on "then", which has no "sline", it is unknown.
  return listHas(entry.addedAttributes, name) ||
         (hasPosition(entry) && listHas(kRangeAttributes, name));
}

// The attributes that quillon-v3.dtd adds to the element, blank-separated.
std::string addedAttributesOf(const ElementEntry& entry) {
  std::string added = entry.addedAttributes;
  // The blank keeps the last listed name apart from "bline": "initial" becomes "initial bline
  // bcolumn eline ecolumn". After an empty list it is a leading blank, which the reader in
  // vocabularyElements skips.
  if (hasPosition(entry)) added += std::string(" ") + kRangeAttributes;
  return added;
}

// Sorts an attribute into one of three cases: known to quillon-v2.dtd, known to neither DTD, or
// added by quillon-v3.dtd. `entry` must be the one found for this element's name.
void checkAttributes(const XmlInput& input, const xmlNode* element, const ElementEntry& entry,
                     bool version3) {
  for (const xmlAttr* a = element->properties; a; a = a->next) {
    std::string name = reinterpret_cast<const char*>(a->name);
    std::string where = " of <" + std::string(entry.name) + ">";
    if (listHas(entry.attributes, name)) {
      std::string value = attribute(element, name.c_str()).value_or("");
      // An old attribute can still carry a new value: without version3, restriction="operator"
      // fails here although "restriction" itself is accepted.
      if (!version3 && isAddedValue(name, value))
        input.fail(element, name + "=\"" + value + "\"" + where + kNeedsVersion3);
    } else if (!isAddedAttribute(entry, name)) {
      // Tested before the version, so that a name in neither DTD is reported as unknown and not as
      // needing version 3.
      input.fail(element, "unknown attribute " + name + where);
    } else if (!version3 && !entry.added) {
      // checkVocabulary has already refused new elements without version3, so what reaches this
      // line is a new attribute on an old element, such as "stream" on "component".
      input.fail(element, "the attribute " + name + where + kNeedsVersion3);
    }
  }
}

}  // namespace

bool namesVersion3(const XmlInput& input) {
  // The version on the document element comes first: XML tools may drop the DOCTYPE.
  if (std::optional<std::string> version = attribute(input.root(), "version")) {
    // The text must be exactly "3"; "2" or "3.0" fails instead of falling back to the DOCTYPE.
    if (*version != "3")
      input.fail(input.root(), "unknown version \"" + *version + "\" of <modelica>");
    // "version" is itself an attribute that quillon-v3.dtd adds, so a document that has it can
    // pass checkVocabulary only with version3 set.
    return true;
  }
  // Only the part after the last slash counts, so the DTD may lie in any folder:
  // "dtd/quillon-v3.dtd" has its slash at 3, and the text from 4 on is compared. Without a DOCTYPE
  // the identifier is "", which gives false.
  std::string id = input.systemId();
  std::size_t slash = id.find_last_of('/');
  return id.substr(slash == std::string::npos ? 0 : slash + 1) == kVersion3Dtd;
}

void checkVocabulary(const XmlInput& input, const xmlNode* top, bool version3) {
  // The walk goes in document order and does not recurse, so the failure reported is the earliest
  // one and deep nesting costs no stack.
  forEachNode(top, [&](const xmlNode* element) {
    if (element->type != XML_ELEMENT_NODE) return;
    std::string name = nameOf(element);
    const ElementEntry* entry = entryOf(name);
    // fail() does not return, so `entry` is not null in the lines below.
    if (!entry) input.fail(element, "unknown element <" + name + ">");
    // Comes before the attributes, so that a new element is named itself rather than one of its
    // attributes.
    if (entry->added && !version3) input.fail(element, "<" + name + ">" + kNeedsVersion3);
    checkAttributes(input, element, *entry, version3);
  });
}

// False covers two cases that are not told apart here: a value that quillon-v2.dtd already has and
// one that neither DTD has.
bool isAddedValue(const std::string& name, const std::string& value) {
  for (const AddedValue& added : kAddedValues)
    if (name == added.attribute && value == added.value) return true;
  return false;
}

std::map<std::string, std::set<std::string>> vocabularyElements(bool version3) {
  std::map<std::string, std::set<std::string>> elements;
  for (const ElementEntry& entry : kElements) {
    if (entry.added && !version3) continue;
    // The lookup creates the set, so an element without attributes, such as "comma", is still
    // listed, with an empty set.
    std::set<std::string>& attributes = elements[entry.name];
    // The blank separates the two lists, and >> skips runs of blanks, so empty lists add no names.
    // "equation" yields sline and scolumn, and with version3 also initial and the four range
    // attributes, seven in all.
    std::istringstream names(std::string(entry.attributes) + " " +
                             (version3 ? addedAttributesOf(entry) : ""));
    for (std::string name; names >> name;) attributes.insert(name);
  }
  return elements;
}

// The set orders the pairs by attribute and then value, whatever the order of the rows.
std::set<std::pair<std::string, std::string>> addedValues() {
  std::set<std::pair<std::string, std::string>> values;
  for (const AddedValue& added : kAddedValues) values.insert({added.attribute, added.value});
  return values;
}

}  // namespace quillon::printer
