// Class definitions to XML: the class header, the long form with its element lists,
// sections and external clause, the short form and the enumeration form.
#include "ModelicaTreeWalker.hpp"

namespace quillon {

namespace {

bool isClassKind(int type) {
  switch (type) {
    case BLOCK:
    case CLASS:
    case CONNECTOR:
    case FUNCTION:
    case MODEL:
    case PACKAGE:
    case RECORD:
    case TYPE:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool ModelicaTreeWalker::isCompositionStart(int type) {
  switch (type) {
    case NULL_TREE_LOOKAHEAD:
    case ALGORITHM:
    case ANNOTATION:
    case EQUATION:
    case EXTENDS:
    case EXTERNAL:
    case IMPORT:
    case PROTECTED:
    case PUBLIC:
    case DECLARATION:
    case DEFINITION:
    case INITIAL_EQUATION:
    case INITIAL_ALGORITHM:
      return true;
    default:
      return false;
  }
}

// class_definition: #(CLASS_DEFINITION ["encapsulated"] ["partial"] class_type IDENT
//                     class_specifier)
//
//   <definition (caller's attributes) ident="M" sline="1" scolumn="7" partial="true"
//               final="true" encapsulated="true" restriction="model">
//     content... | <derived/> | <enumeration/>
//     <string_comment/>
//   </definition>
xercesc::DOMElement* ModelicaTreeWalker::class_definition(antlr::RefAST node, bool isFinal,
                                                          xercesc::DOMElement* definition) {
  ClassSpecifierResult result;
  result.content = definition;
  match(node, CLASS_DEFINITION);
  antlr::RefAST child = node->getFirstChild();

  antlr::RefAST encapsulated;
  if (typeOf(child) == ENCAPSULATED) {
    encapsulated = child;
    child = child->getNextSibling();
  } else if (!isClassKind(typeOf(child)) && typeOf(child) != PARTIAL) {
    noViableAlt(child);
  }
  antlr::RefAST partial;
  if (typeOf(child) == PARTIAL) {
    partial = child;
    child = child->getNextSibling();
  } else if (!isClassKind(typeOf(child))) {
    noViableAlt(child);
  }
  antlr::RefAST kind = child;
  class_type(child);
  antlr::RefAST name = retTree;
  match(name, IDENT);
  class_specifier(name->getNextSibling(), result);

  xercesc::DOMElement* element = result.content;
  setTextAttribute(element, "ident", name);
  setPositionAttributes(element, name);
  if (partial) setAttribute(element, "partial", "true");
  if (isFinal) setAttribute(element, "final", "true");
  if (encapsulated) setAttribute(element, "encapsulated", "true");
  setTextAttribute(element, "restriction", kind);
  if (result.stringComment) element->appendChild(result.stringComment);
  if (result.derived) element->appendChild(result.derived);
  if (result.enumeration) element->appendChild(result.enumeration);
  retTree = node->getNextSibling();
  return element;
}

// class_type: "class" | "model" | "record" | "block" | "connector" | "type" | "package"
//           | "function"
void ModelicaTreeWalker::class_type(antlr::RefAST node) {
  if (!isClassKind(typeOf(node))) noViableAlt(node);
  retTree = node->getNextSibling();
}

// class_specifier: [string_comment] composition
//                | #(EQUALS derived_class)
//                | #(EQUALS enumeration)
void ModelicaTreeWalker::class_specifier(antlr::RefAST node, ClassSpecifierResult& result) {
  if (typeOf(node) == STRING_COMMENT || isCompositionStart(typeOf(node))) {
    xercesc::DOMElement* stringComment = string_comment(node);
    result.content = composition(retTree, result.content);
    result.stringComment = stringComment;
  } else if (typeOf(node) == EQUALS) {
    antlr::RefAST form = node->getFirstChild();
    if (isTypePrefixStart(typeOf(form))) {
      result.derived = derived_class(form);
    } else if (typeOf(form) == ENUMERATION) {
      result.enumeration = enumeration(form);
    } else {
      noViableAlt(form);
    }
    retTree = node->getNextSibling();
  } else {
    noViableAlt(node);
  }
}

// composition: element_list ( public_element_list | protected_element_list
//                           | equation_clause | algorithm_clause )*
//              [#("external" external_function_call [annotation])]
//
// Sections leave no element of their own: their content goes straight into the
// definition, public and protected showing only as the elements' visibility.
xercesc::DOMElement* ModelicaTreeWalker::composition(antlr::RefAST node,
                                                     xercesc::DOMElement* definition) {
  element_list(node, 1, definition);
  node = retTree;
  for (bool more = true; more;) {
    switch (typeOf(node)) {
      case PUBLIC:
        public_element_list(node, definition);
        break;
      case PROTECTED:
        protected_element_list(node, definition);
        break;
      case EQUATION:
      case INITIAL_EQUATION:
        equation_clause(node, definition);
        break;
      case ALGORITHM:
      case INITIAL_ALGORITHM:
        algorithm_clause(node, definition);
        break;
      default:
        more = false;
        continue;
    }
    node = retTree;
  }

  if (typeOf(node) == EXTERNAL) {
    xercesc::DOMElement* external = createElement("external");
    external_function_call(node->getFirstChild(), external);
    antlr::RefAST rest = retTree;
    if (typeOf(rest) == ANNOTATION) {
      annotation(rest, 0, external, 1);
    } else if (typeOf(rest) != NULL_TREE_LOOKAHEAD) {
      noViableAlt(rest);
    }
    definition->appendChild(external);
    node = node->getNextSibling();
  } else if (typeOf(node) != NULL_TREE_LOOKAHEAD) {
    noViableAlt(node);
  }
  retTree = node;
  return definition;
}

// element_list: ( element | annotation )*
xercesc::DOMElement* ModelicaTreeWalker::element_list(antlr::RefAST node, int visibility,
                                                      xercesc::DOMElement* parent) {
  for (;;) {
    switch (typeOf(node)) {
      case EXTENDS:
      case IMPORT:
      case DECLARATION:
      case DEFINITION:
        element(node, visibility, parent);
        break;
      case ANNOTATION:
        annotation(node, visibility, parent, 2);
        break;
      default:
        retTree = node;
        return parent;
    }
    node = retTree;
  }
}

// public_element_list: #("public" element_list)
xercesc::DOMElement* ModelicaTreeWalker::public_element_list(antlr::RefAST node,
                                                             xercesc::DOMElement* parent) {
  match(node, PUBLIC);
  element_list(node->getFirstChild(), 1, parent);
  retTree = node->getNextSibling();
  return parent;
}

// protected_element_list: #("protected" element_list)
xercesc::DOMElement* ModelicaTreeWalker::protected_element_list(antlr::RefAST node,
                                                                xercesc::DOMElement* parent) {
  match(node, PROTECTED);
  element_list(node->getFirstChild(), 2, parent);
  retTree = node->getNextSibling();
  return parent;
}

// equation_clause: #("equation" ( equation | annotation )*)
//                | #(INITIAL_EQUATION #("equation" ( equation | annotation )*))
//
// An initial section is written exactly like an ordinary one.
xercesc::DOMElement* ModelicaTreeWalker::equation_clause(antlr::RefAST node,
                                                         xercesc::DOMElement* parent) {
  antlr::RefAST section = node;
  if (typeOf(node) == INITIAL_EQUATION) {
    section = node->getFirstChild();
    match(section, EQUATION);
  } else if (typeOf(node) != EQUATION) {
    noViableAlt(node);
  }
  for (antlr::RefAST child = section->getFirstChild();; child = retTree) {
    if (typeOf(child) == EQUATION_STATEMENT) {
      equation(child, parent);
    } else if (typeOf(child) == ANNOTATION) {
      annotation(child, 0, parent, 3);
    } else {
      break;
    }
  }
  retTree = node->getNextSibling();
  return parent;
}

// algorithm_clause: #("algorithm" ( algorithm | annotation )*)
//                 | #(INITIAL_ALGORITHM #("algorithm" ( algorithm | annotation )*))
xercesc::DOMElement* ModelicaTreeWalker::algorithm_clause(antlr::RefAST node,
                                                          xercesc::DOMElement* parent) {
  antlr::RefAST section = node;
  if (typeOf(node) == INITIAL_ALGORITHM) {
    section = node->getFirstChild();
    match(section, ALGORITHM);
  } else if (typeOf(node) != ALGORITHM) {
    noViableAlt(node);
  }
  for (antlr::RefAST child = section->getFirstChild();; child = retTree) {
    if (typeOf(child) == ALGORITHM_STATEMENT) {
      algorithm(child, parent);
    } else if (typeOf(child) == ANNOTATION) {
      annotation(child, 0, parent, 4);
    } else {
      break;
    }
  }
  retTree = node->getNextSibling();
  return parent;
}

// external_function_call: [STRING]
//     [#(EXTERNAL_FUNCTION_CALL ( IDENT [expression_list]
//                               | #(EQUALS component_reference IDENT [expression_list]) ))]
//
//   <external language_specification="C" ident="f" sline="3" scolumn="14">
//     <external_equal><component_reference ident="y" .../></external_equal>
//     <expression_list .../>
//   </external>
//
// Without a call the language is not written: the element stays bare.
xercesc::DOMElement* ModelicaTreeWalker::external_function_call(
    antlr::RefAST node, xercesc::DOMElement* external) {
  antlr::RefAST language;
  switch (typeOf(node)) {
    case STRING:
      language = node;
      node = node->getNextSibling();
      break;
    case NULL_TREE_LOOKAHEAD:
    case ANNOTATION:
    case EXTERNAL_FUNCTION_CALL:
      break;
    default:
      noViableAlt(node);
  }
  if (typeOf(node) == NULL_TREE_LOOKAHEAD || typeOf(node) == ANNOTATION) {
    retTree = node;
    return external;
  }
  if (typeOf(node) != EXTERNAL_FUNCTION_CALL) noViableAlt(node);

  antlr::RefAST call = node->getFirstChild();
  xercesc::DOMElement* result = nullptr;
  antlr::RefAST name;
  switch (typeOf(call)) {
    case IDENT:
      name = call;
      break;
    case EQUALS:
      result = component_reference(call->getFirstChild());
      name = retTree;
      match(name, IDENT);
      break;
    default:
      noViableAlt(call);
  }
  xercesc::DOMElement* arguments = nullptr;
  antlr::RefAST after = name->getNextSibling();
  if (typeOf(after) == EXPRESSION_LIST) {
    arguments = expression_list(after);
  } else if (typeOf(after) != NULL_TREE_LOOKAHEAD) {
    noViableAlt(after);
  }

  if (language) setTextAttribute(external, "language_specification", language);
  setTextAttribute(external, "ident", name);
  setPositionAttributes(external, name);
  if (result) {
    xercesc::DOMElement* equal = createElement("external_equal");
    equal->appendChild(result);
    external->appendChild(equal);
  }
  if (arguments) external->appendChild(arguments);
  retTree = node->getNextSibling();
  return external;
}

// derived_class: type_prefix name_path [array_subscripts] [class_modification] [comment]
//
//   <derived variability="parameter" type="Real">
//     <array_subscripts/> <element_modification/>... <comment/>
//   </derived>
xercesc::DOMElement* ModelicaTreeWalker::derived_class(antlr::RefAST node) {
  xercesc::DOMElement* derived = createElement("derived");
  type_prefix(node, derived);
  std::string type = name_path(retTree);
  node = retTree;

  xercesc::DOMElement* subscripts = nullptr;
  switch (typeOf(node)) {
    case LBRACK:
      subscripts = array_subscripts(node, false);
      node = retTree;
      break;
    case NULL_TREE_LOOKAHEAD:
    case CLASS_MODIFICATION:
    case COMMENT:
      break;
    default:
      noViableAlt(node);
  }
  std::optional<ElementStack> arguments;
  switch (typeOf(node)) {
    case CLASS_MODIFICATION:
      arguments = class_modification(node);
      node = retTree;
      break;
    case NULL_TREE_LOOKAHEAD:
    case COMMENT:
      break;
    default:
      noViableAlt(node);
  }
  xercesc::DOMElement* description = nullptr;
  if (typeOf(node) == COMMENT) {
    description = comment(node);
    node = retTree;
  } else if (typeOf(node) != NULL_TREE_LOOKAHEAD) {
    noViableAlt(node);
  }

  setAttribute(derived, "type", type);
  if (subscripts) derived->appendChild(subscripts);
  if (arguments) appendElementStack(*arguments, derived);
  if (description) derived->appendChild(description);
  retTree = node;
  return derived;
}

// enumeration: #("enumeration" enumeration_literal enumeration_literal* [comment])
xercesc::DOMElement* ModelicaTreeWalker::enumeration(antlr::RefAST node) {
  match(node, ENUMERATION);
  ElementStack literals;
  literals.push(enumeration_literal(node->getFirstChild()));
  antlr::RefAST child = retTree;
  while (typeOf(child) == ENUMERATION_LITERAL) {
    literals.push(enumeration_literal(child));
    child = retTree;
  }
  xercesc::DOMElement* description = nullptr;
  if (typeOf(child) == COMMENT) {
    description = comment(child);
  } else if (typeOf(child) != NULL_TREE_LOOKAHEAD) {
    noViableAlt(child);
  }

  xercesc::DOMElement* element = elementFromStack(literals, "enumeration");
  if (description) element->appendChild(description);
  setPositionAttributes(element, node);
  retTree = node->getNextSibling();
  return element;
}

// enumeration_literal: #(ENUMERATION_LITERAL IDENT [comment])
xercesc::DOMElement* ModelicaTreeWalker::enumeration_literal(antlr::RefAST node) {
  match(node, ENUMERATION_LITERAL);
  antlr::RefAST name = node->getFirstChild();
  match(name, IDENT);
  antlr::RefAST rest = name->getNextSibling();
  xercesc::DOMElement* description = nullptr;
  if (typeOf(rest) == COMMENT) {
    description = comment(rest);
  } else if (typeOf(rest) != NULL_TREE_LOOKAHEAD) {
    noViableAlt(rest);
  }

  xercesc::DOMElement* element = createElement("enumeration_literal");
  setTextAttribute(element, "ident", name);
  setPositionAttributes(element, name);
  if (description) element->appendChild(description);
  retTree = node->getNextSibling();
  return element;
}

}  // namespace quillon
