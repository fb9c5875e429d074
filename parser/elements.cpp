// Elements of a class body: the element list, imports, extends and constraining
// clauses, component clauses with their type prefixes and declarations, and nested
// class definitions with their prefixes.
#include "ModelicaParser.hpp"
#include "rule_tree.hpp"

namespace quillon {

namespace {

// Tokens that begin a class definition or a component clause: what may stand after the
// prefixes of an element (or of a redeclaration) once "replaceable" is done.
constexpr TokenSet kClassOrComponentStart = kClassDefinitionStart | kComponentClauseStart;
// Second tokens of an import that names a package or a class, with or without ".*".
constexpr TokenSet kImplicitImportSecond{ANNOTATION, DOT, SEMICOLON, STRING};
// Second tokens after which a lone identifier ends an import name: its comment or ";".
constexpr TokenSet kImportNameEnd{ANNOTATION, SEMICOLON, STRING};
// What may follow the base class of an extends or constraining clause when no
// modification is written: the comment of a replaceable element, the end of the element,
// or the end of a redeclaration argument.
constexpr TokenSet kExtendsFollow{ANNOTATION, RPAR, COMMA, SEMICOLON, STRING};
// What may follow the subscripts or the modification of a declared component.
constexpr TokenSet kDeclarationFollow{ANNOTATION, EXTENDS, RPAR, COMMA, SEMICOLON, STRING};

}  // namespace

// element_list: ( ( element | annotation ) ";"! )*
// The list has no node of its own; its trees go to the caller in source order.
MyAST* ModelicaParser::element_list(ClassItems* items) {
  RuleTree tree(*this);
  while (sets_.elementListStart.contains(LA(1))) {
    if (LA(1) == ANNOTATION) {
      if (!annotationItem(tree)) break;
      publish(items, tree.last());
      continue;
    }
    MyAST* item = element();
    match(SEMICOLON);
    publish(items, item);
    tree.add(item);
  }
  return tree.tree();
}

// element: import_clause
//        | extends_clause
//        | ( "final" )? ( "inner" | "outer" )?
//          ( class_definition | component_clause
//          | "replaceable" ( class_definition | component_clause )
//            ( constraining_clause comment )? )
// The last form is wrapped in DECLARATION when it declares components, else in
// DEFINITION; imports and extends clauses stay unwrapped.
// Modelica 3.6 adds "redeclare" before "final", "inner outer", the words of its class
// prefixes, "constrainedby", and an annotation after an extends clause, its last child.
MyAST* ModelicaParser::element() {
  if (LA(1) == IMPORT) {
    return import_clause();
  }
  if (LA(1) == EXTENDS) {
    MyAST* extends = extends_clause(true);
    if (modelica36_ && LA(1) == ANNOTATION) {
      MyAST* annotationTree = annotation();
      if (extends) {
        extends->addChild(annotationTree);
        extends->widen(annotationTree->getRange());
      }
    }
    return extends;
  }
  RuleTree tree(*this);
  if (modelica36_ && LA(1) == REDECLARE) tree.append(REDECLARE);
  if (takeOptional(FINAL, kClassOrComponentStart | TokenSet{INNER, OUTER, REPLACEABLE})) {
    tree.append(FINAL);
  }
  if (takeOptional({INNER, OUTER}, kClassOrComponentStart | TokenSet{REPLACEABLE})) {
    bool inner = LA(1) == INNER;
    tree.append(LA(1));
    if (modelica36_ && inner && LA(1) == OUTER) tree.append(OUTER);
  }
  bool replaceable = false;
  if (LA(1) == REPLACEABLE) {
    tree.append(REPLACEABLE);
    replaceable = true;
  }
  bool component = false;
  if (classDefinitionAhead()) {
    tree.add(class_definition());
  } else if (sets_.componentClauseStart.contains(LA(1))) {
    tree.add(component_clause());
    component = true;
  } else {
    noViableAlt();
  }
  if (replaceable && modelica36_ && (LA(1) == EXTENDS || isWord(1, "constrainedby"))) {
    tree.add(constraining_clause_36());
    tree.add(comment());
  } else if (replaceable && !modelica36_ && takeOptional(EXTENDS, {SEMICOLON})) {
    tree.add(constraining_clause());
    tree.add(comment());
  }
  tree.wrap(component ? DECLARATION : DEFINITION);
  return tree.tree();
}

// import_clause: "import"^ ( explicit_import_name | implicit_import_name ) comment
MyAST* ModelicaParser::import_clause() {
  RuleTree tree(*this);
  tree.root(IMPORT);
  if (LA(1) == IDENT && LA(2) == EQUALS) {
    tree.add(explicit_import_name());
  } else if (modelica36_) {
    tree.add(import_name_36());
  } else if ((LA(1) == STAR || LA(1) == IDENT) && kImplicitImportSecond.contains(LA(2))) {
    tree.add(implicit_import_name());
  } else {
    noViableAlt();
  }
  tree.add(comment());
  return tree.tree();
}

// explicit_import_name: IDENT EQUALS^ name_path
MyAST* ModelicaParser::explicit_import_name() {
  RuleTree tree(*this);
  oneIdentifier();
  tree.append(IDENT);
  tree.root(EQUALS);
  tree.add(name_path());
  return tree.tree();
}

// implicit_import_name: np:name_path_star!
// #(UNQUALIFIED np) when the name ended in ".*", else #(QUALIFIED np).
MyAST* ModelicaParser::implicit_import_name() {
  RuleTree tree(*this);
  bool unqualified = false;
  tree.add(name_path_star(unqualified));
  tree.wrap(unqualified ? UNQUALIFIED : QUALIFIED);
  return tree.tree();
}

// name_path_star: IDENT | STAR! | i:IDENT DOT^ n:name_path_star
// Sets `starred` to whether the name ended in ".*". The star leaves no node, and a DOT
// whose right side was only the star is dropped too: "A .*" gives the node A alone.
MyAST* ModelicaParser::name_path_star(bool& starred) {
  NestingGuard nesting(*this);
  if (LA(1) == IDENT && kImportNameEnd.contains(LA(2))) {
    RuleTree tree(*this);
    tree.append(IDENT);
    starred = false;
    return tree.tree();
  }
  if (LA(1) == STAR && LA(2) != DOT) {
    match(STAR);
    starred = true;
    return nullptr;
  }
  if (LA(1) != IDENT || LA(2) != DOT) noViableAlt();
  MyAST* ident = nullptr;
  MyAST* dot = nullptr;
  if (!guessing()) ident = nodeFromToken();
  match(IDENT);
  if (!guessing()) dot = nodeFromToken();
  match(DOT);
  MyAST* rest = name_path_star(starred);
  if (guessing() || !rest) return ident;
  ident->setNextSibling(rest);
  dot->setFirstChild(ident);
  return dot;
}

// extends_clause: "extends"^ type_specifier ( class_or_inheritance_modification )?
// As the old constraining clause (not `inheritance`), with a class_modification.
MyAST* ModelicaParser::extends_clause(bool inheritance) {
  RuleTree tree(*this);
  tree.root(EXTENDS);
  tree.add(type_specifier());
  if (takeOptional(LPAR, kExtendsFollow)) {
    tree.add(inheritance ? class_or_inheritance_modification() : class_modification());
  }
  return tree.tree();
}

// constraining_clause: extends_clause
MyAST* ModelicaParser::constraining_clause() {
  return extends_clause(false);
}

// component_clause: type_prefix type_specifier ( array_subscripts )? component_list
// No node of its own: the prefixes, the type, its subscripts and the components follow
// one another in the caller's list.
MyAST* ModelicaParser::component_clause() {
  RuleTree tree(*this);
  tree.add(type_prefix());
  tree.add(type_specifier());
  if (takeOptional(LBRACK, {IDENT})) {
    tree.add(array_subscripts());
  }
  tree.add(component_list());
  return tree.tree();
}

// type_prefix: ( "flow" )? ( "discrete" | "parameter" | "constant" )? ( "input" | "output" )?
// Each part is skipped only on what may come after it, so a prefix out of order, or
// anything but a type name after the prefix, is an error here.
// Modelica 3.6 has "stream" in the place of "flow": the word followed by a prefix or
// by a type name and a component name.
MyAST* ModelicaParser::type_prefix() {
  RuleTree tree(*this);
  if (modelica36_ && isWord(1, "stream") &&
      (TokenSet{CONSTANT, DISCRETE, INPUT, OUTPUT, PARAMETER, DOT}.contains(LA(2)) ||
       (LA(2) == IDENT && (LA(3) == IDENT || LA(3) == DOT)))) {
    tree.appendAs(IDENT, STREAM);
  } else if (takeOptional(FLOW, {CONSTANT, DISCRETE, INPUT, OUTPUT, PARAMETER, IDENT})) {
    tree.append(FLOW);
  }
  if (takeOptional({DISCRETE, PARAMETER, CONSTANT}, {INPUT, OUTPUT, IDENT})) {
    tree.append(LA(1));
  }
  if (takeOptional({INPUT, OUTPUT}, {IDENT})) tree.append(LA(1));
  return tree.tree();
}

// type_specifier: name_path
// Modelica 3.6: [ "." ] name, a global name.
MyAST* ModelicaParser::type_specifier() {
  if (modelica36_) {
    return dotted_name(true);
  }
  return name_path();
}

// component_list: component_declaration ( COMMA! component_declaration )*
MyAST* ModelicaParser::component_list() {
  RuleTree tree(*this);
  tree.add(component_declaration());
  while (LA(1) == COMMA) {
    match(COMMA);
    tree.add(component_declaration());
  }
  return tree.tree();
}

// component_declaration: declaration comment
// The COMMENT is the sibling after the component's node.
// Modelica 3.6 adds the condition: declaration ( condition_attribute )? comment.
MyAST* ModelicaParser::component_declaration() {
  RuleTree tree(*this);
  tree.add(declaration());
  if (modelica36_ && LA(1) == IF) {
    tree.add(condition_attribute());
  }
  tree.add(comment());
  return tree.tree();
}

// declaration: IDENT^ ( array_subscripts )? ( modification )?
MyAST* ModelicaParser::declaration() {
  RuleTree tree(*this);
  oneIdentifier();
  tree.root(IDENT);
  if (takeOptional(LBRACK, kDeclarationFollow | TokenSet{LPAR, EQUALS, ASSIGN})) {
    tree.add(array_subscripts());
  }
  if (takeOptional({LPAR, EQUALS, ASSIGN}, kDeclarationFollow)) {
    tree.add(modification());
  }
  return tree.tree();
}

}  // namespace quillon
