// Class definitions to XML: the class header, the long form with its element lists,
// sections and external clause, the short form and the enumeration form.
#include <vector>

#include "ModelicaTreeWalker.hpp"
#include "node_cursor.hpp"
#include "token_set.hpp"

namespace quillon {

namespace {

// The words of Modelica 3.6 that may stand before a class kind: the flag attribute of
// one, or null for any other node type.
const char* classPrefixAttribute(int type) {
  switch (type) {
    case PURE: return "pure";
    case IMPURE: return "impure";
    case EXPANDABLE: return "expandable";
    case OPERATOR: return "operator";
    default: return nullptr;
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
//   Modelica 3.6 adds "pure", "impure", "expandable" and "operator" before class_type,
//   "operator" alone as class_type, and "extends" [class_modification] before IDENT.
//
//   <definition (caller's attributes) ident="M" sline="1" scolumn="7" partial="true"
//               final="true" encapsulated="true" restriction="model">
//     content... | <derived/> | <enumeration/>
//     <string_comment/>
//   </definition>
XmlElement* ModelicaTreeWalker::class_definition(MyAST* node, bool isFinal,
                                                 XmlElement* definition,
                                                 const SourceRange& text) {
  match(node, CLASS_DEFINITION);
  NodeCursor children(*this, node);
  return class_definition(children, isFinal, definition, text);
}

XmlElement* ModelicaTreeWalker::class_definition(NodeCursor& children, bool isFinal,
                                                 XmlElement* definition,
                                                 const SourceRange& text) {
  ClassSpecifierResult result;
  result.content = definition;
  MyAST* encapsulated = children.optional(ENCAPSULATED);
  MyAST* partial = children.optional(PARTIAL);
  std::vector<const char*> prefixes;
  int lastWord = NULL_TREE_LOOKAHEAD;
  while (const char* prefix = classPrefixAttribute(children.nextType())) {
    prefixes.push_back(prefix);
    lastWord = children.take()->getType();
  }
  MyAST* kind = nullptr;  // null for a bare "operator"
  if (kClassKinds.contains(children.nextType())) {
    kind = children.take();
  } else if (lastWord == OPERATOR) {
    prefixes.pop_back();  // the kind itself
  } else {
    noViableAlt(children.peek());
  }
  MyAST* extends = children.optional(EXTENDS);
  MyAST* name = children.expect(IDENT);
  {
    // The header is complete before the body, so that a large class can be written
    // while its body is walked.
    XmlDocument::Lasting lasting(document, definition == streamed_);
    if (extends && children.nextType() == CLASS_MODIFICATION) {
      std::optional<ElementStack> arguments = class_modification(children.take());
      if (arguments) appendElementStack(*arguments, definition);
    }
    setTextAttribute(definition, "ident", name);
    setPositionAttributes(definition, name, text);
    if (partial) setAttribute(definition, "partial", "true");
    if (isFinal) setAttribute(definition, "final", "true");
    if (encapsulated) setAttribute(definition, "encapsulated", "true");
    if (kind) {
      setTextAttribute(definition, "restriction", kind);
    } else {
      setAttribute(definition, "restriction", "operator");
    }
    for (const char* prefix : prefixes) setAttribute(definition, prefix, "true");
    if (extends) setAttribute(definition, "extends", "true");
  }
  class_specifier(children, result);

  XmlElement* element = result.content;
  if (result.stringComment) element->appendChild(result.stringComment);
  if (result.derived) element->appendChild(result.derived);
  if (result.enumeration) element->appendChild(result.enumeration);
  return element;
}

// class_specifier: [string_comment] composition
//                | #(EQUALS derived_class)
//                | #(EQUALS enumeration)
void ModelicaTreeWalker::class_specifier(NodeCursor& children, ClassSpecifierResult& result) {
  const int type = children.nextType();
  if (type == STRING_COMMENT || isCompositionStart(type)) {
    {
      // Appended after the body: it must outlive the turns of a class streamed.
      XmlDocument::Lasting lasting(document, result.content == streamed_);
      result.stringComment = string_comment(children);
    }
    result.content = composition(children, result.content);
  } else if (type == EQUALS) {
    NodeCursor form(*this, children.take());
    if (isTypePrefixStart(form.nextType())) {
      result.derived = derived_class(form);
    } else if (form.nextType() == ENUMERATION) {
      result.enumeration = enumeration(form.take());
    } else if (form.nextType() == DER) {
      result.derived = der_class_specifier(form);
    } else {
      noViableAlt(form.peek());
    }
  } else {
    noViableAlt(children.peek());
  }
}

// composition: element_list ( public_element_list | protected_element_list
//                           | equation_clause | algorithm_clause )*
//              [#("external" external_function_call [annotation])]
//              [#(CLASS_ANNOTATION annotation)]
//
// Sections leave no element of their own: their content goes straight into the
// definition, public and protected showing only as the elements' visibility.
XmlElement* ModelicaTreeWalker::composition(NodeCursor& children, XmlElement* definition) {
  element_list(children, Visibility::Public, definition);
  for (bool more = true; more;) {
    switch (children.nextType()) {
      case PUBLIC:
        public_element_list(children.take(), definition);
        break;
      case PROTECTED:
        protected_element_list(children.take(), definition);
        break;
      case EQUATION:
      case INITIAL_EQUATION:
        equation_clause(children.take(), definition);
        break;
      case ALGORITHM:
      case INITIAL_ALGORITHM:
        algorithm_clause(children.take(), definition);
        break;
      default:
        more = false;
    }
  }

  if (MyAST* externalNode = children.optional(EXTERNAL)) {
    XmlElement* external = createElement("external");
    NodeCursor clause(*this, externalNode);
    external_function_call(clause, external, externalNode->getRange());
    if (MyAST* annotationNode = clause.optional(ANNOTATION)) {
      annotation(annotationNode, Visibility::None, external, Inside::External);
    }
    clause.finish();
    definition->appendChild(external);
  }
  if (MyAST* classAnnotation = children.optional(CLASS_ANNOTATION)) {
    annotation(classAnnotation->getFirstChild(), Visibility::None, definition, Inside::Class);
  }
  children.finish();
  return definition;
}

// element_list: ( element | annotation )*
XmlElement* ModelicaTreeWalker::element_list(NodeCursor& children, Visibility visibility,
                                             XmlElement* parent) {
  for (;;) {
    switch (children.nextType()) {
      case EXTENDS:
      case IMPORT:
      case DECLARATION:
      case DEFINITION:
        element(children.take(), visibility, parent);
        break;
      case ANNOTATION:
        annotation(children.take(), visibility, parent, Inside::Element);
        break;
      default:
        return parent;
    }
    streamChildren(parent);
  }
}

// public_element_list: #("public" element_list)
XmlElement* ModelicaTreeWalker::public_element_list(MyAST* node, XmlElement* parent) {
  match(node, PUBLIC);
  NodeCursor children(*this, node);
  return element_list(children, Visibility::Public, parent);
}

// protected_element_list: #("protected" element_list)
XmlElement* ModelicaTreeWalker::protected_element_list(MyAST* node, XmlElement* parent) {
  match(node, PROTECTED);
  NodeCursor children(*this, node);
  return element_list(children, Visibility::Protected, parent);
}

// equation_clause: #("equation" ( equation | annotation )*)
//                | #(INITIAL_EQUATION #("equation" ( equation | annotation )*))
//
// By default an initial section is written exactly like an ordinary one; Modelica 3.6
// marks each of its items initial="true".
XmlElement* ModelicaTreeWalker::equation_clause(MyAST* node, XmlElement* parent) {
  return section(node, {INITIAL_EQUATION, EQUATION, EQUATION_STATEMENT,
                        &ModelicaTreeWalker::equation, Inside::Equation},
                 parent);
}

// algorithm_clause: #("algorithm" ( algorithm | annotation )*)
//                 | #(INITIAL_ALGORITHM #("algorithm" ( algorithm | annotation )*))
XmlElement* ModelicaTreeWalker::algorithm_clause(MyAST* node, XmlElement* parent) {
  return section(node, {INITIAL_ALGORITHM, ALGORITHM, ALGORITHM_STATEMENT,
                        &ModelicaTreeWalker::algorithm, Inside::Algorithm},
                 parent);
}

XmlElement* ModelicaTreeWalker::section(MyAST* node, const SectionForm& form,
                                        XmlElement* parent) {
  MyAST* keyword = node;
  bool initial = typeOf(node) == form.initialType;
  if (initial) {
    keyword = node->getFirstChild();
    match(keyword, form.keywordType);
  } else if (typeOf(node) != form.keywordType) {
    noViableAlt(node);
  }
  NodeCursor children(*this, keyword);
  for (;;) {
    XmlElement* last = parent->getLastElementChild();
    if (MyAST* statement = children.optional(form.statementType)) {
      (this->*form.statement)(statement, parent);
    } else if (MyAST* annotationNode = children.optional(ANNOTATION)) {
      annotation(annotationNode, Visibility::None, parent, form.inside);
    } else {
      return parent;
    }
    if (initial) markInitial(parent, last);
    streamChildren(parent);
  }
}

// The class annotation that closes a class is kept back to be written last: only an item
// that the section appended is marked.
void ModelicaTreeWalker::markInitial(XmlElement* parent, const XmlElement* lastBefore) {
  XmlElement* item = parent->getLastElementChild();
  if (modelica36_ && item != lastBefore) setAttribute(item, "initial", "true");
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
XmlElement* ModelicaTreeWalker::external_function_call(NodeCursor& children,
                                                       XmlElement* external,
                                                       const SourceRange& clause) {
  MyAST* language = children.optional(STRING);
  MyAST* callNode = children.optional(EXTERNAL_FUNCTION_CALL);
  if (!callNode) return external;

  NodeCursor call(*this, callNode);
  std::optional<NodeCursor> assignment;  // #(EQUALS ...), which then holds the rest
  NodeCursor* rest = &call;
  XmlElement* result = nullptr;
  MyAST* name = nullptr;
  switch (call.nextType()) {
    case IDENT:
      name = call.take();
      break;
    case EQUALS:
      rest = &assignment.emplace(*this, call.take());
      result = component_reference(rest->take());
      name = rest->expect(IDENT);
      break;
    default:
      noViableAlt(call.peek());
  }
  XmlElement* arguments = nullptr;
  if (MyAST* list = rest->optional(EXPRESSION_LIST)) arguments = expression_list(list);
  rest->finish();

  if (language) setTextAttribute(external, "language_specification", language);
  setTextAttribute(external, "ident", name);
  setPositionAttributes(external, name, clause);
  if (result) {
    XmlElement* equal = createElement("external_equal");
    equal->appendChild(result);
    external->appendChild(equal);
  }
  if (arguments) external->appendChild(arguments);
  return external;
}

// derived_class: type_prefix name_path [array_subscripts] [class_modification] [comment]
//
//   <derived variability="parameter" type="Real">
//     <array_subscripts/> <element_modification/>... <comment/>
//   </derived>
XmlElement* ModelicaTreeWalker::derived_class(NodeCursor& children) {
  XmlElement* derived = createElement("derived");
  type_prefix(children, derived);
  std::string type = name_path(children.take());
  XmlElement* subscripts = nullptr;
  if (MyAST* node = children.optional(LBRACK)) subscripts = array_subscripts(node, false);
  std::optional<ElementStack> arguments;
  if (MyAST* node = children.optional(CLASS_MODIFICATION)) arguments = class_modification(node);
  XmlElement* description = nullptr;
  if (MyAST* node = children.optional(COMMENT)) description = comment(node);
  children.finish();

  setAttribute(derived, "type", type);
  if (subscripts) derived->appendChild(subscripts);
  if (arguments) appendElementStack(*arguments, derived);
  if (description) derived->appendChild(description);
  return derived;
}

// enumeration: #("enumeration" enumeration_literal enumeration_literal* [comment])
// Modelica 3.6 adds enumeration(:), with COLON for the literals, and enumeration().
XmlElement* ModelicaTreeWalker::enumeration(MyAST* node) {
  match(node, ENUMERATION);
  NodeCursor children(*this, node);
  ElementStack literals;
  if (MyAST* colonNode = children.optional(COLON)) {
    XmlElement* colon = createElement("colon");
    setPositionAttributes(colon, colonNode);
    literals.push(colon);
  }
  while (MyAST* literal = children.optional(ENUMERATION_LITERAL)) {
    literals.push(enumeration_literal(literal));
  }
  XmlElement* description = nullptr;
  if (MyAST* commentNode = children.optional(COMMENT)) description = comment(commentNode);
  children.finish();

  XmlElement* element = elementFromStack(literals, "enumeration");
  if (description) element->appendChild(description);
  setPositionAttributes(element, node);
  return element;
}

// enumeration_literal: #(ENUMERATION_LITERAL IDENT [comment])
XmlElement* ModelicaTreeWalker::enumeration_literal(MyAST* node) {
  match(node, ENUMERATION_LITERAL);
  NodeCursor children(*this, node);
  MyAST* name = children.expect(IDENT);
  XmlElement* description = nullptr;
  if (MyAST* commentNode = children.optional(COMMENT)) description = comment(commentNode);
  children.finish();

  XmlElement* element = createElement("enumeration_literal");
  setTextAttribute(element, "ident", name);
  setPositionAttributes(element, name, node->getRange());
  if (description) element->appendChild(description);
  return element;
}

}  // namespace quillon
