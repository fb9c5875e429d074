// Elements to XML: imports, extends clauses, component clauses with their prefixes and
// declarations, nested class definitions, dotted names and array subscripts.
#include "ModelicaTreeWalker.hpp"

namespace quillon {

bool ModelicaTreeWalker::isTypePrefixStart(int type) {
  switch (type) {
    case CONSTANT:
    case DISCRETE:
    case FLOW:
    case STREAM:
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

void ModelicaTreeWalker::setVisibility(int visibility, XmlElement* element) {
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
XmlElement* ModelicaTreeWalker::element(MyAST* node, int visibility,
                                                 XmlElement* parent) {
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
  XmlElement* target =
      createElement(type == DECLARATION ? "component_clause" : "definition");
  setVisibility(visibility, target);
  MyAST* child = node->getFirstChild();
  if (typeOf(child) == REDECLARE) {  // Modelica 3.6
    setAttribute(target, "redeclare", "true");
    child = child->getNextSibling();
  }
  MyAST* final = nullptr;
  if (typeOf(child) == FINAL) {
    final = child;
    child = child->getNextSibling();
  } else if (typeOf(child) != INNER && typeOf(child) != OUTER && !continuesBody(typeOf(child))) {
    noViableAlt(child);
  }
  MyAST* innerOuter = nullptr;
  if (typeOf(child) == INNER || typeOf(child) == OUTER) {
    innerOuter = child;
    child = child->getNextSibling();
  } else if (!continuesBody(typeOf(child))) {
    noViableAlt(child);
  }
  if (typeOf(innerOuter) == INNER && typeOf(child) == OUTER) {  // Modelica 3.6
    setAttribute(target, "innerouter", "inner_outer");
    child = child->getNextSibling();
  } else if (innerOuter) {
    setTextAttribute(target, "innerouter", innerOuter);
  }
  if (final) setAttribute(target, "final", "true");

  MyAST* replaceable = nullptr;
  if (typeOf(child) == REPLACEABLE) {
    replaceable = child;
    child = child->getNextSibling();
  }
  XmlElement* definition = nullptr;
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
    XmlElement* constraint = nullptr;
    MyAST* rest = retTree;
    if (typeOf(rest) == EXTENDS || typeOf(rest) == CONSTRAINEDBY) {
      constraint = constraining_clause(rest);
      XmlElement* description = comment(retTree);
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
XmlElement* ModelicaTreeWalker::import_clause(MyAST* node, int visibility,
                                                       XmlElement* parent) {
  match(node, IMPORT);
  MyAST* child = node->getFirstChild();
  XmlElement* form = nullptr;
  switch (typeOf(child)) {
    case EQUALS:
      form = named_import(child);
      break;
    case QUALIFIED:
    case UNQUALIFIED:
      form = qualified_or_unqualified_import(child);
      break;
    case MULTIPLE_IMPORT:
      form = multiple_import(child);
      break;
    default:
      noViableAlt(child);
  }
  MyAST* rest = retTree;
  XmlElement* description = nullptr;
  if (typeOf(rest) == COMMENT) {
    description = comment(rest);
  } else if (typeOf(rest) != NULL_TREE_LOOKAHEAD) {
    noViableAlt(rest);
  }

  XmlElement* import = createElement("import");
  setVisibility(visibility, import);
  setPositionAttributes(import, node);
  import->appendChild(form);
  if (description) import->appendChild(description);
  parent->appendChild(import);
  retTree = node->getNextSibling();
  return parent;
}

// named_import: #(EQUALS IDENT name_path)
XmlElement* ModelicaTreeWalker::named_import(MyAST* node) {
  match(node, EQUALS);
  MyAST* alias = node->getFirstChild();
  match(alias, IDENT);
  std::string name = name_path(alias->getNextSibling());

  XmlElement* element = createElement("named_import");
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
XmlElement* ModelicaTreeWalker::qualified_or_unqualified_import(MyAST* node) {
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

  XmlElement* element = createElement(name);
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
//
// Modelica 3.6 adds its annotation, the last child, and the constraining clause
// #(CONSTRAINEDBY name [class_modification]), which gives "constrainedby".
XmlElement* ModelicaTreeWalker::extends_clause(MyAST* node, int visibility,
                                                        XmlElement* parent) {
  const bool constrainedBy = typeOf(node) == CONSTRAINEDBY;
  if (!constrainedBy) match(node, EXTENDS);
  std::string type = name_path(node->getFirstChild());
  MyAST* rest = retTree;
  std::optional<ElementStack> arguments;
  if (typeOf(rest) == CLASS_MODIFICATION) {
    arguments = class_modification(rest);
    rest = retTree;
  }
  MyAST* annotationNode = nullptr;
  if (typeOf(rest) == ANNOTATION && !constrainedBy) {
    annotationNode = rest;
  } else if (typeOf(rest) != NULL_TREE_LOOKAHEAD) {
    noViableAlt(rest);
  }

  XmlElement* extends = createElement(constrainedBy ? "constrainedby" : "extends");
  setVisibility(visibility, extends);
  setPositionAttributes(extends, node);
  if (arguments) appendElementStack(*arguments, extends);
  if (annotationNode) annotation(annotationNode, 0, extends, 7);
  setAttribute(extends, "type", type);
  parent->appendChild(extends);
  retTree = node->getNextSibling();
  return parent;
}

// constraining_clause: extends_clause
//
//   <constrain><extends type="C" .../></constrain>
XmlElement* ModelicaTreeWalker::constraining_clause(MyAST* node) {
  XmlElement* constrain = createElement("constrain");
  extends_clause(node, 0, constrain);
  return constrain;
}

// component_clause: type_prefix type_specifier [array_subscripts] component_list
XmlElement* ModelicaTreeWalker::component_clause(MyAST* node,
                                                          XmlElement* parent,
                                                          XmlElement* attributes) {
  type_prefix(node, attributes);
  setAttribute(attributes, "type", type_specifier(retTree));
  node = retTree;
  XmlElement* typeSubscripts = nullptr;
  if (typeOf(node) == LBRACK) {
    typeSubscripts = array_subscripts(node, true);
    node = retTree;
  } else if (typeOf(node) != IDENT) {
    noViableAlt(node);
  }
  return component_list(node, parent, attributes, typeSubscripts);
}

// type_prefix: ["flow"] ["discrete" | "parameter" | "constant"] ["input" | "output"]
void ModelicaTreeWalker::type_prefix(MyAST* node, XmlElement* attributes) {
  auto isVariability = [](int type) {
    return type == DISCRETE || type == PARAMETER || type == CONSTANT;
  };
  auto isDirection = [](int type) { return type == INPUT || type == OUTPUT; };
  auto isName = [](int type) { return type == DOT || type == IDENT; };

  MyAST* flow = nullptr;  // "flow", or "stream" in Modelica 3.6
  if (typeOf(node) == FLOW || typeOf(node) == STREAM) {
    flow = node;
    node = node->getNextSibling();
  } else if (!isVariability(typeOf(node)) && !isDirection(typeOf(node)) &&
             !isName(typeOf(node))) {
    noViableAlt(node);
  }
  MyAST* variability = nullptr;
  if (isVariability(typeOf(node))) {
    variability = node;
    node = node->getNextSibling();
  } else if (!isDirection(typeOf(node)) && !isName(typeOf(node))) {
    noViableAlt(node);
  }
  MyAST* direction = nullptr;
  if (isDirection(typeOf(node))) {
    direction = node;
    node = node->getNextSibling();
  } else if (!isName(typeOf(node))) {
    noViableAlt(node);
  }

  if (typeOf(flow) == STREAM) {
    setAttribute(attributes, "stream", "true");
  } else if (flow) {
    setAttribute(attributes, "flow", "true");
  }
  if (variability) setTextAttribute(attributes, "variability", variability);
  if (direction) setTextAttribute(attributes, "direction", direction);
  retTree = node;
}

// type_specifier: name_path
std::string ModelicaTreeWalker::type_specifier(MyAST* node) { return name_path(node); }

// name_path: IDENT | #(DOT IDENT name_path)
// The parts of a name that arrived as separate tokens are joined with dots again.
std::string ModelicaTreeWalker::name_path(MyAST* node) {
  MyAST* start = node;
  std::string dotted;
  for (;;) {
    switch (typeOf(node)) {
      case IDENT:
        retTree = start->getNextSibling();
        return dotted.append(node->getText());
      case DOT: {
        MyAST* part = node->getFirstChild();
        match(part, IDENT);
        dotted.append(part->getText()) += '.';
        node = part->getNextSibling();
        break;
      }
      default:
        noViableAlt(node);
    }
  }
}

// array_subscripts: #(LBRACK subscript subscript*)
XmlElement* ModelicaTreeWalker::array_subscripts(MyAST* node,
                                                          bool isTypeSubscripts) {
  XmlElement* element =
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
XmlElement* ModelicaTreeWalker::component_list(MyAST* node,
                                                        XmlElement* parent,
                                                        XmlElement* attributes,
                                                        XmlElement* typeSubscripts) {
  component_declaration(node, parent, attributes, typeSubscripts);
  while (typeOf(retTree) == IDENT) {
    component_declaration(retTree, parent, attributes, typeSubscripts);
  }
  return parent;
}

// component_declaration: declaration [comment]
XmlElement* ModelicaTreeWalker::component_declaration(
    MyAST* node, XmlElement* parent, XmlElement* attributes,
    XmlElement* typeSubscripts) {
  XmlElement* component = declaration(node, attributes, typeSubscripts);
  MyAST* rest = retTree;
  if (typeOf(rest) == IF) {  // Modelica 3.6: the condition attribute
    component->appendChild(condition_attribute(rest));
    rest = retTree;
  }
  XmlElement* description = nullptr;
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
XmlElement* ModelicaTreeWalker::declaration(MyAST* node,
                                                     XmlElement* attributes,
                                                     XmlElement* typeSubscripts) {
  match(node, IDENT);
  MyAST* child = node->getFirstChild();
  XmlElement* subscripts = nullptr;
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
  XmlElement* value = nullptr;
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

  XmlElement* component = createElement("component");
  setTextAttribute(component, "ident", node);
  setPositionAttributes(component, node);
  copyAttributes(component, attributes);
  if (typeSubscripts) {
    // The first component takes the element itself, every further one a deep copy.
    component->appendChild(typeSubscripts->getParentNode() ? document.deepCopy(typeSubscripts)
                                                           : typeSubscripts);
  }
  if (subscripts) component->appendChild(subscripts);
  if (value) component->appendChild(value);
  retTree = node->getNextSibling();
  return component;
}

}  // namespace quillon
