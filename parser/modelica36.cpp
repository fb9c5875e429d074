// Rules that only Modelica 3.6 has: names whose dots are tokens of their own, component
// references, single identifiers and end names, class prefixes, der class specifiers,
// imports of several names, constraining clauses, conditional declarations, the new
// modification arguments, break and return, function arguments with partial application,
// output lists and array arguments.
#include <string>
#include <string_view>
#include <vector>

#include "ModelicaParser.hpp"
#include "rule_tree.hpp"

namespace quillon {

namespace {

// The text of a name made of several tokens: a view of the source while the tokens
// stand side by side, the tokens' texts joined once a blank or comment parts them.
class NameText {
 public:
  void add(std::string_view text) {
    if (!started_) {
      span_ = text;
      started_ = true;
    } else if (sideBySide_ && span_.data() + span_.size() == text.data()) {
      span_ = std::string_view(span_.data(), span_.size() + text.size());
    } else {
      if (sideBySide_) joined_.assign(span_);
      sideBySide_ = false;
      joined_.append(text);
    }
  }
  /// Whether the texts added so far stand side by side in the source.
  bool sideBySide() const { return sideBySide_; }
  /// The whole text, kept in `nodes` when it is not a view of the source.
  std::string_view keep(NodeArena& nodes) {
    return sideBySide_ ? span_ : nodes.keepText(std::move(joined_));
  }

 private:
  std::string_view span_;
  std::string joined_;
  bool sideBySide_ = true;
  bool started_ = false;
};

// One part of a component reference: the dot before it (a default token, not a DOT, for
// the first part of a name without a leading dot), its identifier and its subscripts.
struct ReferencePart {
  Token dot;
  Token ident;
  MyAST* subscripts = nullptr;
};

// The parts with every identifier that holds dots (a.b, one token) split at its dots:
// a part per piece, each after a dot of its own at the dot's column, the subscripts on
// the last piece.
std::vector<ReferencePart> splitIdentifiers(const std::vector<ReferencePart>& parts) {
  std::vector<ReferencePart> pieces;
  for (const ReferencePart& part : parts) {
    std::string_view text = part.ident.text;
    ReferencePart piece = part;
    piece.subscripts = nullptr;
    std::size_t start = 0;
    // The column of the character at `offset` in the token's text.
    auto columnOf = [&part](std::size_t offset) {
      return part.ident.column + static_cast<int>(offset);
    };
    for (std::size_t at = 1; at < text.size() && text[0] != '\''; ++at) {
      if (text[at] != '.') continue;
      piece.ident.text = text.substr(start, at - start);
      piece.ident.column = columnOf(start);
      piece.ident.endColumn = columnOf(at - 1);
      pieces.push_back(piece);
      piece.dot = Token{DOT, columnOf(at), text.substr(at, 1), part.ident.line, columnOf(at)};
      start = at + 1;
    }
    piece.ident.text = text.substr(start);
    piece.ident.column = columnOf(start);
    piece.ident.endColumn = part.ident.endColumn;
    piece.subscripts = part.subscripts;
    pieces.push_back(piece);
  }
  return pieces;
}

// Whether two identifiers are the same: the same text, or quoted identifiers that differ
// only in the redundant escapes \? and \" (for '?' and '"'), as Modelica 3.6 has it.
bool sameIdentifier(std::string_view a, std::string_view b) {
  if (a == b) return true;
  if (a.empty() || b.empty() || a[0] != '\'' || b[0] != '\'') return false;
  auto plain = [](std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\\' && i + 1 < text.size()) {
        if (text[i + 1] != '?' && text[i + 1] != '"') out += '\\';
        ++i;
      }
      out += text[i];
    }
    return out;
  };
  return plain(a) == plain(b);
}

// Tokens after which "break" in a modification is the keyword: the end of the value.
constexpr TokenSet kAfterModificationBreak{RPAR, COMMA, SEMICOLON, STRING, ANNOTATION};
// Tokens after which "break" or "return" is a statement: its comment or its end.
constexpr TokenSet kAfterStatementWord{SEMICOLON, STRING, ANNOTATION};

}  // namespace

// dotted_name: [ "." ] IDENT { "." IDENT }, the leading dot only where `global` allows it
// The node takes the first token's position, or that of the first dot with a blank or
// comment before it: where the subset, whose identifiers hold their dots, has a tree
// joined by a dot token. A dot before "*" or "{" ends the name: an import goes on there.
MyAST* ModelicaParser::dotted_name(bool global) {
  const Token start = LT(1);
  Token first = start;
  NameText text;
  if (global && LA(1) == DOT) {
    text.add(LT(1).text);
    match(DOT);
  }
  text.add(LT(1).text);
  match(IDENT);
  while (LA(1) == DOT && LA(2) != STAR && LA(2) != LBRACE) {
    bool glued = text.sideBySide();
    text.add(LT(1).text);
    if (glued && !text.sideBySide()) first = LT(1);
    match(DOT);
    text.add(LT(1).text);
    match(IDENT);
  }
  if (guessing()) return nullptr;
  MyAST* node = nodes_.create();
  node->initialize(first);
  node->setType(IDENT);
  node->setText(text.keep(nodes_));
  node->setRange(consumedSince(start));
  return node;
}

// component_reference: [ "." ] IDENT [ array_subscripts ] { "." IDENT [ array_subscripts ] }
// The leading dot only where `global` allows it. Each dot after a part nests the
// reference one level deeper in the split form, so each counts toward the nesting limit,
// as in the subset.
MyAST* ModelicaParser::component_reference_parts(bool global) {
  NestingGuard nesting(*this, 0);
  std::vector<ReferencePart> parts;
  for (;;) {
    ReferencePart part;
    if (LA(1) == DOT && (global || !parts.empty())) {
      part.dot = LT(1);
      match(DOT);
    }
    part.ident = LT(1);
    match(IDENT);
    if (LA(1) == LBRACK) part.subscripts = array_subscripts();
    parts.push_back(part);
    if (LA(1) != DOT) break;
    nesting.deepen();
  }
  if (guessing()) return nullptr;

  bool split = false;
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) split = split || parts[i].subscripts;
  // The node of parts [from, to): the first token's position, the dotted text, the
  // range from that token to the last part's subscripts.
  auto partsNode = [this, &parts](std::size_t from, std::size_t to) {
    NameText text;
    for (std::size_t i = from; i < to; ++i) {
      if (parts[i].dot.type == DOT && (i > from || from == 0)) text.add(parts[i].dot.text);
      text.add(parts[i].ident.text);
    }
    const ReferencePart& first = parts[from];
    const ReferencePart& last = parts[to - 1];
    MyAST* node = nodes_.create();
    node->initialize(from == 0 && first.dot.type == DOT ? first.dot : first.ident);
    node->setType(IDENT);
    node->setText(text.keep(nodes_));
    node->widen(SourceRange::of(last.ident));
    if (last.subscripts) {
      node->setFirstChild(last.subscripts);
      node->widen(last.subscripts->getRange());
    }
    return node;
  };
  if (!split) return partsNode(0, parts.size());
  // Split: an identifier token that holds dots gives one part per dotted piece too.
  parts = splitIdentifiers(parts);
  MyAST* reference = partsNode(parts.size() - 1, parts.size());
  // Each dot's node stands for its part and all the parts after it.
  for (std::size_t i = parts.size() - 1; i-- > 0;) {
    MyAST* dot = nodes_.create();
    dot->initialize(parts[i + 1].dot);
    MyAST* part = partsNode(i, i + 1);
    dot->setRange(part->getRange());
    dot->widen(reference->getRange());
    part->setNextSibling(reference);
    dot->setFirstChild(part);
    reference = dot;
  }
  // An imaginary node over the reference reports the outermost dot's position. The
  // subset's outermost dot is the one after the first subscripts, so that one is taken.
  std::size_t firstSubscripted = 0;
  while (!parts[firstSubscripted].subscripts) ++firstSubscripted;
  const SourceRange whole = reference->getRange();
  reference->initialize(parts[firstSubscripted + 1].dot);
  reference->setRange(whole);
  return reference;
}

void ModelicaParser::oneIdentifier() {
  if (!modelica36_ || LA(1) != IDENT) return;
  const Token& ident = LT(1);
  std::size_t dot = ident.text[0] == '\'' ? std::string_view::npos : ident.text.find('.');
  if (dot == std::string_view::npos) return;
  fail("\"" + std::string(ident.text) + "\" is a dotted name where Modelica has one identifier",
       ident.line, ident.column + static_cast<int>(dot));
}

void ModelicaParser::endName(const Token& name) {
  const Token& end = LT(1);
  if (end.type != IDENT || sameIdentifier(end.text, name.text)) return;
  fail("the class " + std::string(name.text) + " ends with \"end " + std::string(end.text) +
           "\", not \"end " + std::string(name.text) + "\"",
       end.line, end.column);
}

bool ModelicaParser::classDefinitionAhead() {
  if (kClassDefinitionStart.contains(LA(1))) return true;
  if (!modelica36_ || LA(1) != IDENT) return false;
  if (isWord(1, "pure") || isWord(1, "impure")) return LA(2) == FUNCTION || isWord(2, "operator");
  if (isWord(1, "expandable")) return LA(2) == CONNECTOR;
  if (isWord(1, "operator")) return LA(2) == FUNCTION || LA(2) == RECORD || LA(2) == IDENT;
  return false;
}

// class_prefix_words: [ "pure" | "impure" ] [ "operator" ] before "function",
//                     "operator" before "record", "expandable" before "connector",
//                     or "operator" alone as the class kind
bool ModelicaParser::class_prefix_words(RuleTree& tree) {
  if ((isWord(1, "pure") || isWord(1, "impure")) &&
      (LA(2) == FUNCTION || isWord(2, "operator"))) {
    tree.appendAs(IDENT, LT(1).text == "pure" ? PURE : IMPURE);
  }
  if (isWord(1, "expandable") && LA(2) == CONNECTOR) tree.appendAs(IDENT, EXPANDABLE);
  if (isWord(1, "operator")) {
    bool isKind = LA(2) != FUNCTION && LA(2) != RECORD;
    tree.appendAs(IDENT, OPERATOR);
    return isKind;
  }
  return false;
}

// der_class_specifier: EQUALS^ der! LPAR! type_specifier ( COMMA! IDENT )+ RPAR! comment
// Tree: #(EQUALS #(DER name IDENT...) COMMENT).
MyAST* ModelicaParser::der_class_specifier() {
  RuleTree tree(*this);
  tree.root(EQUALS);
  RuleTree der(*this);
  der.rootAs(IDENT, DER);
  match(LPAR);
  der.add(type_specifier());
  do {
    match(COMMA);
    oneIdentifier();
    der.append(IDENT);
  } while (LA(1) == COMMA);
  match(RPAR);
  tree.add(der.tree());
  tree.add(comment());
  return tree.tree();
}

// import_name_36: name [ ".*" | "." "*" | "." "{" IDENT { "," IDENT } "}" ]
// #(QUALIFIED name), #(UNQUALIFIED name) or #(MULTIPLE_IMPORT name IDENT...).
MyAST* ModelicaParser::import_name_36() {
  RuleTree tree(*this);
  tree.add(dotted_name(false));
  if (LA(1) == DOTSTAR) {
    match(DOTSTAR);
    tree.wrap(UNQUALIFIED);
  } else if (LA(1) == DOT && LA(2) == STAR) {
    match(DOT);
    match(STAR);
    tree.wrap(UNQUALIFIED);
  } else if (LA(1) == DOT && LA(2) == LBRACE) {
    match(DOT);
    match(LBRACE);
    oneIdentifier();
    tree.append(IDENT);
    while (LA(1) == COMMA) {
      match(COMMA);
      oneIdentifier();
      tree.append(IDENT);
    }
    match(RBRACE);
    tree.wrap(MULTIPLE_IMPORT);
  } else {
    tree.wrap(QUALIFIED);
  }
  return tree.tree();
}

// constraining_clause_36: "constrainedby"^ type_specifier ( class_modification )?
//                       | extends_clause
// Tree: #(CONSTRAINEDBY name [CLASS_MODIFICATION]), shaped as an extends clause.
MyAST* ModelicaParser::constraining_clause_36() {
  if (!isWord(1, "constrainedby")) {
    return extends_clause(false);
  }
  RuleTree tree(*this);
  tree.rootAs(IDENT, CONSTRAINEDBY);
  tree.add(type_specifier());
  if (LA(1) == LPAR) {
    tree.add(class_modification());
  }
  return tree.tree();
}

// condition_attribute: "if"^ expression
MyAST* ModelicaParser::condition_attribute() {
  RuleTree tree(*this);
  tree.root(IF);
  tree.add(expression());
  return tree.tree();
}

// argument_36: element_redeclaration | inheritance_modification
//            | ( "each" )? ( "final" )? ( element_replaceable | element_modification )
// Trees: #(ELEMENT_REDECLARATION ...), #(BREAK ...), #(ELEMENT_REPLACEABLE ...) or
// #(ELEMENT_MODIFICATION ...). The inheritance modification only where `inheritance`
// allows it; elsewhere "break" before a name or "connect" begins no argument at all, so
// the error is reported at "break".
MyAST* ModelicaParser::argument_36(bool inheritance) {
  RuleTree tree(*this);
  if (LA(1) == REDECLARE) {
    tree.add(element_redeclaration());
    tree.wrap(ELEMENT_REDECLARATION);
  } else if (isWord(1, "break") && (LA(2) == IDENT || LA(2) == CONNECT)) {
    if (!inheritance) {
      const Token& word = LT(1);
      fail("\"break " + std::string(LT(2).text) +
               "\" is allowed only in the modification of an extends clause",
           word.line, word.column);
    }
    tree.add(inheritance_modification());
  } else {
    std::size_t next = 1;
    if (LA(next) == EACH) ++next;
    if (LA(next) == FINAL) ++next;
    if (LA(next) == REPLACEABLE) {
      tree.add(element_replaceable());
    } else {
      tree.add(element_modification());
      tree.wrap(ELEMENT_MODIFICATION);
    }
  }
  return tree.tree();
}

// inheritance_modification: "break"^ ( connect_clause | IDENT )
MyAST* ModelicaParser::inheritance_modification() {
  RuleTree tree(*this);
  tree.rootAs(IDENT, BREAK);
  if (LA(1) == CONNECT) {
    tree.add(connect_clause());
  } else {
    oneIdentifier();
    tree.append(IDENT);
  }
  return tree.tree();
}

// element_replaceable: ( "each" )? ( "final" )? "replaceable"
//                      ( class_definition | component_clause1 ) ( constraining_clause )?
// Tree: #(ELEMENT_REPLACEABLE ["each"] ["final"] "replaceable" ...).
MyAST* ModelicaParser::element_replaceable() {
  RuleTree tree(*this);
  if (LA(1) == EACH) tree.append(EACH);
  if (LA(1) == FINAL) tree.append(FINAL);
  tree.append(REPLACEABLE);
  tree.add(classDefinitionAhead() ? class_definition() : component_clause1());
  if (LA(1) == EXTENDS || isWord(1, "constrainedby")) {
    tree.add(constraining_clause_36());
  }
  tree.wrap(ELEMENT_REPLACEABLE);
  return tree.tree();
}

// modification_expression: expression | "break"
MyAST* ModelicaParser::modification_expression() {
  if (modelica36_ && isWord(1, "break") && kAfterModificationBreak.contains(LA(2))) {
    RuleTree tree(*this);
    tree.appendAs(IDENT, BREAK);
    return tree.tree();
  }
  return expression();
}

// statement_36: "break" | "return" | assign_clause_a, the last also for a global name
MyAST* ModelicaParser::statement_36() {
  bool isBreak = isWord(1, "break");
  if ((isBreak || isWord(1, "return")) && kAfterStatementWord.contains(LA(2))) {
    RuleTree tree(*this);
    tree.appendAs(IDENT, isBreak ? BREAK : RETURN);
    return tree.tree();
  }
  return assign_clause_a();
}

// function_arguments_36:
//     function_argument ( COMMA! function_argument )* ( COMMA! named_arguments )?
//   | expression "for"^ for_indices
//   | named_arguments
// The subset's trees: #(EXPRESSION_LIST argument...) then #(NAMED_ARGUMENTS ...), or
// #(EXPRESSION_LIST #("for" expression index...)). A named argument right after a
// positional one is reported where its comma is missing; whatever else follows is left to
// the caller's ")".
MyAST* ModelicaParser::function_arguments_36() {
  RuleTree tree(*this);
  auto namedAhead = [this](std::size_t i) { return LA(i) == IDENT && LA(i + 1) == EQUALS; };
  bool named = namedAhead(1);
  if (LA(1) != RPAR && !named) {
    RuleTree positional(*this);
    bool partial = LA(1) == FUNCTION;
    positional.add(function_argument());
    if (!partial && LA(1) == FOR) {
      positional.root(FOR);
      positional.add(for_indices());
    } else {
      while (LA(1) == COMMA && !namedAhead(2)) {
        match(COMMA);
        positional.add(function_argument());
      }
      named = LA(1) == COMMA || namedAhead(1);
    }
    positional.wrap(EXPRESSION_LIST);
    tree.add(positional.tree());
    if (named) match(COMMA);
  }
  if (named) {
    tree.add(named_arguments());
  }
  return tree.tree();
}

// function_argument: function_partial_application | expression
MyAST* ModelicaParser::function_argument() {
  if (LA(1) == FUNCTION) return function_partial_application();
  return expression();
}

// function_partial_application: "function"^ type_specifier LPAR! ( named_arguments )? RPAR!
MyAST* ModelicaParser::function_partial_application() {
  NestingGuard nesting(*this);
  RuleTree tree(*this);
  tree.root(FUNCTION);
  tree.add(type_specifier());
  match(LPAR);
  if (LA(1) != RPAR) {
    tree.add(named_arguments());
  }
  match(RPAR);
  return tree.tree();
}

// output_expression_list: ( expression )? ( COMMA! ( expression )? )*
// Always wrapped in EXPRESSION_LIST; an item left out between commas is an
// OMITTED_EXPRESSION node, and "()" leaves the list childless.
MyAST* ModelicaParser::output_expression_list() {
  RuleTree tree(*this);
  bool afterComma = false;
  for (;;) {
    if (LA(1) == COMMA || LA(1) == RPAR) {
      if ((LA(1) == COMMA || afterComma) && !guessing()) {
        MyAST* omitted = nodes_.create();
        omitted->initialize(OMITTED_EXPRESSION, imaginaryText(OMITTED_EXPRESSION));
        tree.add(omitted);
      }
    } else {
      tree.add(expression());
    }
    if (LA(1) != COMMA) break;
    match(COMMA);
    afterComma = true;
  }
  tree.wrap(EXPRESSION_LIST);
  return tree.tree();
}

// array_arguments: expression ( ( COMMA! expression )* | "for"^ for_indices )
// Wrapped in EXPRESSION_LIST, as the arguments of a call.
MyAST* ModelicaParser::array_arguments() {
  RuleTree tree(*this);
  tree.add(expression());
  if (LA(1) == FOR) {
    tree.root(FOR);
    tree.add(for_indices());
  } else {
    while (LA(1) == COMMA) {
      match(COMMA);
      tree.add(expression());
    }
  }
  tree.wrap(EXPRESSION_LIST);
  return tree.tree();
}

bool ModelicaParser::annotationItem(RuleTree& tree) {
  MyAST* item = annotation();
  match(SEMICOLON);
  if (modelica36_ && LA(1) == END && LA(2) == IDENT) {
    classAnnotation_ = item;
    return false;
  }
  tree.add(item);
  return true;
}

MyAST* ModelicaParser::takeClassAnnotation() {
  MyAST* annotation = classAnnotation_;
  classAnnotation_ = nullptr;
  if (!annotation || guessing()) return nullptr;
  MyAST* wrapper = nodes_.create();
  wrapper->initialize(CLASS_ANNOTATION, imaginaryText(CLASS_ANNOTATION));
  wrapper->setFirstChild(annotation);
  return wrapper;
}

}  // namespace quillon
