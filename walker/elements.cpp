// Elements to XML: imports, extends clauses, component clauses with their prefixes and
// declarations, nested class definitions, dotted names and array subscripts.
#include "ModelicaTreeWalker.hpp"

namespace quillon {

bool ModelicaTreeWalker::isTypePrefixStart(int type) {
  switch (type) {
    case CONSTANT:
    case DISCRETE:
    case FLOW:
    case INPUT:
    case OUTPUT:
    case PARAMETER:
    case DOT:
    case IDENT:
      return true;
    default:
      return false;
  }
}

void ModelicaTreeWalker::setVisibility(int visibility, xercesc::DOMElement* element) {
  if (visibility == 1) setAttribute(element, "visibility", "public");
  if (visibility == 2) setAttribute(element, "visibility", "protected");
}

// element: extends_clause | import_clause
//        | #(DECLARATION ["final"] ["inner" | "outer"]
//            ( component_clause | "replaceable" component_clause [constraining_clause comment] ))
//        | #(DEFINITION ["final"] ["inner" | "outer"]
//            ( class_definition | "replaceable" class_definition [constraining_clause comment] ))
//
// The prefixes of a component clause are shared by all its components, so they are
// collected on a detached "component_clause" element that each component copies; it never
// reaches the document's tree.
xercesc::DOMElement* ModelicaTreeWalker::element(antlr::RefAST node, int visibility,
                                                 xercesc::DOMElement* parent) {
  const int type = typeOf(node);
  if (type == EXTENDS) return extends_clause(node, visibility, parent);
  if (type == IMPORT) return import_clause(node, visibility, parent);
  if (type != DECLARATION && type != DEFINITION) noViableAlt(node);

  // After the prefixes a declaration goes on with a type prefix, a definition with its
  // class; "replaceable" may stand before either.
  auto continuesBody = [type](int next) {
    return next == REPLACEABLE ||
           (type == DECLARATION ? isTypePrefixStart(next) : next == CLASS_DEFINITION);
  };
  xercesc::DOMElement* target =
      createElement(type == DECLARATION ? "component_clause" : "definition");
  setVisibility(visibility, target);
  antlr::RefAST child = node->getFirstChild();
  antlr::RefAST final;
  if (typeOf(child) == FINAL) {
    final = child;
    child = child->getNextSibling();
  } else if (typeOf(child) != INNER && typeOf(child) != OUTER && !continuesBody(typeOf(child))) {
    noViableAlt(child);
  }
  antlr::RefAST innerOuter;
  if (typeOf(child) == INNER || typeOf(child) == OUTER) {
    innerOuter = child;
    child = child->getNextSibling();
  } else if (!continuesBody(typeOf(child))) {
    noViableAlt(child);
  }
  if (final) setAttribute(target, "final", "true");
  if (innerOuter) setTextAttribute(target, "innerouter", innerOuter);

  antlr::RefAST replaceable;
  if (typeOf(child) == REPLACEABLE) {
    replaceable = child;
    child = child->getNextSibling();
  }
  xercesc::DOMElement* definition = nullptr;
  if (type == DECLARATION) {
    if (replaceable) setAttribute(target, "replaceable", "true");
    if (!isTypePrefixStart(typeOf(child))) noViableAlt(child);
    component_clause(child, parent, target);
  } else {
    definition = class_definition(child, final != nullptr, target);
  }

  if (replaceable) {
    // replaceable ... extends C(...) "comment": the "constrain" element follows the
    // components as their sibling, or closes the class's definition.
    xercesc::DOMElement* constraint = nullptr;
    antlr::RefAST rest = retTree;
    if (typeOf(rest) == EXTENDS) {
      constraint = constraining_clause(rest);
      xercesc::DOMElement* description = comment(retTree);
      if (description) constraint->appendChild(description);
    } else if (typeOf(rest) != NULL_TREE_LOOKAHEAD) {
      noViableAlt(rest);
    }
    if (type == DECLARATION) {
      if (constraint) parent->appendChild(constraint);
    } else if (definition) {
      if (constraint) definition->appendChild(constraint);
      setAttribute(definition, "replaceable", "true");
    }
  }
  if (definition && definition->hasChildNodes()) parent->appendChild(definition);
  retTree = node->getNextSibling();
  return parent;
}

// import_clause: #("import" ( named_import | qualified_or_unqualified_import ) [comment])
//
//   <import visibility="public" sline="2" scolumn="3">
//     <qualified_import name="A.B" .../> <comment/>
//   </import>
xercesc::DOMElement* ModelicaTreeWalker::import_clause(antlr::RefAST node, int visibility,
                                                       xercesc::DOMElement* parent) {
  match(node, IMPORT);
  antlr::RefAST child = node->getFirstChild();
  xercesc::DOMElement* form = nullptr;
  switch (typeOf(child)) {
    case EQUALS:
      form = named_import(child);
      break;
    case QUALIFIED:
    case UNQUALIFIED:
      form = qualified_or_unqualified_import(child);
      break;
    default:
      noViableAlt(child);
  }
  antlr::RefAST rest = retTree;
  xercesc::DOMElement* description = nullptr;
  if (typeOf(rest) == COMMENT) {
    description = comment(rest);
  } else if (typeOf(rest) != NULL_TREE_LOOKAHEAD) {
    noViableAlt(rest);
  }

  xercesc::DOMElement* import = createElement("import");
  setVisibility(visibility, import);
  setPositionAttributes(import, node);
  import->appendChild(form);
  if (description) import->appendChild(description);
  parent->appendChild(import);
  retTree = node->getNextSibling();
  return parent;
}

// named_import: #(EQUALS IDENT name_path)
xercesc::DOMElement* ModelicaTreeWalker::named_import(antlr::RefAST node) {
  match(node, EQUALS);
  antlr::RefAST alias = node->getFirstChild();
  match(alias, IDENT);
  std::string name = name_path(alias->getNextSibling());

  xercesc::DOMElement* element = createElement("named_import");
  setTextAttribute(element, "ident", alias);
  setPositionAttributes(element, alias);
  setAttribute(element, "name", name);
  retTree = node->getNextSibling();
  return element;
}

// qualified_or_unqualified_import: #(QUALIFIED name_path) | #(UNQUALIFIED name_path)
//
// The parser also accepts "import *;" as a childless UNQUALIFIED; with no name to
// write, name_path rejects it.
xercesc::DOMElement* ModelicaTreeWalker::qualified_or_unqualified_import(antlr::RefAST node) {
  const char* name = nullptr;
  switch (typeOf(node)) {
    case QUALIFIED:
      name = "qualified_import";
      break;
    case UNQUALIFIED:
      name = "unqualified_import";
      break;
    default:
      noViableAlt(node);
  }
  std::string dotted = name_path(node->getFirstChild());

  xercesc::DOMElement* element = createElement(name);
  setAttribute(element, "name", dotted);
  setPositionAttributes(element, node);
  retTree = node->getNextSibling();
  return element;
}

// extends_clause: #("extends" name_path [class_modification])
//
//   <extends visibility="public" sline="2" scolumn="3" type="A.B">
//     <element_modification .../>...
//   </extends>
xercesc::DOMElement* ModelicaTreeWalker::extends_clause(antlr::RefAST node, int visibility,
                                                        xercesc::DOMElement* parent) {
  match(node, EXTENDS);
  std::string type = name_path(node->getFirstChild());
  antlr::RefAST rest = retTree;
  std::optional<ElementStack> arguments;
  if (typeOf(rest) == CLASS_MODIFICATION) {
    arguments = class_modification(rest);
  } else if (typeOf(rest) != NULL_TREE_LOOKAHEAD) {
    noViableAlt(rest);
  }

  xercesc::DOMElement* extends = createElement("extends");
  setVisibility(visibility, extends);
  setPositionAttributes(extends, node);
  if (arguments) appendElementStack(*arguments, extends);
  setAttribute(extends, "type", type);
  parent->appendChild(extends);
  retTree = node->getNextSibling();
  return parent;
}

// constraining_clause: extends_clause
//
//   <constrain><extends type="C" .../></constrain>
xercesc::DOMElement* ModelicaTreeWalker::constraining_clause(antlr::RefAST node) {
  xercesc::DOMElement* constrain = createElement("constrain");
  extends_clause(node, 0, constrain);
  return constrain;
}

// component_clause: type_prefix type_specifier [array_subscripts] component_list
xercesc::DOMElement* ModelicaTreeWalker::component_clause(antlr::RefAST node,
                                                          xercesc::DOMElement* parent,
                                                          xercesc::DOMElement* attributes) {
  type_prefix(node, attributes);
  setAttribute(attributes, "type", type_specifier(retTree));
  node = retTree;
  xercesc::DOMElement* typeSubscripts = nullptr;
  if (typeOf(node) == LBRACK) {
    typeSubscripts = array_subscripts(node, true);
    node = retTree;
  } else if (typeOf(node) != IDENT) {
    noViableAlt(node);
  }
  return component_list(node, parent, attributes, typeSubscripts);
}

// type_prefix: ["flow"] ["discrete" | "parameter" | "constant"] ["input" | "output"]
void ModelicaTreeWalker::type_prefix(antlr::RefAST node, xercesc::DOMElement* attributes) {
  auto isVariability = [](int type) {
    return type == DISCRETE || type == PARAMETER || type == CONSTANT;
  };
  auto isDirection = [](int type) { return type == INPUT || type == OUTPUT; };
  auto isName = [](int type) { return type == DOT || type == IDENT; };

  antlr::RefAST flow;
  if (typeOf(node) == FLOW) {
    flow = node;
    node = node->getNextSibling();
  } else if (!isVariability(typeOf(node)) && !isDirection(typeOf(node)) &&
             !isName(typeOf(node))) {
    noViableAlt(node);
  }
  antlr::RefAST variability;
  if (isVariability(typeOf(node))) {
    variability = node;
    node = node->getNextSibling();
  } else if (!isDirection(typeOf(node)) && !isName(typeOf(node))) {
    noViableAlt(node);
  }
  antlr::RefAST direction;
  if (isDirection(typeOf(node))) {
    direction = node;
    node = node->getNextSibling();
  } else if (!isName(typeOf(node))) {
    noViableAlt(node);
  }

  if (flow) setAttribute(attributes, "flow", "true");
  if (variability) setTextAttribute(attributes, "variability", variability);
  if (direction) setTextAttribute(attributes, "direction", direction);
  retTree = node;
}

// type_specifier: name_path
std::string ModelicaTreeWalker::type_specifier(antlr::RefAST node) { return name_path(node); }

// name_path: IDENT | #(DOT IDENT name_path)
// The parts of a name that arrived as separate tokens are joined with dots again.
std::string ModelicaTreeWalker::name_path(antlr::RefAST node) {
  antlr::RefAST start = node;
  std::string dotted;
  for (;;) {
    switch (typeOf(node)) {
      case IDENT:
        retTree = start->getNextSibling();
        return dotted + node->getText();
      case DOT: {
        antlr::RefAST part = node->getFirstChild();
        match(part, IDENT);
        dotted += part->getText() + ".";
        node = part->getNextSibling();
        break;
      }
      default:
        noViableAlt(node);
    }
  }
}

// array_subscripts: #(LBRACK subscript subscript*)
xercesc::DOMElement* ModelicaTreeWalker::array_subscripts(antlr::RefAST node,
                                                          bool isTypeSubscripts) {
  xercesc::DOMElement* element =
      createElement(isTypeSubscripts ? "type_array_subscripts" : "array_subscripts");
  match(node, LBRACK);
  subscript(node->getFirstChild(), element);
  while (typeOf(retTree) == COLON || isExpressionStart(typeOf(retTree))) {
    subscript(retTree, element);
  }
  retTree = node->getNextSibling();
  setPositionAttributes(element, node);
  return element;
}

// component_list: component_declaration ( component_declaration )*
xercesc::DOMElement* ModelicaTreeWalker::component_list(antlr::RefAST node,
                                                        xercesc::DOMElement* parent,
                                                        xercesc::DOMElement* attributes,
                                                        xercesc::DOMElement* typeSubscripts) {
  component_declaration(node, parent, attributes, typeSubscripts);
  while (typeOf(retTree) == IDENT) {
    component_declaration(retTree, parent, attributes, typeSubscripts);
  }
  return parent;
}

// component_declaration: declaration [comment]
xercesc::DOMElement* ModelicaTreeWalker::component_declaration(
    antlr::RefAST node, xercesc::DOMElement* parent, xercesc::DOMElement* attributes,
    xercesc::DOMElement* typeSubscripts) {
  xercesc::DOMElement* component = declaration(node, attributes, typeSubscripts);
  antlr::RefAST rest = retTree;
  xercesc::DOMElement* description = nullptr;
  switch (typeOf(rest)) {
    case COMMENT:
      description = comment(rest);
      rest = retTree;
      break;
    case NULL_TREE_LOOKAHEAD:
    case EXTENDS:
    case IDENT:
      break;
    default:
      noViableAlt(rest);
  }
  if (description) component->appendChild(description);
  parent->appendChild(component);
  retTree = rest;
  return parent;
}

// declaration: #(IDENT [array_subscripts] [modification])
//
//   <component ident="x" sline="2" scolumn="8" (the clause's attributes)>
//     <type_array_subscripts/> <array_subscripts/> <modification_equals/>
//   </component>
xercesc::DOMElement* ModelicaTreeWalker::declaration(antlr::RefAST node,
                                                     xercesc::DOMElement* attributes,
                                                     xercesc::DOMElement* typeSubscripts) {
  match(node, IDENT);
  antlr::RefAST child = node->getFirstChild();
  xercesc::DOMElement* subscripts = nullptr;
  switch (typeOf(child)) {
    case LBRACK:
      subscripts = array_subscripts(child, false);
      child = retTree;
      break;
    case NULL_TREE_LOOKAHEAD:
    case EQUALS:
    case ASSIGN:
    case CLASS_MODIFICATION:
      break;
    default:
      noViableAlt(child);
  }
  xercesc::DOMElement* value = nullptr;
  switch (typeOf(child)) {
    case EQUALS:
    case ASSIGN:
    case CLASS_MODIFICATION:
      value = modification(child);
      break;
    case NULL_TREE_LOOKAHEAD:
      break;
    default:
      noViableAlt(child);
  }

  xercesc::DOMElement* component = createElement("component");
  setTextAttribute(component, "ident", node);
  setPositionAttributes(component, node);
  copyAttributes(component, attributes);
  if (typeSubscripts) {
    // The first component takes the element itself, every further one a deep copy.
    component->appendChild(typeSubscripts->getParentNode() ? typeSubscripts->cloneNode(true)
                                                           : typeSubscripts);
  }
  if (subscripts) component->appendChild(subscripts);
  if (value) component->appendChild(value);
  retTree = node->getNextSibling();
  return component;
}

}  // namespace quillon
