// The Modelica parser: a recursive-descent parser with one member function per grammar
// rule. Each rule returns the tree it built: a node, a sibling chain, or null when it
// built nothing or ran in a trial parse.
//
// Contents, by grammar area:
//   frame (decisions, tree building, trial parse, nesting): parser_frame.cpp
//   file level and class definitions:                       class_definitions.cpp
//   elements of a class body:                               elements.cpp
//   modifications, comments and annotations:                modifications.cpp
//   equation and algorithm sections, for indices:           equations.cpp
//   expressions:                                            expressions.cpp
//   rules that only Modelica 3.6 has, and its names:          modelica36.cpp
//
// In Modelica 3.6 (Language::Modelica36) the rules accept the whole language and
// everything that the subset accepts; the subset's rules run unchanged otherwise.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ModelicaLexer.hpp"
#include "ModelicaTokenTypes.hpp"
#include "MyAST.hpp"
#include "language_sets.hpp"
#include "token_set.hpp"

namespace quillon {

class ClassItems;
class RuleTree;

/// Errors leave as SyntaxError (MismatchedToken, NoViableAlternative, or a rule's own
/// message) with the source path, line and column of the token.
class ModelicaParser {
 public:
  /// A parser on the lexer's tokens; its nodes come from `nodes`, which must outlive
  /// every tree the parser returns. The lexer must read the same language.
  ModelicaParser(ModelicaLexer& lexer, NodeArena& nodes,
                 Language language = Language::Subset);

  /// The tree of the whole file, once stored_definition() has run.
  MyAST* getAST() const { return storedDefinition_; }

  const std::string& getFilename() const { return lexer_.getFilename(); }
  /// The number of the language's token types, and their names for messages.
  int getNumTokens() const { return sets_.tokenCount; }
  const char* getTokenName(int type) const;

  /// Deepest nesting of expressions, statements and classes the parser accepts; deeper
  /// input is a syntax error at the token that opens the level too many.
  /// At this depth the costliest nesting (iterator arguments inside iterator ranges)
  /// takes about 2.5 MB of stack in an unoptimised build, under a third of the usual
  /// 8 MB, which leaves room for the walker and the XML writer recursing as deep.
  static constexpr int kMaxNestingDepth = 1000;

  // File level and class definitions (class_definitions.cpp).
  /// The whole file at once; its tree is then getAST().
  void stored_definition();
  /// stored_definition in steps, so that each class can be walked and released before
  /// the next is read: first the within clause (its tree, or null when there is none),
  /// then one class at a time (["final"] CLASS_DEFINITION, or null once end of input
  /// has been matched). The steps accept exactly what stored_definition accepts.
  MyAST* stored_definition_within();
  /// With `items`, each child of the class's CLASS_DEFINITION node also goes there as
  /// soon as it is parsed (see ClassItems), and "final" is marked there.
  MyAST* stored_definition_next(ClassItems* items = nullptr);
  /// Whether the next token ends the input, so that no further class follows; reads
  /// that token if it has not been read.
  bool atEnd() { return LA(1) == EOF_; }
  /// Whether a class follows, so that stored_definition_next() parses one.
  bool classAhead() { return LA(1) == FINAL || classDefinitionAhead(); }
  MyAST* within_clause();
  MyAST* name_path();
  MyAST* class_definition();
  MyAST* class_type();
  /// `name` is the class's name, the IDENT token before the specifier.
  MyAST* class_specifier(const Token& name) { return class_specifier(name, nullptr); }
  MyAST* base_prefix();
  MyAST* enumeration();
  MyAST* enum_list();
  MyAST* enumeration_literal();
  MyAST* composition() { return composition(nullptr); }
  MyAST* public_element_list();
  MyAST* protected_element_list();
  MyAST* external_clause();
  MyAST* language_specification();
  MyAST* external_function_call();

  // Elements (elements.cpp).
  MyAST* element_list() { return element_list(nullptr); }
  MyAST* element();
  MyAST* import_clause();
  MyAST* explicit_import_name();
  MyAST* implicit_import_name();
  /// Also sets `starred` to whether the name ended in ".*".
  MyAST* name_path_star(bool& starred);
  /// `inheritance`: an element's extends clause, whose modification may hold Modelica
  /// 3.6's "break" arguments; not the old constraining clause, which shares the rule.
  MyAST* extends_clause(bool inheritance);
  MyAST* constraining_clause();
  MyAST* component_clause();
  MyAST* type_prefix();
  MyAST* type_specifier();
  MyAST* component_list();
  MyAST* component_declaration();
  MyAST* declaration();

  // Modifications, comments and annotations (modifications.cpp).
  MyAST* modification();
  MyAST* class_modification();
  /// An extends clause's modification: in Modelica 3.6 it may hold "break" arguments.
  MyAST* class_or_inheritance_modification();
  /// The arguments in parentheses of either, "break" ones where `inheritance` allows.
  MyAST* parenthesized_arguments(bool inheritance);
  MyAST* argument_list(bool inheritance);
  MyAST* argument(bool inheritance);
  MyAST* element_modification();
  MyAST* element_redeclaration();
  MyAST* component_clause1();
  MyAST* comment();
  MyAST* string_comment();
  MyAST* annotation();

  // Equation and algorithm sections (equations.cpp).
  MyAST* equation_clause();
  MyAST* equation_annotation_list();
  MyAST* algorithm_clause();
  MyAST* initial_equation_clause();
  MyAST* initial_algorithm_clause();
  MyAST* equation();
  MyAST* equality_equation();
  MyAST* conditional_equation_e();
  MyAST* equation_elseif();
  MyAST* for_clause_e();
  MyAST* when_clause_e();
  MyAST* else_when_e();
  MyAST* connect_clause();
  MyAST* connector_ref();
  MyAST* connector_ref_2();
  MyAST* equation_list();
  MyAST* algorithm();
  MyAST* assign_clause_a();
  MyAST* multi_assign_clause_a();
  MyAST* conditional_equation_a();
  MyAST* for_clause_a();
  MyAST* while_clause();
  MyAST* when_clause_a();
  MyAST* algorithm_elseif();
  MyAST* else_when_a();
  MyAST* algorithm_list();
  MyAST* for_indices();
  MyAST* for_index();
  MyAST* for_indices_tail();

  // Expressions (expressions.cpp).
  MyAST* expression();
  /// Whether the i-th token ahead is a literal or a name that is a whole operand.
  bool isLoneOperand(std::size_t i);
  MyAST* if_expression();
  MyAST* elseif_expression();
  MyAST* simple_expression();
  MyAST* logical_expression();
  MyAST* logical_term();
  MyAST* logical_factor();
  MyAST* relation();
  MyAST* arithmetic_expression();
  MyAST* unary_arithmetic_expression();
  MyAST* term();
  MyAST* factor();
  MyAST* primary();
  MyAST* component_reference_function_call();
  MyAST* component_reference();
  MyAST* function_call();
  MyAST* function_arguments();
  MyAST* for_or_expression_list();
  MyAST* positional_argument_tail();
  MyAST* named_arguments();
  MyAST* named_argument_list();
  MyAST* named_argument();
  MyAST* expression_list();
  MyAST* expression_list_items();
  MyAST* array_subscripts();
  MyAST* subscript();

  // Rules of Modelica 3.6 only (modelica36.cpp).

  /// [ "." ] IDENT { "." IDENT }: one IDENT node holding the dotted text as written
  /// without the blanks and comments around its dots. The leading dot of a global name
  /// only where `global` allows it: a type specifier has one, a name has not.
  MyAST* dotted_name(bool global);
  /// [ "." ] IDENT [ array_subscripts ] { "." IDENT [ array_subscripts ] }: the same
  /// tree as the subset's for a.b.c[1], or one part per name part when a part before the
  /// last has subscripts. The leading dot only where `global` allows it.
  MyAST* component_reference_parts(bool global = true);
  /// In Modelica 3.6, where the grammar has one IDENT, refuses an identifier token that
  /// holds dots (a.b, which the subset reads as one identifier) at its first dot. Does
  /// nothing in the subset.
  void oneIdentifier();
  /// Refuses, at the name after "end", a long class specifier whose end name is not the
  /// class's own `name`.
  void endName(const Token& name);
  /// class-prefixes words before the class kind: "pure", "impure", "operator",
  /// "expandable". Answers whether "operator" stood for the class kind itself.
  bool class_prefix_words(RuleTree& tree);
  /// Whether a class definition begins here, with or without Modelica 3.6's words.
  bool classDefinitionAhead();
  MyAST* der_class_specifier();
  MyAST* external_clause_36(RuleTree& tree);
  void equality_or_call_equation_36(RuleTree& tree);
  MyAST* import_name_36();
  MyAST* constraining_clause_36();
  MyAST* condition_attribute();
  MyAST* argument_36(bool inheritance);
  MyAST* inheritance_modification();
  MyAST* element_replaceable();
  MyAST* modification_expression();
  MyAST* statement_36();
  MyAST* function_arguments_36();
  MyAST* function_argument();
  MyAST* function_partial_application();
  MyAST* output_expression_list();
  MyAST* array_arguments();

  /// `annotation ;` as an item of a list. In Modelica 3.6 an annotation that the end of
  /// the class follows is kept as the class's annotation and the list ends (false).
  bool annotationItem(RuleTree& tree);
  /// The class annotation kept by annotationItem or the external clause, wrapped in
  /// CLASS_ANNOTATION, or null; taking it clears it.
  MyAST* takeClassAnnotation();

  // The token operations the rules are made of.

  /// The type of the i-th token ahead, counted from 1.
  int LA(std::size_t i) { return LT(i).type; }
  /// The i-th token ahead; tokens are read from the lexer only when first looked at.
  const Token& LT(std::size_t i) {
    std::size_t at = position_ - first_ + i - 1;
    if (at >= tokens_.size()) readTokens(at);
    return tokens_[at];
  }
  /// Moves past the next token, which LA(1) or LT(1) has read.
  void consume() {
    if (recordsRanges()) {
      const Token& token = tokens_[position_ - first_];
      consumedLine_ = token.endLine();
      consumedColumn_ = token.endColumn;
    }
    if (++position_ - first_ >= kDropBatch) dropConsumedTokens();
  }
  /// The text of the first token read ahead and not yet consumed, or null: the source
  /// text from there on is still in use.
  const char* firstHeldText() const {
    std::size_t at = position_ - first_;
    return at < tokens_.size() ? tokens_[at].text.data() : nullptr;
  }
  /// Consumes the next token if it has type `type`, else throws a MismatchedToken error.
  void match(int type);
  /// Whether the rules widen the ranges of the trees they build to the text they read:
  /// in Modelica 3.6, whose documents write them. Nodes made from tokens have their
  /// tokens' ranges in either language.
  bool recordsRanges() const { return modelica36_; }
  /// The text from line:column, a token's first character, to the end of the last token
  /// consumed; empty when that token lies before line:column.
  SourceRange consumedSince(int line, int column) const;
  SourceRange consumedSince(const Token& first) const {
    return consumedSince(first.line, first.column);
  }
 protected:
  friend class RuleTree;
  friend class NestingGuard;

  /// Whether the i-th token ahead is the name `word`: in Modelica 3.6 a keyword such as
  /// "constrainedby" that the lexer delivers as a name, as the subset reads it.
  bool isWord(std::size_t i, std::string_view word) {
    return LA(i) == IDENT && LT(i).text == word;
  }
  /// Throws a NoViableAlternative error at the next token.
  [[noreturn]] void noViableAlt();
  /// Throws a rule's own error, `message` at `line` and `column`.
  [[noreturn]] void fail(const std::string& message, int line, int column);
  /// Decides an optional part: true when LA(1) begins it (is in `first`), false when
  /// LA(1) may follow it (is in `follow`); any other token raises a NoViableAlternative error.
  /// Modelica 3.6 leaves the part out instead, and the token is reported by what the rule
  /// expects next: the same token, with what was expected named.
  bool takeOptional(const TokenSet& first, const TokenSet& follow) {
    const int next = LA(1);
    if (first.contains(next)) return true;
    if (modelica36_ || follow.contains(next)) return false;
    noViableAlt();
  }
  /// The same for an optional part that begins with one token type.
  bool takeOptional(int first, const TokenSet& follow) {
    const int next = LA(1);
    if (next == first) return true;
    if (modelica36_ || follow.contains(next)) return false;
    noViableAlt();
  }
  /// Runs `prefix` as a trial parse: no node is made while it runs, and the input is
  /// rewound afterwards. Answers whether the prefix parsed without a recognition error.
  bool trialParse(const std::function<void()>& prefix);
  /// Whether a trial parse is running (no nodes are made then).
  bool guessing() const { return guessing_ > 0; }

  /// Gives the range of `parentheses` to the EXPRESSION_LIST `list` that they enclose,
  /// and to its item when it holds one item only.
  void encloseInParentheses(MyAST* list, const SourceRange& parentheses);

  /// A node made from the next token.
  MyAST* nodeFromToken() {
    MyAST* node = nodes_.create();
    node->initialize(LT(1));
    return node;
  }

  // Forms shared by equations and statements (equations.cpp), each given the list rule
  // of its body: equation_list or algorithm_list.
  using Rule = MyAST* (ModelicaParser::*)();
  /// "if"^ expression "then"! list ( elseif )* ( "else" list )? "end"! "if"!
  MyAST* ifClause(Rule list, Rule elseif);
  /// keyword^ expression "then"! list: an elseif or elsewhen branch.
  MyAST* conditionBranch(int keyword, Rule list);
  /// "for"^ for_indices "loop"! list "end"! "for"!
  MyAST* forClause(Rule list);
  /// "when"^ expression "then"! list ( elsewhen )* "end"! "when"!
  MyAST* whenClause(Rule list, Rule elsewhen);

 private:
  /// Reads tokens from the lexer until tokens_[at] exists. Kept out of line, so that
  /// the rules' frames stay small however deep the recursion goes.
  void readTokens(std::size_t at);
  /// Drops the consumed tokens when no trial parse holds them.
  void dropConsumedTokens();

  /// Consumed tokens are dropped in batches of this many.
  static constexpr std::size_t kDropBatch = 4096;

  ModelicaLexer& lexer_;
  NodeArena& nodes_;
  /// Tokens read but not yet dropped; tokens_[0] is the token at position first_.
  std::vector<Token> tokens_;
  std::size_t first_ = 0;
  /// The position of the next token, counted from the start of input.
  std::size_t position_ = 0;
  int guessing_ = 0;
  int nestingDepth_ = 0;
  /// The line and column of the last character of the last token consumed.
  int consumedLine_ = 0;
  int consumedColumn_ = 0;
  bool modelica36_ = false;
  /// The token sets of the language read.
  const LanguageSets& sets_;
  MyAST* classAnnotation_ = nullptr;
  MyAST* storedDefinition_ = nullptr;
  /// Where the children of the top-level class about to be parsed go, for
  /// class_definition() to take, so that the classes nested in it send nothing.
  ClassItems* classItems_ = nullptr;
  /// Hands `tree` (a node or a sibling chain) to `items`, when there are items and the
  /// parse is no trial.
  void publish(ClassItems* items, MyAST* tree);
  // The rules whose trees are children of a class's CLASS_DEFINITION node; with `items`,
  // each such child goes there too as soon as it is parsed.
  MyAST* class_specifier(const Token& name, ClassItems* items);
  MyAST* composition(ClassItems* items);
  bool composition_section(MyAST*& section);
  MyAST* element_list(ClassItems* items);
};

}  // namespace quillon
