// File level and class definitions: the stored definition, the within clause, dotted
// names, class headers, the three class specifiers, composition and external clauses.
#include <utility>

#include "ModelicaParser.hpp"
#include "class_items.hpp"
#include "rule_tree.hpp"

namespace quillon {

namespace {

// Tokens that begin a long class specifier (a string comment, then the composition).
constexpr TokenSet kLongSpecifierStart =
    kClassDefinitionStart | kComponentClauseStart |
    TokenSet{ALGORITHM, ANNOTATION, END,    EQUATION, EXTENDS,   EXTERNAL, FINAL,  IMPORT,
             INITIAL,   INNER,      OUTER,  PROTECTED, PUBLIC,   REPLACEABLE, STRING};
// Second tokens of a short class specifier after "=".
constexpr TokenSet kShortSpecifierSecond{CONSTANT, DISCRETE, FLOW, INPUT, OUTPUT, PARAMETER, IDENT};
// Tokens that may follow the type of a short class specifier once its subscripts and
// modification are done: its comment, or what follows the class definition.
constexpr TokenSet kShortSpecifierEnd{ANNOTATION, STRING, SEMICOLON, RPAR, COMMA, EXTENDS};
// Second tokens after which a lone identifier ends a dotted name.
constexpr TokenSet kNameEnd{ANNOTATION, EXTENDS, LPAR,      RPAR,  LBRACK,
                            COMMA,      SEMICOLON, IDENT, STRING};

}  // namespace

// stored_definition: ( within_clause ";"! )? ( ( "final" )? class_definition ";"! )* EOF!
void ModelicaParser::stored_definition() {
  RuleTree tree(*this);
  tree.add(stored_definition_within());
  while (MyAST* definition = stored_definition_next()) tree.add(definition);
  tree.wrap(STORED_DEFINITION);
  storedDefinition_ = tree.tree();
}

// ( within_clause ";"! )?
MyAST* ModelicaParser::stored_definition_within() {
  if (!takeOptional(WITHIN, kClassDefinitionStart | TokenSet{EOF_, FINAL})) return nullptr;
  MyAST* within = within_clause();
  match(SEMICOLON);
  return within;
}

// One iteration of ( ( "final" )? class_definition ";"! )*, or EOF! after the last.
MyAST* ModelicaParser::stored_definition_next(ClassItems* items) {
  if (LA(1) != FINAL && !classDefinitionAhead()) {
    match(EOF_);
    return nullptr;
  }
  RuleTree tree(*this);
  if (LA(1) == FINAL) {
    tree.append(FINAL);
    if (items) items->markFinal();
  }
  classItems_ = items;
  tree.add(class_definition());
  match(SEMICOLON);
  return tree.tree();
}

// within_clause: "within"^ ( name_path )?
MyAST* ModelicaParser::within_clause() {
  RuleTree tree(*this);
  tree.root(WITHIN);
  if (takeOptional(IDENT, {SEMICOLON})) {
    tree.add(name_path());
  }
  return tree.tree();
}

// name_path: IDENT | IDENT DOT^ name_path
// A name whose parts arrive as separate tokens nests to the right: #(DOT A #(DOT B C)).
// In Modelica 3.6 a name has no leading dot; a type specifier may have one.
MyAST* ModelicaParser::name_path() {
  if (modelica36_) {
    return dotted_name(false);
  }
  NestingGuard nesting(*this);
  RuleTree tree(*this);
  if (LA(1) == IDENT && kNameEnd.contains(LA(2))) {
    tree.append(IDENT);
  } else if (LA(1) == IDENT && LA(2) == DOT) {
    tree.append(IDENT);
    tree.root(DOT);
    tree.add(name_path());
  } else {
    noViableAlt();
  }
  return tree.tree();
}

// class_definition: ( "encapsulated" )? ( "partial" )? class_type IDENT class_specifier
// Modelica 3.6 adds the words of class_prefix_words before the class kind, and the
// class extends form: class_type "extends" IDENT ( class_modification )? class_specifier.
// The children before the specifier go to the class's items, if it has them, once the
// identifier is read: the header is whole before the body is parsed.
MyAST* ModelicaParser::class_definition() {
  ClassItems* items = std::exchange(classItems_, nullptr);
  NestingGuard nesting(*this);
  RuleTree tree(*this);
  if (takeOptional(ENCAPSULATED, kClassKinds | TokenSet{PARTIAL})) tree.append(ENCAPSULATED);
  if (takeOptional(PARTIAL, kClassKinds)) tree.append(PARTIAL);
  if (!(modelica36_ && class_prefix_words(tree))) {
    tree.add(class_type());
  }
  bool classExtends = modelica36_ && LA(1) == EXTENDS;
  if (classExtends) tree.append(EXTENDS);
  oneIdentifier();
  Token name = LT(1);
  tree.append(IDENT);
  if (classExtends && LA(1) == LPAR) {
    tree.add(class_modification());
  }
  publish(items, tree.first());
  tree.add(class_specifier(name, items));
  tree.wrap(CLASS_DEFINITION);
  return tree.tree();
}

// class_type: "class" | "model" | "record" | "block" | "connector" | "type" | "package"
//           | "function"
MyAST* ModelicaParser::class_type() {
  RuleTree tree(*this);
  if (!kClassKinds.contains(LA(1))) noViableAlt();
  tree.append(LA(1));
  return tree.tree();
}

// class_specifier: string_comment composition "end"! IDENT!
//                | EQUALS^ base_prefix type_specifier ( array_subscripts )?
//                  ( class_modification )? comment
//                | EQUALS^ enumeration
// The name after "end" is compared with the class's `name` only in Modelica 3.6, where
// anything but "=" also begins the long form, which reports what it expects, and
// "= der(" the der class specifier.
MyAST* ModelicaParser::class_specifier(const Token& name, ClassItems* items) {
  RuleTree tree(*this);
  if (modelica36_ && LA(1) == EQUALS && isWord(2, "der") && LT(3).type == LPAR) {
    MyAST* specifier = der_class_specifier();
    publish(items, specifier);
    return specifier;
  }
  if (kLongSpecifierStart.contains(LA(1)) || (modelica36_ && LA(1) != EQUALS)) {
    MyAST* comment = string_comment();
    publish(items, comment);
    tree.add(comment);
    tree.add(composition(items));
    match(END);
    if (modelica36_) endName(name);
    match(IDENT);
    return tree.tree();
  }
  if (LA(1) == EQUALS && LA(2) != ENUMERATION &&
      (modelica36_ || kShortSpecifierSecond.contains(LA(2)))) {
    tree.root(EQUALS);
    tree.add(base_prefix());
    tree.add(type_specifier());
    if (takeOptional(LBRACK, kShortSpecifierEnd | TokenSet{LPAR})) {
      tree.add(array_subscripts());
    }
    if (takeOptional(LPAR, kShortSpecifierEnd)) {
      tree.add(class_modification());
    }
    tree.add(comment());
  } else if (LA(1) == EQUALS && LA(2) == ENUMERATION) {
    tree.root(EQUALS);
    tree.add(enumeration());
  } else {
    noViableAlt();
  }
  publish(items, tree.tree());
  return tree.tree();
}

// base_prefix: type_prefix
MyAST* ModelicaParser::base_prefix() {
  return type_prefix();
}

// enumeration: "enumeration"^ LPAR! enum_list RPAR! comment
// Modelica 3.6 also has "enumeration(:)" and "enumeration()".
MyAST* ModelicaParser::enumeration() {
  RuleTree tree(*this);
  tree.root(ENUMERATION);
  match(LPAR);
  if (modelica36_ && LA(1) == COLON) {
    tree.append(COLON);
  } else if (!(modelica36_ && LA(1) == RPAR)) {
    tree.add(enum_list());
  }
  match(RPAR);
  tree.add(comment());
  return tree.tree();
}

// enum_list: enumeration_literal ( COMMA! enumeration_literal )*
MyAST* ModelicaParser::enum_list() {
  RuleTree tree(*this);
  tree.add(enumeration_literal());
  while (LA(1) == COMMA) {
    match(COMMA);
    tree.add(enumeration_literal());
  }
  return tree.tree();
}

// enumeration_literal: IDENT comment
MyAST* ModelicaParser::enumeration_literal() {
  RuleTree tree(*this);
  oneIdentifier();
  tree.append(IDENT);
  tree.add(comment());
  tree.wrap(ENUMERATION_LITERAL);
  return tree.tree();
}

// composition: element_list ( public_element_list | protected_element_list
//              | equation_clause | algorithm_clause | initial_equation_clause
//              | initial_algorithm_clause )* ( external_clause )?
// In Modelica 3.6 the class's own annotation follows, wrapped in CLASS_ANNOTATION.
MyAST* ModelicaParser::composition(ClassItems* items) {
  RuleTree tree(*this);
  tree.add(element_list(items));
  MyAST* section = nullptr;
  while (composition_section(section)) {
    publish(items, section);
    tree.add(section);
  }
  if (takeOptional(EXTERNAL, {END})) {
    MyAST* external = external_clause();
    publish(items, external);
    tree.add(external);
  }
  MyAST* classAnnotation = takeClassAnnotation();
  publish(items, classAnnotation);
  tree.add(classAnnotation);
  return tree.tree();
}

// One of the sections after the first element list, if one follows: its tree goes to
// `section` (null in a trial parse).
bool ModelicaParser::composition_section(MyAST*& section) {
  switch (LA(1)) {
    case PUBLIC:
      section = public_element_list();
      return true;
    case PROTECTED:
      section = protected_element_list();
      return true;
    case EQUATION:
      section = equation_clause();
      return true;
    case ALGORITHM:
      section = algorithm_clause();
      return true;
    default:
      if (LA(1) == INITIAL && LA(2) == EQUATION) {
        section = initial_equation_clause();
        return true;
      }
      if (LA(1) == INITIAL && LA(2) == ALGORITHM) {
        section = initial_algorithm_clause();
        return true;
      }
      return false;
  }
}

// public_element_list: "public"^ element_list
MyAST* ModelicaParser::public_element_list() {
  RuleTree tree(*this);
  tree.root(PUBLIC);
  tree.add(element_list());
  return tree.tree();
}

// protected_element_list: "protected"^ element_list
MyAST* ModelicaParser::protected_element_list() {
  RuleTree tree(*this);
  tree.root(PROTECTED);
  tree.add(element_list());
  return tree.tree();
}

// external_clause: "external"^ ( language_specification )? ( external_function_call )?
//                  ( ";"! )? ( annotation ";"! )?
// In Modelica 3.6 an annotation after the ";" is the class's; one before it is the
// clause's own, which the class's may follow.
MyAST* ModelicaParser::external_clause() {
  RuleTree tree(*this);
  tree.root(EXTERNAL);
  if (modelica36_) {
    return external_clause_36(tree);
  }
  if (takeOptional(STRING, {ANNOTATION, END, SEMICOLON, IDENT})) {
    tree.add(language_specification());
  }
  if (takeOptional(IDENT, {ANNOTATION, END, SEMICOLON})) {
    tree.add(external_function_call());
  }
  if (takeOptional(SEMICOLON, {ANNOTATION, END})) match(SEMICOLON);
  if (takeOptional(ANNOTATION, {END})) {
    tree.add(annotation());
    match(SEMICOLON);
  }
  return tree.tree();
}

// The clause's text ends before its ";", as an element's does.
MyAST* ModelicaParser::external_clause_36(RuleTree& tree) {
  if (LA(1) == STRING) {
    tree.add(language_specification());
  }
  if (LA(1) == IDENT) {
    tree.add(external_function_call());
  }
  const bool annotated = LA(1) == ANNOTATION;
  if (annotated) {
    tree.add(annotation());
  }
  MyAST* clause = tree.tree();
  const bool ended = annotated || LA(1) == SEMICOLON;
  if (ended) match(SEMICOLON);
  if (ended && LA(1) == ANNOTATION) {
    classAnnotation_ = annotation();
    match(SEMICOLON);
  }
  return clause;
}

// language_specification: STRING
MyAST* ModelicaParser::language_specification() {
  RuleTree tree(*this);
  tree.append(STRING);
  return tree.tree();
}

// external_function_call: ( component_reference EQUALS^ )? IDENT LPAR! ( expression_list )? RPAR!
MyAST* ModelicaParser::external_function_call() {
  RuleTree tree(*this);
  if (LA(1) == IDENT && (LA(2) == LBRACK || LA(2) == EQUALS || LA(2) == DOT)) {
    tree.add(component_reference());
    tree.root(EQUALS);
  } else if (!(LA(1) == IDENT && LA(2) == LPAR)) {
    noViableAlt();
  }
  oneIdentifier();
  tree.append(IDENT);
  match(LPAR);
  if (takeOptional(sets_.expressionStart, {RPAR})) {
    tree.add(expression_list());
  }
  match(RPAR);
  tree.wrap(EXTERNAL_FUNCTION_CALL);
  return tree.tree();
}

}  // namespace quillon
