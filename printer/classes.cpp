// Printing the document frame and class definitions: long, short, enumeration and der
// forms, class extends, the sections of a long class and its external clause.
#include "ModelicaPrinter.hpp"

namespace quillon::printer {

// stored_definition: [within name ;] { [final] class_definition ; }
void ModelicaPrinter::storedDefinition(const xmlNode* quillon) {
  required(quillon, "file");
  if (attribute(quillon, "within")) out_ += "within " + globalName(quillon, "within") + ";\n";
  Children children(input_, quillon);
  while (const xmlNode* node = children.peek()) {
    if (nameOf(node) != "definition") unexpected(node, "<quillon>");
    children.take("a definition");
    out_ += classDefinition(node) + ";\n";
  }
}

// class_definition: [redeclare] [final] [inner|outer] [replaceable] [encapsulated]
//                   class_prefixes class_specifier [constraining_clause comment]
std::string ModelicaPrinter::classDefinition(const xmlNode* definition) {
  std::string text = elementPrefixes(definition);
  if (flag(definition, "encapsulated")) text += "encapsulated ";
  if (flag(definition, "partial")) text += "partial ";
  text += restriction(definition);
  std::string name = identifier(definition, "ident");
  choice(definition, "visibility", {"public", "protected"});

  Children children(input_, definition);
  if (flag(definition, "extends")) {
    // class extends: the modification's arguments come first, then a long class.
    std::string modification = arguments(children);
    text += " extends " + name + (modification.empty() ? "" : "(" + modification + ")");
    text += longClass(children, name);
  } else {
    text += " " + name + classSpecifier(definition, children, name);
  }
  if (const xmlNode* constrain = children.optional("constrain")) {
    if (!flag(definition, "replaceable"))
      input_.fail(constrain,
                  "<constrain> must follow a replaceable <component> or end a replaceable "
                  "<definition>");
    text += " " + constrainingClause(constrain);
  }
  children.finish();
  return text;
}

// The restriction with the prefixes that go with it: [expandable] connector,
// [operator] record, [pure|impure] [operator] function, and the plain ones.
std::string ModelicaPrinter::restriction(const xmlNode* definition) {
  std::string kind = *choice(definition, "restriction",
                             {"class", "model", "record", "block", "connector", "type",
                              "package", "function", "operator"},
                             true);
  bool pure = classPrefix(definition, "pure", kind, {"function"});
  if (pure && flag(definition, "impure"))
    input_.fail(definition, "<definition> is pure or impure, not both");
  std::string text = pure ? "pure " : "";
  if (classPrefix(definition, "impure", kind, {"function"})) text += "impure ";
  if (classPrefix(definition, "operator", kind, {"record", "function"})) text += "operator ";
  if (classPrefix(definition, "expandable", kind, {"connector"})) text += "expandable ";
  return text + kind;
}

// A class prefix flag, which only the restrictions `kinds` take.
bool ModelicaPrinter::classPrefix(const xmlNode* definition, const char* prefix,
                                  const std::string& kind,
                                  std::initializer_list<const char*> kinds) {
  if (!flag(definition, prefix)) return false;
  for (const char* allowed : kinds)
    if (kind == allowed) return true;
  input_.fail(definition, std::string("the attribute ") + prefix +
                              " of <definition> does not go with restriction=\"" + kind +
                              "\"");
}

// What follows the name: "= short form", "= enumeration(...)", "= der(...)" or the long
// form.
std::string ModelicaPrinter::classSpecifier(const xmlNode* definition, Children& children,
                                            const std::string& name) {
  if (const xmlNode* derived = children.optional("derived")) return " = " + derivedClass(derived);
  if (const xmlNode* literals = children.optional("enumeration"))
    return " = " + enumeration(literals);
  if (const xmlNode* der = children.optional("der_class_specifier"))
    return " = " + derClass(der);
  // quillon-v3.dtd holds a class without content too; quillon-v2.dtd never does.
  if (children.atEnd() && !v3_) input_.fail(definition, "<definition> is empty");
  return longClass(children, name);
}

// The long form: string comment, composition, "end NAME". The description string is
// the definition's last child but stands first in the text; the class annotation of
// quillon-v3.dtd comes after the external clause.
std::string ModelicaPrinter::longClass(Children& children, const std::string& name) {
  ++depth_;
  std::string body = classContent(children);
  if (const xmlNode* external = children.optional("external")) body += externalClause(external);
  if (const xmlNode* note = children.optional("annotation")) {
    if (attribute(note, "inside") != std::string("class"))
      input_.fail(note, "the annotation after the class content has inside=\"class\"");
    body += newline() + annotation(note) + ";";
  }
  --depth_;
  std::string text;
  if (const xmlNode* description = children.optional("string_comment"))
    text += " " + stringComment(description);
  return text + body + newline() + "end " + name;
}

// composition: element_list { public element_list | protected element_list
//              | [initial] equation {equation ;} | [initial] algorithm {statement ;} }
// A section keyword is written when the item's section or visibility differs from the
// current one.
std::string ModelicaPrinter::classContent(Children& children) {
  std::string text;
  std::string keyword = "public";     // of the current section
  std::string visibility = "public";  // of the last element section
  bool endsWithAnnotation = false;
  while (const xmlNode* node = children.peek()) {
    std::optional<std::string> section = sectionOf(node, visibility);
    if (!section) break;
    children.take("an item");
    if (*section != keyword) text += outdented(keyword = *section);
    if (keyword == "public" || keyword == "protected") visibility = keyword;
    text += newline() + contentItem(node, children) + ";";
    endsWithAnnotation = nameOf(node) == "annotation";
  }
  // In quillon-v3.dtd the annotation right before "end" is the class's own: a section
  // annotation there stays in its section when the section's keyword follows it again.
  if (v3_ && endsWithAnnotation && !children.next("external") && !children.next("annotation"))
    text += outdented(keyword);
  return text;
}

// The keyword of the section that `node` belongs to: "public" or "protected" (by
// default `visibility`) for an element, "equation" or "algorithm"; none for what ends
// the content.
std::optional<std::string> ModelicaPrinter::sectionOf(const xmlNode* node,
                                                      const std::string& visibility) {
  std::string name = nameOf(node);
  if (name == "constrain") {
    // The last child may be the constraining clause of the replaceable class itself.
    if (!xmlNextElementSibling(const_cast<xmlNode*>(node))) return std::nullopt;
    input_.fail(node, "<constrain> must follow a replaceable <component>");
  }
  // quillon-v3.dtd marks the items of an initial section.
  std::string initial = v3_ && flag(node, "initial") ? "initial " : "";
  if (name == "equation" || name == "algorithm") return initial + name;
  if (name == "annotation") {
    std::optional<std::string> inside =
        choice(node, "inside", {"element", "equation", "algorithm", "class"});
    if (!inside) input_.fail(node, "an <annotation> of a class lacks its inside attribute");
    if (*inside == "class") return std::nullopt;
    if (*inside != "element") return initial + *inside;
  } else if (name != "import" && name != "extends" && name != "component" &&
             name != "definition") {
    return std::nullopt;
  }
  return choice(node, "visibility", {"public", "protected"}).value_or(visibility);
}

// One item of the class content; a replaceable component takes the constraining clause
// that follows it. After any other component a constraining clause that is the last
// child belongs to the class, which is then replaceable itself.
std::string ModelicaPrinter::contentItem(const xmlNode* node, Children& children) {
  std::string name = nameOf(node);
  if (name == "equation") return equation(node);
  if (name == "algorithm") return algorithm(node);
  if (name == "annotation") return annotation(node);
  if (name == "import") return importClause(node);
  if (name == "extends") return extendsClause(node);
  if (name == "definition") return classDefinition(node);
  std::string text = component(node);
  const xmlNode* next = children.peek();
  bool classConstraint = children.next("constrain") && !flag(node, "replaceable") &&
                         !xmlNextElementSibling(const_cast<xmlNode*>(next));
  if (children.next("constrain") && !classConstraint) {
    if (!flag(node, "replaceable"))
      input_.fail(children.peek(), "<constrain> must follow a replaceable <component>");
    text += " " + constrainingClause(children.take("a constraining clause"));
  }
  return text;
}

// A line one level shallower: section keywords stand at the depth of the class.
std::string ModelicaPrinter::outdented(const std::string& keyword) {
  --depth_;
  std::string text = newline() + keyword;
  ++depth_;
  return text;
}

// external_clause: external [STRING] [[component_reference =] IDENT ( [expression_list] )]
//                  [annotation] ;
std::string ModelicaPrinter::externalClause(const xmlNode* external) {
  std::string text = outdented("external");
  Children children(input_, external);
  std::optional<std::string> function = optionalIdentifier(external, "ident");
  if (attribute(external, "language_specification")) {
    if (!function) input_.fail(external, "a language without a function in <external>");
    text += " " + checkedString(external, "language_specification");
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
  std::string text = typePrefix(derived) + globalName(derived, "type");
  Children children(input_, derived);
  if (const xmlNode* subscripts = children.optional("array_subscripts"))
    text += arraySubscripts(subscripts);
  std::string modification = arguments(children);
  if (!modification.empty()) text += "(" + modification + ")";
  if (const xmlNode* note = children.optional("comment")) text += comment(note);
  children.finish();
  return text;
}

// enumeration ( [enum_list | :] ) comment; quillon-v2.dtd has at least one literal.
std::string ModelicaPrinter::enumeration(const xmlNode* enumeration) {
  Children children(input_, enumeration);
  std::string literals;
  if (const xmlNode* colon = children.optional("colon")) {
    needsV3(colon, "enumeration(:)");
    Children(input_, colon).finish();
    literals = ":";
  } else {
    while (const xmlNode* literal = children.optional("enumeration_literal")) {
      literals += (literals.empty() ? "" : ", ") + identifier(literal, "ident");
      Children inner(input_, literal);
      if (const xmlNode* note = inner.optional("comment")) literals += comment(note);
      inner.finish();
    }
    if (literals.empty() && !v3_)
      input_.fail(enumeration, "<enumeration> lacks <enumeration_literal>");
  }
  std::string text = "enumeration(" + literals + ")";
  if (const xmlNode* note = children.optional("comment")) text += comment(note);
  children.finish();
  return text;
}

// der_class_specifier: = der ( name , IDENT {, IDENT} ) comment
std::string ModelicaPrinter::derClass(const xmlNode* der) {
  Children children(input_, der);
  std::string text = "der(" + globalName(der, "type");
  text += ", " + identList(children, "der_ident") + ")";
  if (const xmlNode* note = children.optional("comment")) text += comment(note);
  children.finish();
  return text;
}

}  // namespace quillon::printer
