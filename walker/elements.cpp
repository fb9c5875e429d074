// Elements to XML: imports, extends clauses, component clauses with their prefixes and
// declarations, nested class definitions, dotted names and array subscripts.
#include <initializer_list>

#include "ModelicaTreeWalker.hpp"
#include "language_sets.hpp"
#include "node_cursor.hpp"

namespace quillon {

namespace {

// The node types that begin a type prefix in a tree of either language: the tokens that
// begin a component clause, and "stream", which the parser makes of a name.
constexpr TokenSet kTypePrefixStart = kComponentClauseStart36 | TokenSet{STREAM};

}  // namespace

bool ModelicaTreeWalker::isTypePrefixStart(int type) { return kTypePrefixStart.contains(type); }

void ModelicaTreeWalker::setVisibility(Visibility visibility, XmlElement* element) {
  if (visibility == Visibility::Public) setAttribute(element, "visibility", "public");
  if (visibility == Visibility::Protected) setAttribute(element, "visibility", "protected");
}

XmlElement* ModelicaTreeWalker::createAttributeTemplate() {
  return createElement("attributes");
}

// element: extends_clause | import_clause
//        | #(DECLARATION ["final"] ["inner" | "outer"]
//            ( component_clause | "replaceable" component_clause [constraining_clause comment] ))
//        | #(DEFINITION ["final"] ["inner" | "outer"]
//            ( class_definition | "replaceable" class_definition [constraining_clause comment] ))
//
// The prefixes of a declaration are collected on the attribute template that each of its
// components copies; those of a definition go straight onto its "definition" element.
XmlElement* ModelicaTreeWalker::element(MyAST* node, Visibility visibility,
                                        XmlElement* parent) {
  const int type = typeOf(node);
  if (type == EXTENDS) return extends_clause(node, visibility, parent);
  if (type == IMPORT) return import_clause(node, visibility, parent);
  if (type != DECLARATION && type != DEFINITION) noViableAlt(node);

  XmlElement* target =
      type == DECLARATION ? createAttributeTemplate() : createElement("definition");
  setVisibility(visibility, target);
  NodeCursor children(*this, node);
  if (children.optional(REDECLARE)) setAttribute(target, "redeclare", "true");  // 3.6
  MyAST* final = children.optional(FINAL);
  MyAST* innerOuter = children.optional(INNER);
  if (!innerOuter) innerOuter = children.optional(OUTER);
  if (typeOf(innerOuter) == INNER && children.optional(OUTER)) {  // Modelica 3.6
    setAttribute(target, "innerouter", "inner_outer");
  } else if (innerOuter) {
    setTextAttribute(target, "innerouter", innerOuter);
  }
  if (final) setAttribute(target, "final", "true");

  MyAST* replaceable = children.optional(REPLACEABLE);
  XmlElement* definition = nullptr;
  if (type == DECLARATION) {
    if (replaceable) setAttribute(target, "replaceable", "true");
    if (!isTypePrefixStart(children.nextType())) noViableAlt(children.peek());
    component_clause(children, parent, target, node->getRange().beginning());
  } else {
    definition = class_definition(children.take(), final != nullptr, target, node->getRange());
  }

  if (replaceable) {
    // replaceable ... extends C(...) "comment": the "constrain" element follows the
    // components as their sibling, or closes the class's definition.
    XmlElement* constraint = nullptr;
    if (children.nextType() == EXTENDS || children.nextType() == CONSTRAINEDBY) {
      constraint = constraining_clause(children.take());
      XmlElement* description = comment(children.take());
      if (description) constraint->appendChild(description);
    }
    children.finish();
    if (type == DECLARATION) {
      if (constraint) parent->appendChild(constraint);
    } else if (definition) {
      if (constraint) definition->appendChild(constraint);
      setAttribute(definition, "replaceable", "true");
    }
  }
  if (definition && keepsDefinition(definition)) parent->appendChild(definition);
  return parent;
}

// import_clause: #("import" ( named_import | qualified_or_unqualified_import ) [comment])
//
//   <import visibility="public" sline="2" scolumn="3">
//     <qualified_import name="A.B" .../> <comment/>
//   </import>
XmlElement* ModelicaTreeWalker::import_clause(MyAST* node, Visibility visibility,
                                              XmlElement* parent) {
  match(node, IMPORT);
  NodeCursor children(*this, node);
  XmlElement* form = nullptr;
  switch (children.nextType()) {
    case EQUALS:
      form = named_import(children.take());
      break;
    case QUALIFIED:
    case UNQUALIFIED:
      form = qualified_or_unqualified_import(children.take());
      break;
    case MULTIPLE_IMPORT:
      form = multiple_import(children.take());
      break;
    default:
      noViableAlt(children.peek());
  }
  XmlElement* description = nullptr;
  if (MyAST* commentNode = children.optional(COMMENT)) description = comment(commentNode);
  children.finish();

  XmlElement* import = createElement("import");
  setVisibility(visibility, import);
  setPositionAttributes(import, node);
  import->appendChild(form);
  if (description) import->appendChild(description);
  parent->appendChild(import);
  return parent;
}

// named_import: #(EQUALS IDENT name_path)
XmlElement* ModelicaTreeWalker::named_import(MyAST* node) {
  match(node, EQUALS);
  NodeCursor children(*this, node);
  MyAST* alias = children.expect(IDENT);
  std::string name = name_path(children.take());

  XmlElement* element = createElement("named_import");
  setTextAttribute(element, "ident", alias);
  setPositionAttributes(element, alias, node->getRange());
  setAttribute(element, "name", name);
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
XmlElement* ModelicaTreeWalker::extends_clause(MyAST* node, Visibility visibility,
                                               XmlElement* parent) {
  const bool constrainedBy = typeOf(node) == CONSTRAINEDBY;
  if (!constrainedBy) match(node, EXTENDS);
  NodeCursor children(*this, node);
  std::string type = name_path(children.take());
  std::optional<ElementStack> arguments;
  if (MyAST* modification = children.optional(CLASS_MODIFICATION)) {
    arguments = class_modification(modification);
  }
  MyAST* annotationNode = constrainedBy ? nullptr : children.optional(ANNOTATION);
  children.finish();

  XmlElement* extends = createElement(constrainedBy ? "constrainedby" : "extends");
  setVisibility(visibility, extends);
  setPositionAttributes(extends, node);
  if (arguments) appendElementStack(*arguments, extends);
  if (annotationNode) annotation(annotationNode, Visibility::None, extends, Inside::Extends);
  setAttribute(extends, "type", type);
  parent->appendChild(extends);
  return parent;
}

// constraining_clause: extends_clause
//
//   <constrain><extends type="C" .../></constrain>
XmlElement* ModelicaTreeWalker::constraining_clause(MyAST* node) {
  XmlElement* constrain = createElement("constrain");
  extends_clause(node, Visibility::None, constrain);
  return constrain;
}

// component_clause: type_prefix type_specifier [array_subscripts] component_list
XmlElement* ModelicaTreeWalker::component_clause(NodeCursor& children, XmlElement* parent,
                                                 XmlElement* attributes,
                                                 const SourceRange& clauseStart) {
  type_prefix(children, attributes);
  setAttribute(attributes, "type", type_specifier(children.take()));
  XmlElement* typeSubscripts = nullptr;
  if (MyAST* subscripts = children.optional(LBRACK)) {
    typeSubscripts = array_subscripts(subscripts, true);
  } else if (children.nextType() != IDENT) {
    noViableAlt(children.peek());
  }
  return component_list(children, parent, attributes, typeSubscripts, clauseStart);
}

// type_prefix: ["flow"] ["discrete" | "parameter" | "constant"] ["input" | "output"]
//
// What follows is the type name, which name_path checks.
void ModelicaTreeWalker::type_prefix(NodeCursor& children, XmlElement* attributes) {
  auto takeOneOf = [&children](std::initializer_list<int> types) -> MyAST* {
    for (int type : types) {
      if (MyAST* word = children.optional(type)) return word;
    }
    return nullptr;
  };
  MyAST* flow = takeOneOf({FLOW, STREAM});  // "stream" in Modelica 3.6 only
  MyAST* variability = takeOneOf({DISCRETE, PARAMETER, CONSTANT});
  MyAST* direction = takeOneOf({INPUT, OUTPUT});

  if (typeOf(flow) == STREAM) {
    setAttribute(attributes, "stream", "true");
  } else if (flow) {
    setAttribute(attributes, "flow", "true");
  }
  if (variability) setTextAttribute(attributes, "variability", variability);
  if (direction) setTextAttribute(attributes, "direction", direction);
}

// type_specifier: name_path
std::string ModelicaTreeWalker::type_specifier(MyAST* node) { return name_path(node); }

// name_path: IDENT | #(DOT IDENT name_path)
// The parts of a name that arrived as separate tokens are joined with dots again.
std::string ModelicaTreeWalker::name_path(MyAST* node) {
  std::string dotted;
  for (;;) {
    switch (typeOf(node)) {
      case IDENT:
        return dotted.append(node->getText());
      case DOT: {
        NodeCursor parts(*this, node);
        dotted.append(parts.expect(IDENT)->getText()) += '.';
        node = parts.take();
        break;
      }
      default:
        noViableAlt(node);
    }
  }
}

// array_subscripts: #(LBRACK subscript subscript*)
XmlElement* ModelicaTreeWalker::array_subscripts(MyAST* node, bool isTypeSubscripts) {
  XmlElement* element =
      createElement(isTypeSubscripts ? "type_array_subscripts" : "array_subscripts");
  match(node, LBRACK);
  NodeCursor children(*this, node);
  subscript(children.take(), element);
  while (children.nextType() == COLON || isExpressionStart(children.nextType())) {
    subscript(children.take(), element);
  }
  setPositionAttributes(element, node);
  return element;
}

// component_list: component_declaration ( component_declaration )*
//
// The first component's text begins with the clause, its prefixes and type; each further
// one's with its own name, so that no two overlap.
XmlElement* ModelicaTreeWalker::component_list(NodeCursor& children, XmlElement* parent,
                                               XmlElement* attributes,
                                               XmlElement* typeSubscripts,
                                               const SourceRange& clauseStart) {
  component_declaration(children, parent, attributes, typeSubscripts, clauseStart);
  while (children.nextType() == IDENT) {
    component_declaration(children, parent, attributes, typeSubscripts, SourceRange{});
  }
  return parent;
}

// component_declaration: declaration [condition_attribute] [comment]
XmlElement* ModelicaTreeWalker::component_declaration(NodeCursor& children, XmlElement* parent,
                                                      XmlElement* attributes,
                                                      XmlElement* typeSubscripts,
                                                      const SourceRange& clauseStart) {
  MyAST* declared = children.take();
  XmlElement* component = declaration(declared, attributes, typeSubscripts);
  SourceRange text = clauseStart;
  text.widen(declared->getRange());
  if (MyAST* condition = children.optional(IF)) {  // Modelica 3.6
    component->appendChild(condition_attribute(condition));
    text.widen(condition->getRange());
  }
  XmlElement* description = nullptr;
  switch (children.nextType()) {
    case COMMENT:
      text.widen(children.peek()->getRange());
      description = comment(children.take());
      break;
    case NULL_TREE_LOOKAHEAD:
    case EXTENDS:
    case IDENT:
      break;
    default:
      noViableAlt(children.peek());
  }
  if (description) component->appendChild(description);
  setPositionAttributes(component, declared, text);
  parent->appendChild(component);
  return parent;
}

// declaration: #(IDENT [array_subscripts] [modification])
//
//   <component ident="x" sline="2" scolumn="8" (the clause's attributes)>
//     <type_array_subscripts/> <array_subscripts/> <modification_equals/>
//   </component>
XmlElement* ModelicaTreeWalker::declaration(MyAST* node, XmlElement* attributes,
                                            XmlElement* typeSubscripts) {
  match(node, IDENT);
  NodeCursor children(*this, node);
  XmlElement* subscripts = nullptr;
  if (MyAST* subscriptsNode = children.optional(LBRACK)) {
    subscripts = array_subscripts(subscriptsNode, false);
  }
  XmlElement* value = nullptr;
  switch (children.nextType()) {
    case EQUALS:
    case ASSIGN:
    case CLASS_MODIFICATION:
      value = modification(children);
      break;
    default:
      children.finish();
  }

  XmlElement* component = createElement("component");
  setTextAttribute(component, "ident", node);
  copyAttributes(component, attributes);
  if (typeSubscripts) {
    // The first component takes the element itself, every further one a deep copy.
    component->appendChild(typeSubscripts->getParentNode() ? document.deepCopy(typeSubscripts)
                                                           : typeSubscripts);
  }
  if (subscripts) component->appendChild(subscripts);
  if (value) component->appendChild(value);
  return component;
}

}  // namespace quillon
