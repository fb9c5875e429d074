// Printing the elements of a class (imports, extends, components, constraining
// clauses), modifications, and comments with their annotations.
#include "ModelicaPrinter.hpp"

namespace quillon::printer {

// import_clause: import ( IDENT = name | name | name .* ) comment
std::string ModelicaPrinter::importClause(const xmlNode* import) {
  choice(import, "visibility", {"public", "protected"}, true);
  Children children(input_, import);
  const xmlNode* form = children.take("its form");
  std::string name = nameOf(form);
  std::string text = "import ";
  if (name == "named_import") {
    text += identifier(form, "ident") + " = " + identifier(form, "name");
  } else if (name == "qualified_import") {
    text += identifier(form, "name");
  } else if (name == "unqualified_import") {
    // The blank keeps the dot out of the name: "A.B.*" would read as the name "A.B.".
    text += identifier(form, "name") + " .*";
  } else {
    unexpected(form, "<import>");
  }
  Children(input_, form).finish();
  if (const xmlNode* note = children.optional("comment")) text += comment(note);
  children.finish();
  return text;
}

// extends_clause: extends name [class_modification]
std::string ModelicaPrinter::extendsClause(const xmlNode* extends) {
  std::string text = "extends " + identifier(extends, "type");
  Children children(input_, extends);
  if (!children.atEnd()) text += "(" + arguments(children) + ")";
  children.finish();
  return text;
}

// constraining_clause comment: extends name [class_modification] comment
std::string ModelicaPrinter::constrainingClause(const xmlNode* constrain) {
  Children children(input_, constrain);
  const xmlNode* extends = children.expect("extends");
  if (attribute(extends, "visibility"))
    input_.fail(extends, "the <extends> of a <constrain> has no visibility");
  std::string text = extendsClause(extends);
  if (const xmlNode* note = children.optional("comment")) text += comment(note);
  children.finish();
  return text;
}

// component_clause with one declaration:
//   [final] [inner|outer] [replaceable] type_prefix type [array_subscripts] declaration
std::string ModelicaPrinter::component(const xmlNode* component) {
  std::string text = elementPrefixes(component);
  choice(component, "visibility", {"public", "protected"});
  Children children(input_, component);
  return text + componentDeclaration(children, component);
}

// type_prefix type [array_subscripts] IDENT [array_subscripts] [modification] comment
std::string ModelicaPrinter::componentDeclaration(Children& children, const xmlNode* component) {
  std::string text = typePrefix(component) + identifier(component, "type");
  if (const xmlNode* subscripts = children.optional("type_array_subscripts"))
    text += arraySubscripts(subscripts);
  text += " " + identifier(component, "ident");
  if (const xmlNode* subscripts = children.optional("array_subscripts"))
    text += arraySubscripts(subscripts);
  if (children.next("modification_equals") || children.next("modification_assign") ||
      children.next("modification_arguments"))
    text += modification(children.take("a modification"));
  if (const xmlNode* note = children.optional("comment")) text += comment(note);
  children.finish();
  return text;
}

std::string ModelicaPrinter::elementPrefixes(const xmlNode* node) {
  std::string text;
  if (flag(node, "final")) text += "final ";
  if (std::optional<std::string> where = choice(node, "innerouter", {"inner", "outer"}))
    text += *where + " ";
  if (flag(node, "replaceable")) text += "replaceable ";
  return text;
}

// type_prefix: [flow] [discrete|parameter|constant] [input|output]
std::string ModelicaPrinter::typePrefix(const xmlNode* node) {
  std::string text;
  if (flag(node, "flow")) text += "flow ";
  if (std::optional<std::string> variability =
          choice(node, "variability", {"discrete", "parameter", "constant"}))
    text += *variability + " ";
  if (std::optional<std::string> direction = choice(node, "direction", {"input", "output"}))
    text += *direction + " ";
  return text;
}

// array_subscripts: [ subscript {, subscript} ]
std::string ModelicaPrinter::arraySubscripts(const xmlNode* subscripts) {
  Children children(input_, subscripts);
  std::string text = "[";
  do {
    text += (text.size() > 1 ? ", " : "") + subscript(children.take("a subscript"));
  } while (!children.atEnd());
  return text + "]";
}

// modification: class_modification [= expression] | = expression | := expression
std::string ModelicaPrinter::modification(const xmlNode* modification) {
  std::string name = nameOf(modification);
  Children children(input_, modification);
  std::string text;
  if (name == "modification_equals" || name == "modification_assign") {
    text = (name == "modification_equals" ? " = " : " := ") +
           expression(children.take("an expression"));
  } else {
    text = "(" + arguments(children) + ")";
    if (const xmlNode* value = children.optional("modification_equals")) {
      Children inner(input_, value);
      text += " = " + expression(inner.take("an expression"));
      inner.finish();
    }
  }
  children.finish();
  return text;
}

// argument_list: argument {, argument}, the arguments being the next children.
std::string ModelicaPrinter::arguments(Children& children) {
  std::string text;
  while (children.next("element_modification") || children.next("element_redeclaration"))
    text += (text.empty() ? "" : ", ") + argument(children.take("an argument"));
  return text;
}

std::string ModelicaPrinter::argument(const xmlNode* argument) {
  return nameOf(argument) == "element_modification" ? elementModification(argument)
                                                    : elementRedeclaration(argument);
}

// element_modification: [each] [final] component_reference [modification] string_comment
std::string ModelicaPrinter::elementModification(const xmlNode* modification) {
  std::string text;
  if (flag(modification, "each")) text += "each ";
  if (flag(modification, "final")) text += "final ";
  Children children(input_, modification);
  text += componentReference(children.expect("component_reference"));
  if (children.next("modification_equals") || children.next("modification_assign") ||
      children.next("modification_arguments"))
    text += this->modification(children.take("a modification"));
  if (const xmlNode* description = children.optional("string_comment"))
    text += " " + stringComment(description);
  children.finish();
  return text;
}

// element_redeclaration: redeclare [each] [final] [replaceable]
//                        (class_definition | component_clause1) [constraining_clause]
std::string ModelicaPrinter::elementRedeclaration(const xmlNode* redeclaration) {
  std::string text = "redeclare ";
  if (flag(redeclaration, "each")) text += "each ";
  if (flag(redeclaration, "final")) text += "final ";
  bool replaceable = flag(redeclaration, "replaceable");
  if (replaceable) text += "replaceable ";
  Children children(input_, redeclaration);
  if (const xmlNode* definition = children.optional("definition")) {
    for (const char* prefix : {"visibility", "final", "replaceable"})
      if (attribute(definition, prefix))
        input_.fail(definition, std::string("a redeclared <definition> has no ") + prefix);
    text += classDefinition(definition);
  } else if (const xmlNode* component = children.optional("component")) {
    for (const char* prefix : {"visibility", "final", "innerouter", "replaceable"})
      if (attribute(component, prefix))
        input_.fail(component, std::string("a redeclared <component> has no ") + prefix);
    Children inner(input_, component);
    text += componentDeclaration(inner, component);
  } else {
    // The class had no content, so the document kept neither its kind nor its name.
    text += "class Unnamed end Unnamed";
  }
  if (const xmlNode* constrain = children.optional("constrain")) {
    if (!replaceable) input_.fail(constrain, "<constrain> needs replaceable=\"true\"");
    Children inner(input_, constrain);
    text += " " + extendsClause(inner.expect("extends"));
    inner.finish();
  }
  children.finish();
  return text;
}

// comment: [string_comment] [annotation]
std::string ModelicaPrinter::comment(const xmlNode* comment) {
  Children children(input_, comment);
  std::string text;
  if (const xmlNode* description = children.optional("string_comment"))
    text += " " + stringComment(description);
  if (const xmlNode* note = children.optional("annotation")) {
    if (choice(note, "inside", {"comment"}) != std::string("comment"))
      input_.fail(note, "the annotation of a <comment> has inside=\"comment\"");
    text += " " + annotation(note);
  }
  if (text.empty()) input_.fail(comment, "<comment> is empty");
  children.finish();
  return text;
}

// string_comment: STRING {+ STRING}
std::string ModelicaPrinter::stringComment(const xmlNode* stringComment) {
  Children children(input_, stringComment);
  std::string text = stringConcatenation(children.take("a string"));
  children.finish();
  return text;
}

std::string ModelicaPrinter::stringConcatenation(const xmlNode* node) {
  std::string name = nameOf(node);
  if (name == "string_literal") return stringLiteral(node);
  if (name != "add_string") unexpected(node, "a string comment");
  Children children(input_, node);
  std::string left = stringConcatenation(children.take("a string"));
  std::string right = stringLiteral(children.expect("string_literal"));
  children.finish();
  return left + " + " + right;
}

// annotation: annotation class_modification
std::string ModelicaPrinter::annotation(const xmlNode* annotation) {
  choice(annotation, "inside", {"element", "equation", "algorithm", "comment"});
  choice(annotation, "visibility", {"public", "protected"});
  Children children(input_, annotation);
  std::string text = "annotation(" + arguments(children) + ")";
  children.finish();
  return text;
}

}  // namespace quillon::printer
