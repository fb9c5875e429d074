// Modifications, comments and annotations: value bindings and class modifications,
// element modifications and redeclarations, string comments and annotations.
#include "ModelicaParser.hpp"
#include "rule_tree.hpp"

namespace quillon {

namespace {

// What may follow a modification: the comment of a declaration, a constraining clause,
// or the end of the declaration or of the argument it stands in.
constexpr TokenSet kModificationFollow{ANNOTATION, EXTENDS, RPAR, COMMA, SEMICOLON, STRING};
// Tokens that begin what a redeclaration declares, after its "each" and "final".
constexpr TokenSet kRedeclaredStart =
    kClassDefinitionStart | kComponentClauseStart | TokenSet{REPLACEABLE};
// What may follow a string comment when no string is written: the rest of a comment,
// the start of a class body, or the end of the construct that carries the comment.
constexpr TokenSet kStringCommentFollow =
    kClassDefinitionStart | kComponentClauseStart |
    TokenSet{ALGORITHM, ANNOTATION, END,        EQUATION, EXTENDS,   EXTERNAL,
             FINAL,     IMPORT,     INITIAL,    INNER,    OUTER,     PROTECTED,
             PUBLIC,    REPLACEABLE, RPAR,      COMMA,    SEMICOLON};

}  // namespace

// modification: class_modification ( EQUALS! expression )?
//             | EQUALS^ expression
//             | ASSIGN^ expression
// After a class modification the value is a plain sibling, with no EQUALS node.
void ModelicaParser::modification() {
  RuleTree tree(*this);
  if (LA(1) == LPAR) {
    class_modification();
    tree.add(returnAST);
    if (takeOptional({EQUALS}, kModificationFollow)) {
      match(EQUALS);
      modification_expression();
      tree.add(returnAST);
    }
  } else if (LA(1) == EQUALS || LA(1) == ASSIGN) {
    tree.root(LA(1));
    modification_expression();
    tree.add(returnAST);
  } else {
    noViableAlt();
  }
  returnAST = tree.tree();
}

// class_modification: LPAR! ( argument_list )? RPAR!
void ModelicaParser::class_modification() { parenthesized_arguments(false); }

// class_or_inheritance_modification: LPAR! ( argument_list )? RPAR!
// where an argument may be an inheritance_modification
void ModelicaParser::class_or_inheritance_modification() { parenthesized_arguments(true); }

// Always a CLASS_MODIFICATION node, childless for "()". Modifications nest through here
// without passing through an expression, so this is where their nesting is counted.
void ModelicaParser::parenthesized_arguments(bool inheritance) {
  NestingGuard nesting(*this);
  RuleTree tree(*this);
  match(LPAR);
  if (takeOptional(sets_.argumentStart, {RPAR})) {
    argument_list(inheritance);
    tree.add(returnAST);
  }
  match(RPAR);
  tree.wrap(CLASS_MODIFICATION);
  returnAST = tree.tree();
}

// argument_list: argument ( COMMA! argument )*
void ModelicaParser::argument_list(bool inheritance) {
  RuleTree tree(*this);
  argument(inheritance);
  tree.add(returnAST);
  while (LA(1) == COMMA) {
    match(COMMA);
    argument(inheritance);
    tree.add(returnAST);
  }
  tree.wrap(ARGUMENT_LIST);
  returnAST = tree.tree();
}

// argument: em:element_modification! | er:element_redeclaration!
// #(ELEMENT_MODIFICATION em...) or #(ELEMENT_REDECLARATION er).
void ModelicaParser::argument(bool inheritance) {
  if (modelica36_) {
    argument_36(inheritance);
    return;
  }
  RuleTree tree(*this);
  int wrapper = INVALID_TYPE;
  if (LA(1) == EACH || LA(1) == FINAL || LA(1) == IDENT) {
    element_modification();
    wrapper = ELEMENT_MODIFICATION;
  } else if (LA(1) == REDECLARE) {
    element_redeclaration();
    wrapper = ELEMENT_REDECLARATION;
  } else {
    noViableAlt();
  }
  tree.add(returnAST);
  tree.wrap(wrapper);
  returnAST = tree.tree();
}

// element_modification: ( "each" )? ( "final" )? component_reference modification
//                       string_comment
// The modification is required: a bare name as an argument is an error. Modelica 3.6
// makes it optional, and the name is no global name.
void ModelicaParser::element_modification() {
  RuleTree tree(*this);
  if (takeOptional({EACH}, {FINAL, IDENT})) tree.append(EACH);
  if (takeOptional({FINAL}, {IDENT})) tree.append(FINAL);
  tree.add(modelica36_ ? component_reference_parts(false) : component_reference());
  if (!modelica36_ || LA(1) == LPAR || LA(1) == EQUALS || LA(1) == ASSIGN) {
    modification();
    tree.add(returnAST);
  }
  string_comment();
  tree.add(returnAST);
  returnAST = tree.tree();
}

// element_redeclaration: "redeclare"^ ( "each" )? ( "final" )?
//                        ( class_definition | component_clause1
//                        | "replaceable" ( class_definition | component_clause1 )
//                          ( constraining_clause )? )
// "inner" and "outer" have no place here, and no comment follows the constraining clause.
void ModelicaParser::element_redeclaration() {
  RuleTree tree(*this);
  tree.root(REDECLARE);
  if (takeOptional({EACH}, kRedeclaredStart | TokenSet{FINAL})) tree.append(EACH);
  if (takeOptional({FINAL}, kRedeclaredStart)) tree.append(FINAL);
  bool replaceable = false;
  if (LA(1) == REPLACEABLE) {
    tree.append(REPLACEABLE);
    replaceable = true;
  }
  if (classDefinitionAhead()) {
    class_definition();
  } else if (sets_.componentClauseStart.contains(LA(1))) {
    component_clause1();
  } else {
    noViableAlt();
  }
  tree.add(returnAST);
  if (replaceable && modelica36_ && (LA(1) == EXTENDS || isWord(1, "constrainedby"))) {
    constraining_clause_36();
    tree.add(returnAST);
  } else if (replaceable && !modelica36_ && takeOptional({EXTENDS}, {RPAR, COMMA})) {
    constraining_clause();
    tree.add(returnAST);
  }
  returnAST = tree.tree();
}

// component_clause1: type_prefix type_specifier component_declaration
// One component, and no subscripts on the type.
void ModelicaParser::component_clause1() {
  RuleTree tree(*this);
  type_prefix();
  tree.add(returnAST);
  type_specifier();
  tree.add(returnAST);
  component_declaration();
  tree.add(returnAST);
  returnAST = tree.tree();
}

// comment: string_comment ( annotation )?
// Always a COMMENT node, childless when nothing was written.
void ModelicaParser::comment() {
  RuleTree tree(*this);
  string_comment();
  tree.add(returnAST);
  if (takeOptional({ANNOTATION}, {EXTENDS, RPAR, COMMA, SEMICOLON})) {
    annotation();
    tree.add(returnAST);
  }
  tree.wrap(COMMENT);
  returnAST = tree.tree();
}

// string_comment: ( STRING ( PLUS^ STRING )* )?
// #(STRING_COMMENT s), or #(STRING_COMMENT #(PLUS #(PLUS s1 s2) s3)) for several
// strings; no tree at all when no string is written. Each "+" nests the tree one level
// deeper, so the strings count toward the nesting limit.
void ModelicaParser::string_comment() {
  NestingGuard chain(*this, 0);
  RuleTree tree(*this);
  if (takeOptional({STRING}, kStringCommentFollow)) {
    tree.append(STRING);
    while (LA(1) == PLUS) {
      chain.deepen();
      tree.root(PLUS);
      tree.append(STRING);
    }
    tree.wrap(STRING_COMMENT);
  }
  returnAST = tree.tree();
}

// annotation: "annotation"^ class_modification
void ModelicaParser::annotation() {
  RuleTree tree(*this);
  tree.root(ANNOTATION);
  class_modification();
  tree.add(returnAST);
  returnAST = tree.tree();
}

}  // namespace quillon
