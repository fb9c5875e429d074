// Printing the document frame and class definitions: long, short and enumeration
// forms, the sections of a long class and its external clause.
#include "ModelicaPrinter.hpp"

namespace quillon::printer {

namespace {

// Where the class content printed so far stands.
enum class Section { kElements, kEquations, kAlgorithms };

}  // namespace

// stored_definition: [within name ;] { [final] class_definition ; }
void ModelicaPrinter::storedDefinition(const xmlNode* quillon) {
  required(quillon, "file");
  if (std::optional<std::string> within = optionalIdentifier(quillon, "within"))
    out_ += "within " + *within + ";\n";
  Children children(input_, quillon);
  while (const xmlNode* node = children.peek()) {
    if (nameOf(node) != "definition") unexpected(node, "<quillon>");
    children.take("a definition");
    out_ += classDefinition(node) + ";\n";
  }
}

// class_definition: [final] [inner|outer] [replaceable] [encapsulated] [partial]
//                   restriction IDENT class_specifier [constraining_clause comment]
std::string ModelicaPrinter::classDefinition(const xmlNode* definition) {
  std::string text = elementPrefixes(definition);
  if (flag(definition, "encapsulated")) text += "encapsulated ";
  if (flag(definition, "partial")) text += "partial ";
  text += *choice(definition, "restriction",
                  {"class", "model", "record", "block", "connector", "type", "package",
                   "function"},
                  true);
  std::string name = identifier(definition, "ident");
  choice(definition, "visibility", {"public", "protected"});
  text += " " + name;

  Children children(input_, definition);
  if (const xmlNode* derived = children.optional("derived")) {
    text += " = " + derivedClass(derived);
  } else if (const xmlNode* literals = children.optional("enumeration")) {
    text += " = " + enumeration(literals);
  } else {
    text += longClass(definition, children, name);
  }
  if (const xmlNode* constrain = children.optional("constrain"))
    text += " " + constrainingClause(constrain);
  children.finish();
  return text;
}

// The long form: string comment, composition, "end NAME". The description string is
// the definition's last child but stands first in the text.
std::string ModelicaPrinter::longClass(const xmlNode* definition, Children& children,
                                       const std::string& name) {
  if (children.atEnd()) input_.fail(definition, "<definition> is empty");
  ++depth_;
  std::string body = classContent(children);
  if (const xmlNode* external = children.optional("external")) body += externalClause(external);
  --depth_;
  std::string text;
  if (const xmlNode* description = children.optional("string_comment"))
    text += " " + stringComment(description);
  return text + body + newline() + "end " + name;
}

// composition: element_list { public element_list | protected element_list
//              | [initial] equation {equation ;} | [initial] algorithm {statement ;} }
std::string ModelicaPrinter::classContent(Children& children) {
  std::string text;
  Section section = Section::kElements;
  std::string visibility = "public";
  auto open = [&](Section wanted, const std::string& keyword) {
    if (section == wanted && (wanted != Section::kElements || keyword == visibility)) return;
    section = wanted;
    if (wanted == Section::kElements) visibility = keyword;
    --depth_;
    text += newline() + keyword;
    ++depth_;
  };
  while (const xmlNode* node = children.peek()) {
    std::string name = nameOf(node);
    bool isElement = name == "import" || name == "extends" || name == "component" ||
                     name == "definition" ||
                     (name == "annotation" && attribute(node, "inside") == std::string("element"));
    if (name == "constrain") input_.fail(node, "<constrain> must follow a replaceable <component>");
    if (!isElement && name != "equation" && name != "algorithm" && name != "annotation") break;
    children.take("an element");
    std::string line;
    if (name == "equation") {
      open(Section::kEquations, "equation");
      line = equation(node);
    } else if (name == "algorithm") {
      open(Section::kAlgorithms, "algorithm");
      line = algorithm(node);
    } else if (!isElement) {
      std::optional<std::string> inside = choice(node, "inside", {"equation", "algorithm"});
      if (!inside) input_.fail(node, "an <annotation> of a class lacks its inside attribute");
      open(*inside == "equation" ? Section::kEquations : Section::kAlgorithms, *inside);
      line = annotation(node);
    } else {
      std::optional<std::string> visible = choice(node, "visibility", {"public", "protected"});
      open(Section::kElements, visible.value_or(visibility));
      if (name == "import") line = importClause(node);
      else if (name == "extends") line = extendsClause(node);
      else if (name == "annotation") line = annotation(node);
      else if (name == "component") line = component(node);
      else line = classDefinition(node);
      // A replaceable clause's constraining clause follows its components.
      if (name == "component" && children.next("constrain")) {
        if (!flag(node, "replaceable"))
          input_.fail(children.peek(), "<constrain> must follow a replaceable <component>");
        line += " " + constrainingClause(children.take("a constraining clause"));
      }
    }
    text += newline() + line + ";";
  }
  return text;
}

// external_clause: external [STRING] [[component_reference =] IDENT ( [expression_list] )]
//                  [annotation] ;
std::string ModelicaPrinter::externalClause(const xmlNode* external) {
  --depth_;
  std::string text = newline() + "external";
  ++depth_;
  Children children(input_, external);
  std::optional<std::string> function = optionalIdentifier(external, "ident");
  if (std::optional<std::string> language = attribute(external, "language_specification")) {
    if (!function) input_.fail(external, "a language without a function in <external>");
    text += " " + checkedString(external, *language);
  }
  if (const xmlNode* equal = children.optional("external_equal")) {
    if (!function) input_.fail(equal, "<external_equal> without a function in <external>");
    Children target(input_, equal);
    text += " " + componentReference(target.expect("component_reference")) + " =";
    target.finish();
  }
  if (function) {
    text += " " + *function + "(";
    if (const xmlNode* list = children.optional("expression_list")) text += this->list(list);
    text += ")";
  } else if (children.next("expression_list")) {
    input_.fail(children.peek(), "arguments without a function in <external>");
  }
  if (const xmlNode* note = children.optional("annotation")) {
    if (attribute(note, "inside")) input_.fail(note, "the annotation of <external> has no inside");
    text += " " + annotation(note);
  }
  children.finish();
  return text + ";";
}

// short_class_specifier: = type_prefix name [array_subscripts] [class_modification] comment
std::string ModelicaPrinter::derivedClass(const xmlNode* derived) {
  std::string text = typePrefix(derived) + identifier(derived, "type");
  Children children(input_, derived);
  if (const xmlNode* subscripts = children.optional("array_subscripts"))
    text += arraySubscripts(subscripts);
  if (children.next("element_modification") || children.next("element_redeclaration"))
    text += "(" + arguments(children) + ")";
  if (const xmlNode* note = children.optional("comment")) text += comment(note);
  children.finish();
  return text;
}

// enumeration ( enumeration_literal {, enumeration_literal} ) comment
std::string ModelicaPrinter::enumeration(const xmlNode* enumeration) {
  Children children(input_, enumeration);
  std::string text = "enumeration(";
  bool first = true;
  while (const xmlNode* literal = children.optional("enumeration_literal")) {
    text += (first ? "" : ", ") + identifier(literal, "ident");
    first = false;
    Children inner(input_, literal);
    if (const xmlNode* note = inner.optional("comment")) text += comment(note);
    inner.finish();
  }
  if (first) input_.fail(enumeration, "<enumeration> lacks <enumeration_literal>");
  text += ")";
  if (const xmlNode* note = children.optional("comment")) text += comment(note);
  children.finish();
  return text;
}

}  // namespace quillon::printer
