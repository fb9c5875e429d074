// Printing the elements of a class (imports, extends, components, constraining
// clauses), modifications, and comments with their annotations.
#include "ModelicaPrinter.hpp"

namespace quillon::printer {

// import_clause: import import_form comment
std::string ModelicaPrinter::importClause(const xmlNode* import) {
  // The value is dropped here because sectionOf() reads it to pick the section keyword. The call
  // stays for its check, and the last argument makes the attribute mandatory, which it is not on a
  // component.
  choice(import, "visibility", {"public", "protected"}, true);
  Children children(input_, import);
  std::string text = "import " + importForm(children.take("its form"));
  if (const xmlNode* note = children.optional("comment")) text += comment(note);
  children.finish();
  return text;
}

// IDENT = name | name | name .* | name .{ IDENT {, IDENT} }. The blank keeps the dot
// out of the name: "A.B.*" would read as the name "A.B." and a star.
std::string ModelicaPrinter::importForm(const xmlNode* form) {
  std::string name = nameOf(form);
  // Only multiple_import takes children from this walk. For the other forms finish() meets
  // whatever the element holds, so a stray child does not vanish silently.
  Children children(input_, form);
  std::string text;
  if (name == "named_import") {
    text = identifier(form, "ident") + " = " + globalName(form, "name");
  } else if (name == "qualified_import") {
    text = globalName(form, "name");
  } else if (name == "unqualified_import") {
    text = globalName(form, "name") + " .*";
  } else if (name == "multiple_import") {
    // With the name A.B and the items x and y this gives "A.B .{x, y}".
    text = globalName(form, "name") + " .{" + identList(children, "import_item") + "}";
  } else {
    unexpected(form, "<import>");
  }
  children.finish();
  return text;
}

// IDENT {, IDENT}: the idents of the next children named `element`, at least one.
std::string ModelicaPrinter::identList(Children& children, const char* element) {
  std::string text;
  // The body runs before the first look ahead, so a list without items reaches expect() instead of
  // coming back empty. Both callers put the result straight after a comma or a brace and rely on
  // that.
  do {
    const xmlNode* item = children.expect(element);
    text += (text.empty() ? "" : ", ") + identifier(item, "ident");
    // An item carries its ident as an attribute; this throwaway walk checks that it has no
    // children.
    Children(input_, item).finish();
  } while (children.next(element));
  return text;
}

// extends_clause: extends name [class_or_inheritance_modification] [annotation]
std::string ModelicaPrinter::extendsClause(const xmlNode* extends) {
  std::string text = "extends " + globalName(extends, "type");
  Children children(input_, extends);
  // Passing true lets inheritance modifications through, as in "extends A(break x)". Calls without
  // it, such as the one in constraint(), stop at such a node and leave it to finish().
  std::string modification = arguments(children, true);
  // Without arguments no parentheses are written, unlike in modification(), which keeps an empty
  // pair.
  if (!modification.empty()) text += "(" + modification + ")";
  if (const xmlNode* note = children.optional("annotation")) {
    if (attribute(note, "inside") != std::string("extends"))
      input_.fail(note, "the annotation of <extends> has inside=\"extends\"");
    text += " " + annotation(note);
  }
  children.finish();
  return text;
}

// constraining_clause comment
std::string ModelicaPrinter::constrainingClause(const xmlNode* constrain) {
  Children children(input_, constrain);
  // The comment is read here and not in constraint(), because redeclaredElement() calls
  // constraint() directly and takes no comment.
  std::string text = constraint(children);
  if (const xmlNode* note = children.optional("comment")) text += comment(note);
  children.finish();
  return text;
}

// constraining_clause: constrainedby name [class_modification], which quillon-v2.dtd
// writes as an <extends> without visibility.
std::string ModelicaPrinter::constraint(Children& children) {
  const xmlNode* clause = children.take("a constraining clause");
  // The element name doubles as the printed keyword, so an <extends> stays "extends A" and a
  // <constrainedby> becomes "constrainedby A".
  std::string keyword = nameOf(clause);
  if (keyword != "extends" && keyword != "constrainedby") unexpected(clause, "<constrain>");
  if (attribute(clause, "visibility"))
    input_.fail(clause, "the <extends> of a <constrain> has no visibility");
  std::string text = keyword + " " + globalName(clause, "type");
  // This second walk covers the clause's own children. The caller's walk now stands behind the
  // clause, where constrainingClause() looks for the comment.
  Children parts(input_, clause);
  std::string modification = arguments(parts);
  if (!modification.empty()) text += "(" + modification + ")";
  parts.finish();
  return text;
}

// component_clause with one declaration:
//   [redeclare] [final] [inner|outer] [replaceable] type_prefix type [array_subscripts]
//   declaration
std::string ModelicaPrinter::component(const xmlNode* component) {
  std::string text = elementPrefixes(component);
  // Checked but not printed: for an element of a class, classContent() writes the visibility as a
  // section keyword.
  choice(component, "visibility", {"public", "protected"});
  Children children(input_, component);
  // The declaration continues on this same walk and finishes it, so nothing may be taken from
  // children afterwards. A constraining clause is a sibling of the component, and contentItem()
  // adds it.
  return text + componentDeclaration(children, component, true);
}

// type_prefix type [array_subscripts] IDENT [array_subscripts] [modification]
// [condition_attribute] comment; only a component of a class may have a condition.
std::string ModelicaPrinter::componentDeclaration(Children& children, const xmlNode* component,
                                                  bool conditional) {
  std::string text = typePrefix(component) + globalName(component, "type");
  // Subscripts of the type stand before the name and those of the component after it: type T with
  // [3] and ident x with [2] print as "T[3] x[2]". The children are taken in the order of the
  // text, so they have to arrive in that order.
  if (const xmlNode* subscripts = children.optional("type_array_subscripts"))
    text += arraySubscripts(subscripts);
  text += " " + identifier(component, "ident");
  if (const xmlNode* subscripts = children.optional("array_subscripts"))
    text += arraySubscripts(subscripts);
  // No blank is added here, since modification() returns its text with the separator it needs: " =
  // 5", " := 5" or "(...)".
  if (children.next("modification_equals") || children.next("modification_assign") ||
      children.next("modification_arguments"))
    text += modification(children.take("a modification"));
  if (const xmlNode* condition = children.optional("condition_attribute")) {
    // redeclaredElement() passes false, because the grammar of a redeclared component has no place
    // for a condition.
    if (!conditional) input_.fail(condition, "a redeclared <component> has no condition");
    Children inner(input_, condition);
    text += " if " + expression(inner.take("a condition"));
    inner.finish();
  }
  // comment() begins its text with a blank of its own, whereas stringComment() leaves that to its
  // caller.
  if (const xmlNode* note = children.optional("comment")) text += comment(note);
  children.finish();
  return text;
}

// Shared by classDefinition() and component(). The order of the tests is the order of the words in
// the text, and each word ends in a blank so that the caller can append directly; a node without
// these attributes gives an empty string. The single value inner_outer yields two keywords, "inner
// outer".
std::string ModelicaPrinter::elementPrefixes(const xmlNode* node) {
  std::string text = flag(node, "redeclare") ? "redeclare " : "";
  if (flag(node, "final")) text += "final ";
  if (std::optional<std::string> where =
          choice(node, "innerouter", {"inner", "outer", "inner_outer"}))
    text += *where == "inner_outer" ? "inner outer " : *where + " ";
  if (flag(node, "replaceable")) text += "replaceable ";
  return text;
}

// type_prefix: [flow|stream] [discrete|parameter|constant] [input|output]
std::string ModelicaPrinter::typePrefix(const xmlNode* node) {
  // Both flags are read before any text is built, so that the conflict is reported instead of one
  // flag quietly winning in the choice below.
  bool isFlow = flag(node, "flow");
  bool isStream = flag(node, "stream");
  if (isFlow && isStream) input_.fail(node, "<" + nameOf(node) + "> is flow or stream, not both");
  std::string text = isFlow ? "flow " : isStream ? "stream " : "";
  // Each group adds at most one word with a trailing blank: flow, parameter and input together
  // give "flow parameter input ", and no attributes give nothing.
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
    // The text already holds "[", so a size of 1 marks the first subscript. Subscripts 3 and n
    // grow it from "[" to "[3" to "[3, n". As the loop tests at its end, an element without
    // children still reaches take().
    text += (text.size() > 1 ? ", " : "") + subscript(children.take("a subscript"));
  } while (!children.atEnd());
  return text + "]";
}

// modification: class_modification [= modification_expression]
//             | = modification_expression | := modification_expression
std::string ModelicaPrinter::modification(const xmlNode* modification) {
  std::string name = nameOf(modification);
  Children children(input_, modification);
  std::string text;
  if (name == "modification_equals" || name == "modification_assign") {
    text = (name == "modification_equals" ? " = " : " := ") + modificationExpression(children);
  } else {
    // The parentheses are written even when there are no arguments, so an empty modification
    // prints as "()".
    text = "(" + arguments(children) + ")";
    // A value after the arguments is a child of the same element, giving for example "(...) = 5".
    // Only the "=" form is looked for here; a modification_assign would be left to finish().
    if (const xmlNode* value = children.optional("modification_equals")) {
      Children inner(input_, value);
      text += " = " + modificationExpression(inner);
      inner.finish();
    }
  }
  children.finish();
  return text;
}

// modification_expression: expression | break
std::string ModelicaPrinter::modificationExpression(Children& children) {
  if (const xmlNode* removed = children.optional("break")) {
    // The keyword element must be empty.
    Children(input_, removed).finish();
    return "break";
  }
  const xmlNode* value = children.take("an expression");
  // The test below works on the printed text, so it catches any expression that prints as exactly
  // "break", while a longer text such as "break + 1" passes.
  std::string text = expression(value);
  // Where "= break" may stand, quillon-v3.dtd reads break as the keyword.
  if (v3_ && text == "break")
    input_.fail(value, "a reference named break reads back as <break> here");
  return text;
}

// argument_list: argument {, argument}, the arguments being the next children; those
// of an extends clause may be inheritance modifications too.
std::string ModelicaPrinter::arguments(Children& children, bool inheritance) {
  std::string text;
  // The walk stops at the first child that is no argument and leaves it in place, so callers can
  // go on with a comment, an annotation or class content. An empty result means that no argument
  // came next.
  while (const xmlNode* node = children.peek()) {
    std::string name = nameOf(node);
    if (name != "element_modification" && name != "element_redeclaration" &&
        name != "element_replaceable" && (!inheritance || name != "inheritance_modification"))
      break;
    text += (text.empty() ? "" : ", ") + argument(children.take("an argument"));
  }
  return text;
}

// The last return tests no name: it relies on arguments() having let through only the four known
// kinds, and the inheritance kind only where that is allowed.
std::string ModelicaPrinter::argument(const xmlNode* argument) {
  std::string name = nameOf(argument);
  if (name == "element_modification") return elementModification(argument);
  if (name == "element_redeclaration") return elementRedeclaration(argument);
  if (name == "element_replaceable") return elementReplaceable(argument);
  return inheritanceModification(argument);
}

// [each] [final], the prefixes of every argument.
std::string ModelicaPrinter::argumentPrefixes(const xmlNode* argument) {
  std::string text = flag(argument, "each") ? "each " : "";
  return text + (flag(argument, "final") ? "final " : "");
}

// element_modification: [each] [final] component_reference [modification] string_comment
std::string ModelicaPrinter::elementModification(const xmlNode* modification) {
  std::string text = argumentPrefixes(modification);
  Children children(input_, modification);
  text += componentReference(children.expect("component_reference"));
  // The parameter hides the method of the same name, hence the this-> in the call.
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
  bool replaceable = flag(redeclaration, "replaceable");
  std::string text = "redeclare " + argumentPrefixes(redeclaration);
  // The flag is both printed and handed on, because redeclaredElement() accepts a <constrain> only
  // for a replaceable argument.
  return text + (replaceable ? "replaceable " : "") + redeclaredElement(redeclaration, replaceable);
}

// element_replaceable: [each] [final] replaceable (class_definition | component_clause1)
//                      [constraining_clause]
std::string ModelicaPrinter::elementReplaceable(const xmlNode* replaceable) {
  // The element kind itself says replaceable, so no attribute is read and true is passed.
  return argumentPrefixes(replaceable) + "replaceable " + redeclaredElement(replaceable, true);
}

// The class or component of a redeclaration or a replaceable argument, without prefixes
// of its own, then the constraining clause, which needs `replaceable`.
std::string ModelicaPrinter::redeclaredElement(const xmlNode* argument, bool replaceable) {
  Children children(input_, argument);
  std::string text;
  if (const xmlNode* definition = children.optional("definition")) {
    // These prefixes belong to the argument around the definition. classDefinition() would print
    // most of them again, behind those already written.
    for (const char* prefix : {"visibility", "redeclare", "final", "replaceable"})
      if (attribute(definition, prefix))
        input_.fail(definition, std::string("a redeclared <definition> has no ") + prefix);
    // Since replaceable was refused above, classDefinition() rejects a <constrain> inside the
    // definition; the clause has to be a child of the argument, where it is taken below.
    text = classDefinition(definition);
  } else if (const xmlNode* component = children.optional("component")) {
    // componentDeclaration() reads none of these attributes, so without this check they would be
    // lost without a message.
    for (const char* prefix : {"visibility", "redeclare", "final", "innerouter", "replaceable"})
      if (attribute(component, prefix))
        input_.fail(component, std::string("a redeclared <component> has no ") + prefix);
    Children inner(input_, component);
    // Called directly instead of through component(), which would accept a condition. It also
    // finishes the inner walk.
    text = componentDeclaration(inner, component, false);
  } else if (nameOf(argument) == "element_redeclaration") {
    // The class had no content, so the document kept neither its kind nor its name.
    text = "class Unnamed end Unnamed";
  } else {
    input_.fail(argument, "<element_replaceable> lacks a <definition> or <component>");
  }
  if (const xmlNode* constrain = children.optional("constrain")) {
    if (!replaceable) input_.fail(constrain, "<constrain> needs replaceable=\"true\"");
    Children inner(input_, constrain);
    // constraint() leaves a <comment> untaken, so one inside this <constrain> is met by finish().
    text += " " + constraint(inner);
    inner.finish();
  }
  children.finish();
  return text;
}

// inheritance_modification: break (connect_equation | IDENT)
std::string ModelicaPrinter::inheritanceModification(const xmlNode* modification) {
  Children children(input_, modification);
  std::string text = "break ";
  if (const xmlNode* connect = children.optional("equ_connect")) {
    // The ident and the connection are alternatives. Without this check an ident beside a
    // connection would be dropped, as only the other branch reads it.
    if (attribute(modification, "ident"))
      input_.fail(modification, "<inheritance_modification> holds an ident or a connection, "
                                "not both");
    text += connectEquation(connect);
  } else {
    text += identifier(modification, "ident");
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
    // choice() returns an optional, and an empty one compares unequal to the string, so a missing
    // attribute fails just like a wrong value.
    if (choice(note, "inside", {"comment"}) != std::string("comment"))
      input_.fail(note, "the annotation of a <comment> has inside=\"comment\"");
    text += " " + annotation(note);
  }
  // Each part adds at least a blank, so the text is empty only when neither part was found. This
  // comes before finish(), so an element holding just some other child is reported as empty.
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

// The recursion follows the left operand only: "a" + "b" + "c" is an add_string whose left child
// is the add_string of "a" and "b" and whose right child is "c". The right side must be a plain
// literal, so the text needs no parentheses.
std::string ModelicaPrinter::stringConcatenation(const xmlNode* node) {
  std::string name = nameOf(node);
  if (name == "string_literal") return stringLiteral(node);
  if (name != "add_string") unexpected(node, "a string comment");
  Children children(input_, node);
  // Left and right are separate statements because both advance the same walk; within one
  // expression C++ would not fix which operand is taken first.
  std::string left = stringConcatenation(children.take("a string"));
  std::string right = stringLiteral(children.expect("string_literal"));
  children.finish();
  return left + " + " + right;
}

// annotation: annotation class_modification
std::string ModelicaPrinter::annotation(const xmlNode* annotation) {
  // This checks only that the value is a known one, and an absent attribute passes. Whether it
  // fits the place is tested by callers such as comment(), extendsClause() and longClass(), while
  // externalClause() wants none at all.
  choice(annotation, "inside", {"element", "equation", "algorithm", "comment", "class", "extends"});
  choice(annotation, "visibility", {"public", "protected"});
  Children children(input_, annotation);
  std::string text = "annotation(" + arguments(children) + ")";
  children.finish();
  return text;
}

}  // namespace quillon::printer
