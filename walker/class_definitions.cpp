// Class definitions to XML: the class header, the long form with its element lists,
// sections and external clause, the short form and the enumeration form.
#include "ModelicaTreeWalker.hpp"

namespace quillon {

namespace {

// The words of Modelica 3.6 that may stand before a class kind.
bool isClassPrefixWord(int type) {
  return type == PURE || type == IMPURE || type == EXPANDABLE || type == OPERATOR;
}

// The flag attribute of such a word.
const char* classPrefixAttribute(MyAST* word) {
  switch (word->getType()) {
    case PURE: return "pure";
    case IMPURE: return "impure";
    case EXPANDABLE: return "expandable";
    default: return "operator";
  }
}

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
    case CLASS_ANNOTATION:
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
XmlElement* ModelicaTreeWalker::class_definition(MyAST* node, bool isFinal,
                                                          XmlElement* definition) {
  ClassSpecifierResult result;
  result.content = definition;
  match(node, CLASS_DEFINITION);
  MyAST* child = node->getFirstChild();

  MyAST* encapsulated = nullptr;
  if (typeOf(child) == ENCAPSULATED) {
    encapsulated = child;
    child = child->getNextSibling();
  } else if (!isClassKind(typeOf(child)) && typeOf(child) != PARTIAL &&
             !isClassPrefixWord(typeOf(child))) {
    noViableAlt(child);
  }
  MyAST* partial = nullptr;
  if (typeOf(child) == PARTIAL) {
    partial = child;
    child = child->getNextSibling();
  } else if (!isClassKind(typeOf(child)) && !isClassPrefixWord(typeOf(child))) {
    noViableAlt(child);
  }
  // Modelica 3.6: "pure", "impure", "expandable" and "operator" before the kind, or
  // "operator" alone as the kind.
  MyAST* firstWord = child;
  MyAST* lastWord = nullptr;
  while (isClassPrefixWord(typeOf(child))) {
    lastWord = child;
    child = child->getNextSibling();
  }
  MyAST* kind = nullptr;  // null for a bare "operator"
  MyAST* name = child;
  if (isClassKind(typeOf(child))) {
    kind = child;
    class_type(child);
    name = retTree;
  } else if (typeOf(lastWord) != OPERATOR) {
    noViableAlt(child);
  }
  MyAST* extends = nullptr;
  if (typeOf(name) == EXTENDS) {
    extends = name;
    name = name->getNextSibling();
  }
  match(name, IDENT);
  MyAST* rest = name->getNextSibling();
  std::optional<ElementStack> extendsArguments;
  if (extends && typeOf(rest) == CLASS_MODIFICATION) {
    extendsArguments = class_modification(rest);
    rest = retTree;
  }
  XmlElement* element = result.content;
  if (extendsArguments) appendElementStack(*extendsArguments, element);
  class_specifier(rest, result);

  element = result.content;
  setTextAttribute(element, "ident", name);
  setPositionAttributes(element, name);
  if (partial) setAttribute(element, "partial", "true");
  if (isFinal) setAttribute(element, "final", "true");
  if (encapsulated) setAttribute(element, "encapsulated", "true");
  if (kind) {
    setTextAttribute(element, "restriction", kind);
  } else {
    setAttribute(element, "restriction", "operator");
  }
  if (lastWord) {
    for (MyAST* word = firstWord;; word = word->getNextSibling()) {
      if (kind || word != lastWord) setAttribute(element, classPrefixAttribute(word), "true");
      if (word == lastWord) break;
    }
  }
  if (extends) setAttribute(element, "extends", "true");
  if (result.stringComment) element->appendChild(result.stringComment);
  if (result.derived) element->appendChild(result.derived);
  if (result.enumeration) element->appendChild(result.enumeration);
  retTree = node->getNextSibling();
  return element;
}

// class_type: "class" | "model" | "record" | "block" | "connector" | "type" | "package"
//           | "function"
void ModelicaTreeWalker::class_type(MyAST* node) {
  if (!isClassKind(typeOf(node))) noViableAlt(node);
  retTree = node->getNextSibling();
}

// class_specifier: [string_comment] composition
//                | #(EQUALS derived_class)
//                | #(EQUALS enumeration)
void ModelicaTreeWalker::class_specifier(MyAST* node, ClassSpecifierResult& result) {
  if (typeOf(node) == STRING_COMMENT || isCompositionStart(typeOf(node))) {
    XmlElement* stringComment = string_comment(node);
    result.content = composition(retTree, result.content);
    result.stringComment = stringComment;
  } else if (typeOf(node) == EQUALS) {
    MyAST* form = node->getFirstChild();
    if (isTypePrefixStart(typeOf(form))) {
      result.derived = derived_class(form);
    } else if (typeOf(form) == ENUMERATION) {
      result.enumeration = enumeration(form);
    } else if (typeOf(form) == DER) {
      result.derived = der_class_specifier(form);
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
XmlElement* ModelicaTreeWalker::composition(MyAST* node,
                                                     XmlElement* definition) {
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
    XmlElement* external = createElement("external");
    external_function_call(node->getFirstChild(), external);
    MyAST* rest = retTree;
    if (typeOf(rest) == ANNOTATION) {
      annotation(rest, 0, external, 1);
    } else if (typeOf(rest) != NULL_TREE_LOOKAHEAD) {
      noViableAlt(rest);
    }
    definition->appendChild(external);
    node = node->getNextSibling();
  }
  if (typeOf(node) == CLASS_ANNOTATION) {
    annotation(node->getFirstChild(), 0, definition, 6);
    node = node->getNextSibling();
  } else if (typeOf(node) != NULL_TREE_LOOKAHEAD) {
    noViableAlt(node);
  }
  retTree = node;
  return definition;
}

// element_list: ( element | annotation )*
XmlElement* ModelicaTreeWalker::element_list(MyAST* node, int visibility,
                                                      XmlElement* parent) {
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
XmlElement* ModelicaTreeWalker::public_element_list(MyAST* node,
                                                             XmlElement* parent) {
  match(node, PUBLIC);
  element_list(node->getFirstChild(), 1, parent);
  retTree = node->getNextSibling();
  return parent;
}

// protected_element_list: #("protected" element_list)
XmlElement* ModelicaTreeWalker::protected_element_list(MyAST* node,
                                                                XmlElement* parent) {
  match(node, PROTECTED);
  element_list(node->getFirstChild(), 2, parent);
  retTree = node->getNextSibling();
  return parent;
}

// equation_clause: #("equation" ( equation | annotation )*)
//                | #(INITIAL_EQUATION #("equation" ( equation | annotation )*))
//
// An initial section is written exactly like an ordinary one.
XmlElement* ModelicaTreeWalker::equation_clause(MyAST* node,
                                                         XmlElement* parent) {
  MyAST* section = node;
  if (typeOf(node) == INITIAL_EQUATION) {
    section = node->getFirstChild();
    match(section, EQUATION);
  } else if (typeOf(node) != EQUATION) {
    noViableAlt(node);
  }
  for (MyAST* child = section->getFirstChild();; child = retTree) {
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
XmlElement* ModelicaTreeWalker::algorithm_clause(MyAST* node,
                                                          XmlElement* parent) {
  MyAST* section = node;
  if (typeOf(node) == INITIAL_ALGORITHM) {
    section = node->getFirstChild();
    match(section, ALGORITHM);
  } else if (typeOf(node) != ALGORITHM) {
    noViableAlt(node);
  }
  for (MyAST* child = section->getFirstChild();; child = retTree) {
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
XmlElement* ModelicaTreeWalker::external_function_call(
    MyAST* node, XmlElement* external) {
  MyAST* language = nullptr;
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

  MyAST* call = node->getFirstChild();
  XmlElement* result = nullptr;
  MyAST* name = nullptr;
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
  XmlElement* arguments = nullptr;
  MyAST* after = name->getNextSibling();
  if (typeOf(after) == EXPRESSION_LIST) {
    arguments = expression_list(after);
  } else if (typeOf(after) != NULL_TREE_LOOKAHEAD) {
    noViableAlt(after);
  }

  if (language) setTextAttribute(external, "language_specification", language);
  setTextAttribute(external, "ident", name);
  setPositionAttributes(external, name);
  if (result) {
    XmlElement* equal = createElement("external_equal");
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
XmlElement* ModelicaTreeWalker::derived_class(MyAST* node) {
  XmlElement* derived = createElement("derived");
  type_prefix(node, derived);
  std::string type = name_path(retTree);
  node = retTree;

  XmlElement* subscripts = nullptr;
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
  XmlElement* description = nullptr;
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
// Modelica 3.6 adds enumeration(:), with COLON for the literals, and enumeration().
XmlElement* ModelicaTreeWalker::enumeration(MyAST* node) {
  match(node, ENUMERATION);
  ElementStack literals;
  MyAST* child = node->getFirstChild();
  if (typeOf(child) == COLON) {
    XmlElement* colon = createElement("colon");
    setPositionAttributes(colon, child);
    literals.push(colon);
    child = child->getNextSibling();
  } else if (typeOf(child) != ENUMERATION_LITERAL && typeOf(child) != COMMENT &&
             typeOf(child) != NULL_TREE_LOOKAHEAD) {
    noViableAlt(child);
  }
  while (typeOf(child) == ENUMERATION_LITERAL) {
    literals.push(enumeration_literal(child));
    child = retTree;
  }
  XmlElement* description = nullptr;
  if (typeOf(child) == COMMENT) {
    description = comment(child);
  } else if (typeOf(child) != NULL_TREE_LOOKAHEAD) {
    noViableAlt(child);
  }

  XmlElement* element = elementFromStack(literals, "enumeration");
  if (description) element->appendChild(description);
  setPositionAttributes(element, node);
  retTree = node->getNextSibling();
  return element;
}

// enumeration_literal: #(ENUMERATION_LITERAL IDENT [comment])
XmlElement* ModelicaTreeWalker::enumeration_literal(MyAST* node) {
  match(node, ENUMERATION_LITERAL);
  MyAST* name = node->getFirstChild();
  match(name, IDENT);
  MyAST* rest = name->getNextSibling();
  XmlElement* description = nullptr;
  if (typeOf(rest) == COMMENT) {
    description = comment(rest);
  } else if (typeOf(rest) != NULL_TREE_LOOKAHEAD) {
    noViableAlt(rest);
  }

  XmlElement* element = createElement("enumeration_literal");
  setTextAttribute(element, "ident", name);
  setPositionAttributes(element, name);
  if (description) element->appendChild(description);
  retTree = node->getNextSibling();
  return element;
}

}  // namespace quillon
