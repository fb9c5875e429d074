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
void ModelicaParser::element_list() {
  RuleTree tree(*this);
  while (sets_.elementListStart.contains(LA(1))) {
    if (LA(1) == ANNOTATION) {
      if (!annotationItem(tree)) break;
      continue;
    }
    element();
    tree.add(returnAST);
    match(SEMICOLON);
  }
  returnAST = tree.tree();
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
void ModelicaParser::element() {
  if (LA(1) == IMPORT) {
    import_clause();
    return;
  }
  if (LA(1) == EXTENDS) {
    extends_clause(true);
    if (modelica36_ && LA(1) == ANNOTATION) {
      MyAST* extends = returnAST;
      annotation();
      if (extends) extends->addChild(returnAST);
      returnAST = extends;
    }
    return;
  }
  RuleTree tree(*this);
  if (modelica36_ && LA(1) == REDECLARE) tree.append(REDECLARE);
  if (takeOptional({FINAL}, kClassOrComponentStart | TokenSet{INNER, OUTER, REPLACEABLE})) {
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
    class_definition();
  } else if (sets_.componentClauseStart.contains(LA(1))) {
    component_clause();
    component = true;
  } else {
    noViableAlt();
  }
  tree.add(returnAST);
  if (replaceable && modelica36_ && (LA(1) == EXTENDS || isWord(1, "constrainedby"))) {
    constraining_clause_36();
    tree.add(returnAST);
    comment();
    tree.add(returnAST);
  } else if (replaceable && !modelica36_ && takeOptional({EXTENDS}, {SEMICOLON})) {
    constraining_clause();
    tree.add(returnAST);
    comment();
    tree.add(returnAST);
  }
  tree.wrap(component ? DECLARATION : DEFINITION);
  returnAST = tree.tree();
}

// import_clause: "import"^ ( explicit_import_name | implicit_import_name ) comment
void ModelicaParser::import_clause() {
  RuleTree tree(*this);
  tree.root(IMPORT);
  if (LA(1) == IDENT && LA(2) == EQUALS) {
    explicit_import_name();
  } else if (modelica36_) {
    import_name_36();
  } else if ((LA(1) == STAR || LA(1) == IDENT) && kImplicitImportSecond.contains(LA(2))) {
    implicit_import_name();
  } else {
    noViableAlt();
  }
  tree.add(returnAST);
  comment();
  tree.add(returnAST);
  returnAST = tree.tree();
}

// explicit_import_name: IDENT EQUALS^ name_path
void ModelicaParser::explicit_import_name() {
  RuleTree tree(*this);
  oneIdentifier();
  tree.append(IDENT);
  tree.root(EQUALS);
  name_path();
  tree.add(returnAST);
  returnAST = tree.tree();
}

// implicit_import_name: np:name_path_star!
// #(UNQUALIFIED np) when the name ended in ".*", else #(QUALIFIED np).
void ModelicaParser::implicit_import_name() {
  RuleTree tree(*this);
  bool unqualified = name_path_star();
  tree.add(returnAST);
  tree.wrap(unqualified ? UNQUALIFIED : QUALIFIED);
  returnAST = tree.tree();
}

// name_path_star: IDENT | STAR! | i:IDENT DOT^ n:name_path_star
// Answers whether the name ended in ".*". The star leaves no node, and a DOT whose right
// side was only the star is dropped too: "A .*" gives the node A alone.
bool ModelicaParser::name_path_star() {
  NestingGuard nesting(*this);
  if (LA(1) == IDENT && kImportNameEnd.contains(LA(2))) {
    RuleTree tree(*this);
    tree.append(IDENT);
    returnAST = tree.tree();
    return false;
  }
  if (LA(1) == STAR && LA(2) != DOT) {
    match(STAR);
    returnAST = nullptr;
    return true;
  }
  if (LA(1) != IDENT || LA(2) != DOT) noViableAlt();
  MyAST* ident = nullptr;
  MyAST* dot = nullptr;
  if (!guessing()) ident = nodeFromToken();
  match(IDENT);
  if (!guessing()) dot = nodeFromToken();
  match(DOT);
  bool star = name_path_star();
  if (!guessing() && returnAST) {
    ident->setNextSibling(returnAST);
    dot->setFirstChild(ident);
    returnAST = dot;
  } else {
    returnAST = ident;
  }
  return star;
}

// extends_clause: "extends"^ type_specifier ( class_or_inheritance_modification )?
// As the old constraining clause (not `inheritance`), with a class_modification.
void ModelicaParser::extends_clause(bool inheritance) {
  RuleTree tree(*this);
  tree.root(EXTENDS);
  type_specifier();
  tree.add(returnAST);
  if (takeOptional({LPAR}, kExtendsFollow)) {
    if (inheritance) {
      class_or_inheritance_modification();
    } else {
      class_modification();
    }
    tree.add(returnAST);
  }
  returnAST = tree.tree();
}

// constraining_clause: extends_clause
void ModelicaParser::constraining_clause() {
  extends_clause(false);
}

// component_clause: type_prefix type_specifier ( array_subscripts )? component_list
// No node of its own: the prefixes, the type, its subscripts and the components follow
// one another in the caller's list.
void ModelicaParser::component_clause() {
  RuleTree tree(*this);
  type_prefix();
  tree.add(returnAST);
  type_specifier();
  tree.add(returnAST);
  if (takeOptional({LBRACK}, {IDENT})) {
    tree.add(array_subscripts());
  }
  component_list();
  tree.add(returnAST);
  returnAST = tree.tree();
}

// type_prefix: ( "flow" )? ( "discrete" | "parameter" | "constant" )? ( "input" | "output" )?
// Each part is skipped only on what may come after it, so a prefix out of order, or
// anything but a type name after the prefix, is an error here.
// Modelica 3.6 has "stream" in the place of "flow": the word followed by a prefix or
// by a type name and a component name.
void ModelicaParser::type_prefix() {
  RuleTree tree(*this);
  if (modelica36_ && isWord(1, "stream") &&
      (TokenSet{CONSTANT, DISCRETE, INPUT, OUTPUT, PARAMETER, DOT}.contains(LA(2)) ||
       (LA(2) == IDENT && (LA(3) == IDENT || LA(3) == DOT)))) {
    tree.appendAs(IDENT, STREAM);
  } else if (takeOptional({FLOW}, {CONSTANT, DISCRETE, INPUT, OUTPUT, PARAMETER, IDENT})) {
    tree.append(FLOW);
  }
  if (takeOptional({DISCRETE, PARAMETER, CONSTANT}, {INPUT, OUTPUT, IDENT})) {
    tree.append(LA(1));
  }
  if (takeOptional({INPUT, OUTPUT}, {IDENT})) tree.append(LA(1));
  returnAST = tree.tree();
}

// type_specifier: name_path
// Modelica 3.6: [ "." ] name, a global name.
void ModelicaParser::type_specifier() {
  if (modelica36_) {
    dotted_name(true);
    return;
  }
  name_path();
}

// component_list: component_declaration ( COMMA! component_declaration )*
void ModelicaParser::component_list() {
  RuleTree tree(*this);
  component_declaration();
  tree.add(returnAST);
  while (LA(1) == COMMA) {
    match(COMMA);
    component_declaration();
    tree.add(returnAST);
  }
  returnAST = tree.tree();
}

// component_declaration: declaration comment
// The COMMENT is the sibling after the component's node.
// Modelica 3.6 adds the condition: declaration ( condition_attribute )? comment.
void ModelicaParser::component_declaration() {
  RuleTree tree(*this);
  declaration();
  tree.add(returnAST);
  if (modelica36_ && LA(1) == IF) {
    condition_attribute();
    tree.add(returnAST);
  }
  comment();
  tree.add(returnAST);
  returnAST = tree.tree();
}

// declaration: IDENT^ ( array_subscripts )? ( modification )?
void ModelicaParser::declaration() {
  RuleTree tree(*this);
  oneIdentifier();
  tree.root(IDENT);
  if (takeOptional({LBRACK}, kDeclarationFollow | TokenSet{LPAR, EQUALS, ASSIGN})) {
    tree.add(array_subscripts());
  }
  if (takeOptional({LPAR, EQUALS, ASSIGN}, kDeclarationFollow)) {
    modification();
    tree.add(returnAST);
  }
  returnAST = tree.tree();
}

}  // namespace quillon
