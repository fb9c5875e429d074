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
MyAST* ModelicaParser::modification() {
  RuleTree tree(*this);
  if (LA(1) == LPAR) {
    tree.add(class_modification());
    if (takeOptional(EQUALS, kModificationFollow)) {
      match(EQUALS);
      tree.add(modification_expression());
    }
  } else if (LA(1) == EQUALS || LA(1) == ASSIGN) {
    tree.root(LA(1));
    tree.add(modification_expression());
  } else {
    noViableAlt();
  }
  return tree.tree();
}

// class_modification: LPAR! ( argument_list )? RPAR!
MyAST* ModelicaParser::class_modification() { return parenthesized_arguments(false); }

// class_or_inheritance_modification: LPAR! ( argument_list )? RPAR!
// where an argument may be an inheritance_modification
MyAST* ModelicaParser::class_or_inheritance_modification() {
  return parenthesized_arguments(true);
}

// Always a CLASS_MODIFICATION node, childless for "()". Modifications nest through here
// without passing through an expression, so this is where their nesting is counted.
MyAST* ModelicaParser::parenthesized_arguments(bool inheritance) {
  NestingGuard nesting(*this);
  RuleTree tree(*this);
  match(LPAR);
  if (takeOptional(sets_.argumentStart, {RPAR})) {
    tree.add(argument_list(inheritance));
  }
  match(RPAR);
  tree.wrap(CLASS_MODIFICATION);
  return tree.tree();
}

// argument_list: argument ( COMMA! argument )*
MyAST* ModelicaParser::argument_list(bool inheritance) {
  RuleTree tree(*this);
  tree.add(argument(inheritance));
  while (LA(1) == COMMA) {
    match(COMMA);
    tree.add(argument(inheritance));
  }
  tree.wrap(ARGUMENT_LIST);
  return tree.tree();
}

// argument: em:element_modification! | er:element_redeclaration!
// #(ELEMENT_MODIFICATION em...) or #(ELEMENT_REDECLARATION er).
MyAST* ModelicaParser::argument(bool inheritance) {
  if (modelica36_) {
    return argument_36(inheritance);
  }
  RuleTree tree(*this);
  if (LA(1) == EACH || LA(1) == FINAL || LA(1) == IDENT) {
    tree.add(element_modification());
    tree.wrap(ELEMENT_MODIFICATION);
  } else if (LA(1) == REDECLARE) {
    tree.add(element_redeclaration());
    tree.wrap(ELEMENT_REDECLARATION);
  } else {
    noViableAlt();
  }
  return tree.tree();
}

// element_modification: ( "each" )? ( "final" )? component_reference modification
//                       string_comment
// The modification is required: a bare name as an argument is an error. Modelica 3.6
// makes it optional, and the name is no global name.
MyAST* ModelicaParser::element_modification() {
  RuleTree tree(*this);
  if (takeOptional(EACH, {FINAL, IDENT})) tree.append(EACH);
  if (takeOptional(FINAL, {IDENT})) tree.append(FINAL);
  tree.add(modelica36_ ? component_reference_parts(false) : component_reference());
  if (!modelica36_ || LA(1) == LPAR || LA(1) == EQUALS || LA(1) == ASSIGN) {
    tree.add(modification());
  }
  tree.add(string_comment());
  return tree.tree();
}

// element_redeclaration: "redeclare"^ ( "each" )? ( "final" )?
//                        ( class_definition | component_clause1
//                        | "replaceable" ( class_definition | component_clause1 )
//                          ( constraining_clause )? )
// "inner" and "outer" have no place here, and no comment follows the constraining clause.
MyAST* ModelicaParser::element_redeclaration() {
  RuleTree tree(*this);
  tree.root(REDECLARE);
  if (takeOptional(EACH, kRedeclaredStart | TokenSet{FINAL})) tree.append(EACH);
  if (takeOptional(FINAL, kRedeclaredStart)) tree.append(FINAL);
  bool replaceable = false;
  if (LA(1) == REPLACEABLE) {
    tree.append(REPLACEABLE);
    replaceable = true;
  }
  if (classDefinitionAhead()) {
    tree.add(class_definition());
  } else if (sets_.componentClauseStart.contains(LA(1))) {
    tree.add(component_clause1());
  } else {
    noViableAlt();
  }
  if (replaceable && modelica36_ && (LA(1) == EXTENDS || isWord(1, "constrainedby"))) {
    tree.add(constraining_clause_36());
  } else if (replaceable && !modelica36_ && takeOptional(EXTENDS, {RPAR, COMMA})) {
    tree.add(constraining_clause());
  }
  return tree.tree();
}

// component_clause1: type_prefix type_specifier component_declaration
// One component, and no subscripts on the type.
MyAST* ModelicaParser::component_clause1() {
  RuleTree tree(*this);
  tree.add(type_prefix());
  tree.add(type_specifier());
  tree.add(component_declaration());
  return tree.tree();
}

// comment: string_comment ( annotation )?
// Always a COMMENT node, childless when nothing was written.
MyAST* ModelicaParser::comment() {
  RuleTree tree(*this);
  tree.add(string_comment());
  if (takeOptional(ANNOTATION, {EXTENDS, RPAR, COMMA, SEMICOLON})) {
    tree.add(annotation());
  }
  tree.wrap(COMMENT);
  return tree.tree();
}

// string_comment: ( STRING ( PLUS^ STRING )* )?
// #(STRING_COMMENT s), or #(STRING_COMMENT #(PLUS #(PLUS s1 s2) s3)) for several
// strings; no tree at all when no string is written. Each "+" nests the tree one level
// deeper, so the strings count toward the nesting limit.
MyAST* ModelicaParser::string_comment() {
  NestingGuard chain(*this, 0);
  RuleTree tree(*this);
  if (takeOptional(STRING, kStringCommentFollow)) {
    tree.append(STRING);
    while (LA(1) == PLUS) {
      chain.deepen();
      tree.root(PLUS);
      tree.append(STRING);
    }
    tree.wrap(STRING_COMMENT);
  }
  return tree.tree();
}

// annotation: "annotation"^ class_modification
MyAST* ModelicaParser::annotation() {
  RuleTree tree(*this);
  tree.root(ANNOTATION);
  tree.add(class_modification());
  return tree.tree();
}

}  // namespace quillon
