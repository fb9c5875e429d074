// Modifications to XML: values and argument lists of declarations, extends clauses,
// short class definitions and annotations; element modifications and redeclarations.
#include "ModelicaTreeWalker.hpp"
#include "node_cursor.hpp"

namespace quillon {

// modification: class_modification [expression] | #(EQUALS expression) | #(ASSIGN expression)
//
//   (start = 1) = 2           = 2                         := 2
//   <modification_arguments>  <modification_equals        <modification_assign
//     <element_modification/>     sline=".." scolumn="..">    sline=".." scolumn="..">
//     <modification_equals>     (expression)                (expression)
//       (expression)          </modification_equals>      </modification_assign>
//     </modification_equals>
//   </modification_arguments>
//
// The parser drops the "=" after a class modification, so its value is a plain sibling
// and the inner "modification_equals" has no position to carry.
XmlElement* ModelicaTreeWalker::modification(NodeCursor& children) {
  const char* name = nullptr;
  std::optional<ElementStack> arguments;
  XmlElement* value = nullptr;
  MyAST* position = nullptr;
  switch (children.nextType()) {
    case CLASS_MODIFICATION: {
      name = "modification_arguments";
      arguments = class_modification(children.take());
      const int next = children.nextType();
      if (isExpressionStart(next) || next == BREAK) {
        value = modification_expression(children.take());
      } else if (next != NULL_TREE_LOOKAHEAD && next != STRING_COMMENT) {
        noViableAlt(children.peek());
      }
      break;
    }
    case EQUALS:
    case ASSIGN:
      position = children.take();
      name = typeOf(position) == EQUALS ? "modification_equals" : "modification_assign";
      value = modification_expression(position->getFirstChild());
      break;
    default:
      noViableAlt(children.peek());
  }

  XmlElement* result = createElement(name);
  if (arguments) appendElementStack(*arguments, result);
  if (value) {
    if (position) {
      result->appendChild(value);
    } else {
      XmlElement* equals = createElement("modification_equals");
      equals->appendChild(value);
      result->appendChild(equals);
    }
  }
  if (position) setPositionAttributes(result, position);
  return result;
}

// class_modification: #(CLASS_MODIFICATION [argument_list])
std::optional<ElementStack> ModelicaTreeWalker::class_modification(MyAST* node) {
  match(node, CLASS_MODIFICATION);
  NodeCursor children(*this, node);
  std::optional<ElementStack> arguments;
  if (MyAST* list = children.optional(ARGUMENT_LIST)) arguments = argument_list(list);
  children.finish();
  return arguments;
}

// argument_list: #(ARGUMENT_LIST argument argument*)
ElementStack ModelicaTreeWalker::argument_list(MyAST* node) {
  match(node, ARGUMENT_LIST);
  NodeCursor children(*this, node);
  ElementStack arguments;
  arguments.push(argument(children.take()));
  for (;;) {
    const int type = children.nextType();
    if (type != ELEMENT_MODIFICATION && type != ELEMENT_REDECLARATION &&
        type != ELEMENT_REPLACEABLE && type != BREAK) {
      return arguments;
    }
    arguments.push(argument(children.take()));
  }
}

// argument: #(ELEMENT_MODIFICATION element_modification)
//         | #(ELEMENT_REDECLARATION element_redeclaration)
//         | #(ELEMENT_REPLACEABLE ...) | #("break" ...)     (Modelica 3.6)
XmlElement* ModelicaTreeWalker::argument(MyAST* node) {
  XmlElement* result = nullptr;
  NodeCursor children(*this, node);
  switch (typeOf(node)) {
    case ELEMENT_MODIFICATION:
      result = element_modification(children);
      break;
    case ELEMENT_REDECLARATION: {
      NodeCursor redeclaration(*this, children.expect(REDECLARE));
      result = redeclaredElement(redeclaration, "element_redeclaration", false);
      break;
    }
    case ELEMENT_REPLACEABLE:
      result = redeclaredElement(children, "element_replaceable", true);
      break;
    case BREAK:
      result = inheritance_modification(node);
      break;
    default:
      noViableAlt(node);
  }
  // The imaginary node reports the position of its first child.
  setPositionAttributes(result, node);
  return result;
}

// element_modification: ["each"] ["final"] component_reference [modification]
//                       [string_comment]
//
//   <element_modification final="true" each="true" sline=".." scolumn="..">
//     <component_reference/> <modification_equals/> <string_comment/>
//   </element_modification>
//
// What follows the prefixes is the reference, which component_reference checks.
XmlElement* ModelicaTreeWalker::element_modification(NodeCursor& children) {
  MyAST* each = children.optional(EACH);
  MyAST* final = children.optional(FINAL);
  XmlElement* reference = component_reference(children.take());
  XmlElement* value = nullptr;
  switch (children.nextType()) {
    case EQUALS:
    case ASSIGN:
    case CLASS_MODIFICATION:
      value = modification(children);
      break;
    default:
      break;
  }
  XmlElement* description = string_comment(children);
  children.finish();

  XmlElement* element = createElement("element_modification");
  if (final) setAttribute(element, "final", "true");
  if (each) setAttribute(element, "each", "true");
  element->appendChild(reference);
  if (value) element->appendChild(value);
  if (description) element->appendChild(description);
  return element;
}

// element_redeclaration: #("redeclare" ["each"] ["final"]
//     ( class_definition | component_clause1
//     | "replaceable" ( class_definition | component_clause1 ) [constraining_clause] ))
// element_replaceable:   #(ELEMENT_REPLACEABLE ["each"] ["final"]
//     "replaceable" ( class_definition | component_clause1 ) [constraining_clause])
//
//   <element_redeclaration final="true" each="true" replaceable="true" sline=".." ...>
//     <definition .../> or <component .../>
//     <constrain/>
//   </element_redeclaration>
//
// "final" belongs to the redeclaration, so the redeclared class is never marked final
// itself, and carries no visibility.
XmlElement* ModelicaTreeWalker::redeclaredElement(NodeCursor& children, const char* name,
                                                  bool mustBeReplaceable) {
  XmlElement* definition = createElement("definition");
  MyAST* each = children.optional(EACH);
  MyAST* final = children.optional(FINAL);
  const int body = children.nextType();
  if (body != REPLACEABLE && body != CLASS_DEFINITION && !isTypePrefixStart(body)) {
    noViableAlt(children.peek());
  }

  XmlElement* element = nullptr;
  XmlElement* redeclared = nullptr;
  XmlElement* constraint = nullptr;
  MyAST* replaceable = children.optional(REPLACEABLE);
  if (!replaceable && mustBeReplaceable) children.expect(REPLACEABLE);  // fails
  if (children.nextType() == CLASS_DEFINITION) {
    MyAST* classNode = children.take();
    redeclared = class_definition(classNode, false, definition, classNode->getRange());
    element = createElement(name);
  } else if (isTypePrefixStart(children.nextType())) {
    element = createElement(name);
    component_clause1(children, element);
  } else {
    noViableAlt(children.peek());
  }
  if (replaceable) {
    if (children.nextType() == EXTENDS || children.nextType() == CONSTRAINEDBY) {
      constraint = constraining_clause(children.take());
    }
    children.finish();
  }

  if (final) setAttribute(element, "final", "true");
  if (each) setAttribute(element, "each", "true");
  if (replaceable && !mustBeReplaceable) setAttribute(element, "replaceable", "true");
  if (redeclared && keepsDefinition(redeclared)) element->appendChild(redeclared);
  if (constraint) element->appendChild(constraint);
  return element;
}

// component_clause1: type_prefix type_specifier component_declaration
//
// The component's text begins with the clause's first token, a prefix or the type.
XmlElement* ModelicaTreeWalker::component_clause1(NodeCursor& children, XmlElement* target) {
  const SourceRange first = rangeOf(children.peek());
  XmlElement* attributes = createAttributeTemplate();
  type_prefix(children, attributes);
  setAttribute(attributes, "type", type_specifier(children.take()));
  return component_declaration(children, target, attributes, nullptr, first.beginning());
}

}  // namespace quillon
