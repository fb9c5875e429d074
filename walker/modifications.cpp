// Modifications to XML: values and argument lists of declarations, extends clauses,
// short class definitions and annotations; element modifications and redeclarations.
#include "ModelicaTreeWalker.hpp"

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
XmlElement* ModelicaTreeWalker::modification(MyAST* node) {
  const char* name = nullptr;
  std::optional<ElementStack> arguments;
  XmlElement* value = nullptr;
  MyAST* position = nullptr;
  switch (typeOf(node)) {
    case CLASS_MODIFICATION: {
      name = "modification_arguments";
      arguments = class_modification(node);
      MyAST* rest = retTree;
      if (isExpressionStart(typeOf(rest)) || typeOf(rest) == BREAK) {
        value = modification_expression(rest);
      } else if (typeOf(rest) != NULL_TREE_LOOKAHEAD && typeOf(rest) != STRING_COMMENT) {
        noViableAlt(rest);
      } else {
        retTree = rest;
      }
      break;
    }
    case EQUALS:
    case ASSIGN:
      name = typeOf(node) == EQUALS ? "modification_equals" : "modification_assign";
      position = node;
      value = modification_expression(node->getFirstChild());
      retTree = node->getNextSibling();
      break;
    default:
      noViableAlt(node);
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
  MyAST* child = node->getFirstChild();
  std::optional<ElementStack> arguments;
  if (typeOf(child) == ARGUMENT_LIST) {
    arguments = argument_list(child);
  } else if (typeOf(child) != NULL_TREE_LOOKAHEAD) {
    noViableAlt(child);
  }
  retTree = node->getNextSibling();
  return arguments;
}

// argument_list: #(ARGUMENT_LIST argument argument*)
ElementStack ModelicaTreeWalker::argument_list(MyAST* node) {
  match(node, ARGUMENT_LIST);
  ElementStack arguments;
  arguments.push(argument(node->getFirstChild()));
  for (;;) {
    const int type = typeOf(retTree);
    if (type != ELEMENT_MODIFICATION && type != ELEMENT_REDECLARATION &&
        type != ELEMENT_REPLACEABLE && type != BREAK) {
      break;
    }
    arguments.push(argument(retTree));
  }
  retTree = node->getNextSibling();
  return arguments;
}

// argument: #(ELEMENT_MODIFICATION element_modification)
//         | #(ELEMENT_REDECLARATION element_redeclaration)
//         | #(ELEMENT_REPLACEABLE ...) | #("break" ...)     (Modelica 3.6)
XmlElement* ModelicaTreeWalker::argument(MyAST* node) {
  XmlElement* result = nullptr;
  switch (typeOf(node)) {
    case ELEMENT_MODIFICATION:
      result = element_modification(node->getFirstChild());
      break;
    case ELEMENT_REDECLARATION: {
      MyAST* redeclare = node->getFirstChild();
      match(redeclare, REDECLARE);
      result = redeclaredElement(redeclare->getFirstChild(), "element_redeclaration", false);
      break;
    }
    case ELEMENT_REPLACEABLE:
      result = redeclaredElement(node->getFirstChild(), "element_replaceable", true);
      break;
    case BREAK:
      result = inheritance_modification(node);
      break;
    default:
      noViableAlt(node);
  }
  // The imaginary node reports the position of its first child.
  setPositionAttributes(result, node);
  retTree = node->getNextSibling();
  return result;
}

// element_modification: ["each"] ["final"] component_reference [modification]
//                       [string_comment]
//
//   <element_modification final="true" each="true" sline=".." scolumn="..">
//     <component_reference/> <modification_equals/> <string_comment/>
//   </element_modification>
XmlElement* ModelicaTreeWalker::element_modification(MyAST* node) {
  MyAST* each = nullptr;
  if (typeOf(node) == EACH) {
    each = node;
    node = node->getNextSibling();
  } else if (typeOf(node) != FINAL && typeOf(node) != DOT && typeOf(node) != IDENT) {
    noViableAlt(node);
  }
  MyAST* final = nullptr;
  if (typeOf(node) == FINAL) {
    final = node;
    node = node->getNextSibling();
  } else if (typeOf(node) != DOT && typeOf(node) != IDENT) {
    noViableAlt(node);
  }
  XmlElement* reference = component_reference(node);
  node = retTree;
  XmlElement* value = nullptr;
  switch (typeOf(node)) {
    case EQUALS:
    case ASSIGN:
    case CLASS_MODIFICATION:
      value = modification(node);
      node = retTree;
      break;
    case NULL_TREE_LOOKAHEAD:
    case STRING_COMMENT:
      break;
    default:
      noViableAlt(node);
  }
  XmlElement* description = string_comment(node);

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
XmlElement* ModelicaTreeWalker::redeclaredElement(MyAST* child, const char* name,
                                                  bool mustBeReplaceable) {
  XmlElement* definition = createElement("definition");
  auto startsBody = [](int type) {
    return type == REPLACEABLE || type == CLASS_DEFINITION || isTypePrefixStart(type);
  };
  MyAST* each = nullptr;
  if (typeOf(child) == EACH) {
    each = child;
    child = child->getNextSibling();
  } else if (typeOf(child) != FINAL && !startsBody(typeOf(child))) {
    noViableAlt(child);
  }
  MyAST* final = nullptr;
  if (typeOf(child) == FINAL) {
    final = child;
    child = child->getNextSibling();
  } else if (!startsBody(typeOf(child))) {
    noViableAlt(child);
  }

  XmlElement* element = nullptr;
  XmlElement* redeclared = nullptr;
  XmlElement* constraint = nullptr;
  MyAST* replaceable = nullptr;
  if (typeOf(child) == REPLACEABLE) {
    replaceable = child;
    child = child->getNextSibling();
  } else if (mustBeReplaceable) {
    match(child, REPLACEABLE);
  }
  if (typeOf(child) == CLASS_DEFINITION) {
    redeclared = class_definition(child, false, definition);
    element = createElement(name);
  } else if (isTypePrefixStart(typeOf(child))) {
    element = createElement(name);
    component_clause1(child, element);
  } else {
    noViableAlt(child);
  }
  if (replaceable) {
    MyAST* rest = retTree;
    if (typeOf(rest) == EXTENDS || typeOf(rest) == CONSTRAINEDBY) {
      constraint = constraining_clause(rest);
    } else if (typeOf(rest) != NULL_TREE_LOOKAHEAD) {
      noViableAlt(rest);
    }
  }

  if (final) setAttribute(element, "final", "true");
  if (each) setAttribute(element, "each", "true");
  if (replaceable && !mustBeReplaceable) setAttribute(element, "replaceable", "true");
  if (redeclared && redeclared->hasChildNodes()) element->appendChild(redeclared);
  if (constraint) element->appendChild(constraint);
  return element;
}

// component_clause1: type_prefix type_specifier component_declaration
XmlElement* ModelicaTreeWalker::component_clause1(MyAST* node,
                                                           XmlElement* target) {
  // Like a component clause's template: collects the component's shared attributes
  // and is never attached.
  XmlElement* attributes = createElement("tmp");
  type_prefix(node, attributes);
  setAttribute(attributes, "type", type_specifier(retTree));
  return component_declaration(retTree, target, attributes, nullptr);
}

}  // namespace quillon
