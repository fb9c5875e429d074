// Equation and algorithm sections: the sections and their initial forms, every kind of
// equation and algorithm statement, their bodies, and the for indices that for-loops
// and iterator arguments share.
#include "ModelicaParser.hpp"
#include "rule_tree.hpp"

namespace quillon {

namespace {

// Tokens that may come second in an equation.
constexpr TokenSet kEquationSecond{
    AND,    END,   FALSE,  IF,    INITIAL, NOT,       OR,   TRUE,   UNSIGNED_REAL, LPAR,
    LBRACK, LBRACE, EQUALS, PLUS,  MINUS,   STAR,      SLASH, DOT,  LESS,          LESSEQ,
    GREATER, GREATEREQ, EQEQ, LESSGT, COLON, POWER,    IDENT, UNSIGNED_INTEGER,    STRING};

// Keywords that close an equation section: the next section, the external clause or
// the class's "end".
constexpr TokenSet kSectionEnd{ALGORITHM, END, EQUATION, EXTERNAL, INITIAL, PROTECTED, PUBLIC};
// Second tokens after which such a keyword does not close the section.
constexpr TokenSet kSectionGoesOn{
    EOF_,   AND,    BOUNDARY, EACH,    ELSE,      ELSEIF, ELSEWHEN, ENUMERATION, IN,
    LOOP,   OR,     REDECLARE, RESULTS, THEN,     WITHIN, RPAR,     RBRACK,      RBRACE,
    EQUALS, ASSIGN, STAR,     SLASH,   DOT,       COMMA,  LESS,     LESSEQ,      GREATER,
    GREATEREQ, EQEQ, LESSGT,  COLON,   POWER};
// Keywords that close the body of an if, for or when equation.
constexpr TokenSet kBodyEnd{ELSE, ELSEIF, ELSEWHEN, END};

// Whether the tokens ahead close an equation section in Modelica 3.6: the next section,
// the external clause, the end of the class or of the input.
bool sectionEnds36(int first, int second) {
  switch (first) {
    case ALGORITHM: case EQUATION: case EXTERNAL: case PROTECTED: case PUBLIC: case EOF_:
      return true;
    case INITIAL:
      return second == EQUATION || second == ALGORITHM;
    case END:
      return second == IDENT;
    default:
      return false;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Sections

// equation_clause: "equation"^ equation_annotation_list
MyAST* ModelicaParser::equation_clause() {
  RuleTree tree(*this);
  tree.root(EQUATION);
  tree.add(equation_annotation_list());
  return tree.tree();
}

// equation_annotation_list: empty | ( equation ";"! | annotation ";"! ) equation_annotation_list
// Written as a loop, so that a section of a million equations does not recurse.
MyAST* ModelicaParser::equation_annotation_list() {
  RuleTree tree(*this);
  if (modelica36_) {
    while (!sectionEnds36(LA(1), LA(2))) {
      if (LA(1) == ANNOTATION) {
        if (!annotationItem(tree)) break;
        continue;
      }
      tree.add(equation());
      match(SEMICOLON);
    }
    return tree.tree();
  }
  while (!(kSectionEnd.contains(LA(1)) && !kSectionGoesOn.contains(LA(2)))) {
    if (!((kEquationStart.contains(LA(1)) || LA(1) == ANNOTATION) &&
          kEquationSecond.contains(LA(2)))) {
      noViableAlt();
    }
    if (LA(1) == ANNOTATION) {
      tree.add(annotation());
    } else {
      tree.add(equation());
    }
    match(SEMICOLON);
  }
  return tree.tree();
}

// algorithm_clause: "algorithm"^ ( algorithm ";"! | annotation ";"! )*
MyAST* ModelicaParser::algorithm_clause() {
  RuleTree tree(*this);
  tree.root(ALGORITHM);
  for (;;) {
    if (LA(1) == ANNOTATION) {
      if (!annotationItem(tree)) break;
      continue;
    }
    if (!sets_.statementStart.contains(LA(1))) break;
    tree.add(algorithm());
    match(SEMICOLON);
  }
  return tree.tree();
}

// initial_equation_clause: "initial"! equation_clause
MyAST* ModelicaParser::initial_equation_clause() {
  RuleTree tree(*this);
  match(INITIAL);
  tree.add(equation_clause());
  tree.wrap(INITIAL_EQUATION);
  return tree.tree();
}

// initial_algorithm_clause: "initial"! "algorithm"^ ( algorithm ";"! | annotation ";"! )*
// The part after "initial" is exactly an algorithm clause.
MyAST* ModelicaParser::initial_algorithm_clause() {
  RuleTree tree(*this);
  match(INITIAL);
  tree.add(algorithm_clause());
  tree.wrap(INITIAL_ALGORITHM);
  return tree.tree();
}

// ---------------------------------------------------------------------------------------
// Equations

// equation: ( equality_equation | conditional_equation_e | for_clause_e | connect_clause
//           | when_clause_e | IDENT function_call ) comment
// Tree: #(EQUATION_STATEMENT body... COMMENT). Whether an equation that begins like an
// expression is an equality is settled by a trial parse up to its "="; a call equation
// is the name's node followed by #(FUNCTION_ARGUMENTS ...), with no FUNCTION_CALL node.
MyAST* ModelicaParser::equation() {
  NestingGuard nesting(*this);
  RuleTree tree(*this);
  switch (LA(1)) {
    case IF:
      tree.add(conditional_equation_e());
      break;
    case FOR:
      tree.add(for_clause_e());
      break;
    case CONNECT:
      tree.add(connect_clause());
      break;
    case WHEN:
      tree.add(when_clause_e());
      break;
    default:
      if (modelica36_) {
        equality_or_call_equation_36(tree);
      } else if (kSimpleExpressionStart.contains(LA(1)) && kEquationSecond.contains(LA(2)) &&
          trialParse([this] {
            simple_expression();
            match(EQUALS);
          })) {
        tree.add(equality_equation());
      } else if (LA(1) == IDENT && LA(2) == LPAR) {
        tree.append(IDENT);
        tree.add(function_call());
      } else {
        noViableAlt();
      }
  }
  tree.wrap(EQUATION_STATEMENT);
  tree.add(comment());
  return tree.tree();
}

// In Modelica 3.6 the call may be on any component reference: a.b[1].f(x).
void ModelicaParser::equality_or_call_equation_36(RuleTree& tree) {
  if (kSimpleExpressionStart36.contains(LA(1)) && trialParse([this] {
        simple_expression();
        match(EQUALS);
      })) {
    tree.add(equality_equation());
  } else if (LA(1) == IDENT || LA(1) == DOT) {
    tree.add(component_reference());
    tree.add(function_call());
  } else {
    noViableAlt();
  }
}

// equality_equation: simple_expression EQUALS^ expression
MyAST* ModelicaParser::equality_equation() {
  RuleTree tree(*this);
  tree.add(simple_expression());
  tree.root(EQUALS);
  tree.add(expression());
  return tree.tree();
}

// conditional_equation_e: "if"^ expression "then"! equation_list ( equation_elseif )*
//                         ( "else" equation_list )? "end"! "if"!
// The "else" node stays, as the mark where the else branch begins among the children.
MyAST* ModelicaParser::conditional_equation_e() {
  return ifClause(&ModelicaParser::equation_list, &ModelicaParser::equation_elseif);
}

// equation_elseif: "elseif"^ expression "then"! equation_list
MyAST* ModelicaParser::equation_elseif() {
  return conditionBranch(ELSEIF, &ModelicaParser::equation_list);
}

// for_clause_e: "for"^ for_indices "loop"! equation_list "end"! "for"!
MyAST* ModelicaParser::for_clause_e() {
  return forClause(&ModelicaParser::equation_list);
}

// when_clause_e: "when"^ expression "then"! equation_list ( else_when_e )* "end"! "when"!
MyAST* ModelicaParser::when_clause_e() {
  return whenClause(&ModelicaParser::equation_list, &ModelicaParser::else_when_e);
}

// else_when_e: "elsewhen"^ expression "then"! equation_list
MyAST* ModelicaParser::else_when_e() {
  return conditionBranch(ELSEWHEN, &ModelicaParser::equation_list);
}

// connect_clause: "connect"^ LPAR! connector_ref COMMA! connector_ref RPAR!
MyAST* ModelicaParser::connect_clause() {
  RuleTree tree(*this);
  tree.root(CONNECT);
  match(LPAR);
  tree.add(connector_ref());
  match(COMMA);
  tree.add(connector_ref());
  match(RPAR);
  return tree.tree();
}

// connector_ref: IDENT^ ( array_subscripts )? ( DOT^ connector_ref_2 )?
// At most two parts joined by a DOT token: #(DOT #(a #(LBRACK 1)) #(b #(LBRACK 2))).
// In Modelica 3.6 any component reference.
MyAST* ModelicaParser::connector_ref() {
  if (modelica36_) {
    return component_reference_parts();
  }
  RuleTree tree(*this);
  tree.root(IDENT);
  if (takeOptional(LBRACK, {RPAR, DOT, COMMA})) {
    tree.add(array_subscripts());
  }
  if (takeOptional(DOT, {RPAR, COMMA})) {
    tree.root(DOT);
    tree.add(connector_ref_2());
  }
  return tree.tree();
}

// connector_ref_2: IDENT^ ( array_subscripts )?
MyAST* ModelicaParser::connector_ref_2() {
  RuleTree tree(*this);
  tree.root(IDENT);
  if (takeOptional(LBRACK, {RPAR, COMMA})) {
    tree.add(array_subscripts());
  }
  return tree.tree();
}

// equation_list: empty | equation ";"! equation_list
// Written as a loop. The body ends before "else", "elseif", "elsewhen" or "end" when an
// equation could follow that keyword; "end" followed by a name is the end of a class,
// so a body missing its "end if" is reported there rather than closed by it.
MyAST* ModelicaParser::equation_list() {
  RuleTree tree(*this);
  for (;;) {
    if (kBodyEnd.contains(LA(1)) && sets_.equationStart.contains(LA(2)) && !(LA(1) == END && LA(2) == IDENT)) {
      break;
    }
    if (!modelica36_ && !(kEquationStart.contains(LA(1)) && kEquationSecond.contains(LA(2)))) {
      noViableAlt();
    }
    tree.add(equation());
    match(SEMICOLON);
  }
  return tree.tree();
}

// ---------------------------------------------------------------------------------------
// Algorithm statements

// algorithm: ( assign_clause_a | multi_assign_clause_a | conditional_equation_a
//            | for_clause_a | while_clause | when_clause_a ) comment
// Tree: #(ALGORITHM_STATEMENT body... COMMENT).
MyAST* ModelicaParser::algorithm() {
  NestingGuard nesting(*this);
  RuleTree tree(*this);
  switch (LA(1)) {
    case IDENT:
      tree.add(modelica36_ ? statement_36() : assign_clause_a());
      break;
    case DOT:
      if (!modelica36_) noViableAlt();
      tree.add(assign_clause_a());
      break;
    case LPAR:
      tree.add(multi_assign_clause_a());
      break;
    case IF:
      tree.add(conditional_equation_a());
      break;
    case FOR:
      tree.add(for_clause_a());
      break;
    case WHILE:
      tree.add(while_clause());
      break;
    case WHEN:
      tree.add(when_clause_a());
      break;
    default:
      noViableAlt();
  }
  tree.add(comment());
  tree.wrap(ALGORITHM_STATEMENT);
  return tree.tree();
}

// assign_clause_a: component_reference ( ASSIGN^ expression | function_call )
// Trees: #(ASSIGN target value), or the reference followed by #(FUNCTION_ARGUMENTS ...).
MyAST* ModelicaParser::assign_clause_a() {
  RuleTree tree(*this);
  tree.add(component_reference());
  if (LA(1) == ASSIGN) {
    tree.root(ASSIGN);
    tree.add(expression());
  } else if (LA(1) == LPAR) {
    tree.add(function_call());
  } else {
    noViableAlt();
  }
  return tree.tree();
}

// multi_assign_clause_a: LPAR! expression_list RPAR! ASSIGN^ component_reference function_call
// Tree: #(ASSIGN #(EXPRESSION_LIST ...) function #(FUNCTION_ARGUMENTS ...)).
// In Modelica 3.6 targets may be left out: (, y) := f(x).
MyAST* ModelicaParser::multi_assign_clause_a() {
  RuleTree tree(*this);
  const Token open = LT(1);
  match(LPAR);
  MyAST* targets = modelica36_ ? output_expression_list() : expression_list();
  match(RPAR);
  encloseInParentheses(targets, consumedSince(open));
  tree.add(targets);
  tree.root(ASSIGN);
  tree.add(component_reference());
  tree.add(function_call());
  return tree.tree();
}

// conditional_equation_a: "if"^ expression "then"! algorithm_list ( algorithm_elseif )*
//                         ( "else" algorithm_list )? "end"! "if"!
MyAST* ModelicaParser::conditional_equation_a() {
  return ifClause(&ModelicaParser::algorithm_list, &ModelicaParser::algorithm_elseif);
}

// for_clause_a: "for"^ for_indices "loop"! algorithm_list "end"! "for"!
MyAST* ModelicaParser::for_clause_a() {
  return forClause(&ModelicaParser::algorithm_list);
}

// while_clause: "while"^ expression "loop"! algorithm_list "end"! "while"!
MyAST* ModelicaParser::while_clause() {
  RuleTree tree(*this);
  tree.root(WHILE);
  tree.add(expression());
  match(LOOP);
  tree.add(algorithm_list());
  match(END);
  match(WHILE);
  return tree.tree();
}

// when_clause_a: "when"^ expression "then"! algorithm_list ( else_when_a )* "end"! "when"!
MyAST* ModelicaParser::when_clause_a() {
  return whenClause(&ModelicaParser::algorithm_list, &ModelicaParser::else_when_a);
}

// algorithm_elseif: "elseif"^ expression "then"! algorithm_list
MyAST* ModelicaParser::algorithm_elseif() {
  return conditionBranch(ELSEIF, &ModelicaParser::algorithm_list);
}

// else_when_a: "elsewhen"^ expression "then"! algorithm_list
MyAST* ModelicaParser::else_when_a() {
  return conditionBranch(ELSEWHEN, &ModelicaParser::algorithm_list);
}

// algorithm_list: ( algorithm ";"! )*
MyAST* ModelicaParser::algorithm_list() {
  RuleTree tree(*this);
  while (sets_.statementStart.contains(LA(1))) {
    tree.add(algorithm());
    match(SEMICOLON);
  }
  return tree.tree();
}

// ---------------------------------------------------------------------------------------
// Forms shared by equations and statements: `list` is equation_list or algorithm_list.

MyAST* ModelicaParser::ifClause(Rule list, Rule elseif) {
  RuleTree tree(*this);
  tree.root(IF);
  tree.add(expression());
  match(THEN);
  tree.add((this->*list)());
  while (LA(1) == ELSEIF) {
    tree.add((this->*elseif)());
  }
  if (takeOptional(ELSE, {END})) {
    tree.append(ELSE);
    tree.add((this->*list)());
  }
  match(END);
  match(IF);
  return tree.tree();
}

MyAST* ModelicaParser::conditionBranch(int keyword, Rule list) {
  RuleTree tree(*this);
  tree.root(keyword);
  tree.add(expression());
  match(THEN);
  tree.add((this->*list)());
  return tree.tree();
}

MyAST* ModelicaParser::forClause(Rule list) {
  RuleTree tree(*this);
  tree.root(FOR);
  tree.add(for_indices());
  match(LOOP);
  tree.add((this->*list)());
  match(END);
  match(FOR);
  return tree.tree();
}

MyAST* ModelicaParser::whenClause(Rule list, Rule elsewhen) {
  RuleTree tree(*this);
  tree.root(WHEN);
  tree.add(expression());
  match(THEN);
  tree.add((this->*list)());
  while (LA(1) == ELSEWHEN) {
    tree.add((this->*elsewhen)());
  }
  match(END);
  match(WHEN);
  return tree.tree();
}

// ---------------------------------------------------------------------------------------
// For indices

// for_indices: for_index for_indices_tail
// The indices are sibling items; no node groups them.
MyAST* ModelicaParser::for_indices() {
  RuleTree tree(*this);
  tree.add(for_index());
  tree.add(for_indices_tail());
  return tree.tree();
}

// for_index: IDENT ( "in"^ expression )?
// Tree: the index's node, or #("in" index range).
MyAST* ModelicaParser::for_index() {
  RuleTree tree(*this);
  oneIdentifier();
  tree.append(IDENT);
  if (takeOptional(IN, {LOOP, RPAR, COMMA, IDENT})) {
    tree.root(IN);
    tree.add(expression());
  }
  return tree.tree();
}

// for_indices_tail: empty | COMMA! for_index for_indices_tail
// Written as a loop. The list ends before "loop", ")" or a name; a name followed by "in"
// is an index that lacks its comma.
// In Modelica 3.6 the list ends before anything but a comma, which the caller reports.
MyAST* ModelicaParser::for_indices_tail() {
  RuleTree tree(*this);
  for (;;) {
    if (modelica36_ && LA(1) != COMMA) break;
    if (LA(1) == COMMA) {
      match(COMMA);
      tree.add(for_index());
    } else if ((LA(1) == LOOP || LA(1) == RPAR || LA(1) == IDENT) && LA(2) != IN) {
      break;
    } else {
      noViableAlt();
    }
  }
  return tree.tree();
}

}  // namespace quillon
