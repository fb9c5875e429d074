// Tree building for the parser rules, after the marks of the grammar notation.
#pragma once

#include <string>

#include "ModelicaParser.hpp"

namespace quillon {

/// The list of nodes one rule collects while it runs. Marks of the grammar notation map
/// to its operations: a plain token is append(), a token with ^ is root(), a token with
/// ! is a plain match(), a rule's result is add(), "wrap in T" is wrap(T). While a trial
/// parse runs, tokens are matched but no node is made.
///
/// A root that the rule made (by root() or wrap()) stands for all the rule consumed up
/// to then: where the parser records ranges, its range is widened to that text when
/// another root is put over it and when tree() hands it out. A list the rule only
/// collected keeps its nodes' own ranges.
class RuleTree {
 public:
  /// A rule that begins at the next token.
  explicit RuleTree(ModelicaParser& parser) : parser_(parser) {
    if (!parser.recordsRanges()) return;
    const Token& first = parser.LT(1);
    beginLine_ = first.line;
    beginColumn_ = first.column;
  }

  /// TYPE: matches the next token and appends its node.
  void append(int type) { appendAs(type, type); }
  /// TYPE^: matches the next token; its node becomes the root over all collected so far.
  void root(int type) { rootAs(type, type); }
  /// TYPE as NODE-TYPE: matches the next token and appends its node, typed `nodeType`.
  void appendAs(int type, int nodeType);
  /// TYPE^ as NODE-TYPE: root() with the node typed `nodeType`.
  void rootAs(int type, int nodeType);
  /// rule: appends a rule's result (a node, a sibling chain, or nothing) at the end.
  void add(MyAST* tree);
  /// wrap in TYPE: the collected list becomes the children of a new imaginary node.
  void wrap(int type);
  /// The rule's tree: the root if there is one, its range widened to what the rule
  /// consumed, else the list as a sibling chain. Called once, when the rule is done.
  MyAST* tree() {
    widenRoot();
    return root_;
  }
  /// The first and the last node collected, while the rule has made no root; null
  /// before the first.
  MyAST* first() const { return root_; }
  MyAST* last() const { return lastChild_; }

 private:
  /// Adds a node or sibling chain at the end of the list, or under the root.
  void addNode(MyAST* node);
  /// Widens the range of a root the rule made to the text consumed since the rule began.
  void widenRoot() {
    if (rooted_ && beginLine_ != 0 && root_) {
      root_->widen(parser_.consumedSince(beginLine_, beginColumn_));
    }
  }

  ModelicaParser& parser_;
  MyAST* root_ = nullptr;
  MyAST* lastChild_ = nullptr;  // the last node of the list, or the root's last child
  bool rooted_ = false;         // whether root_ is a root the rule made
  int beginLine_ = 0;           // the position of the rule's first token, 0 when the
  int beginColumn_ = 0;         // parser records no ranges
};

/// Counts levels of nesting while it lives: one when it is made, and one more for each
/// deepen(). Past kMaxNestingDepth levels it throws NestingTooDeep at the next token,
/// before the stack of the parser, the walker or the XML writer can run out.
class NestingGuard {
 public:
  explicit NestingGuard(ModelicaParser& parser, int levels = 1);
  ~NestingGuard() { parser_.nestingDepth_ -= levels_; }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;

  /// One level more: each operator of a chain such as a + b + c nests the tree of the
  /// chain one level deeper, though the parser itself does not recurse.
  void deepen();

 private:
  ModelicaParser& parser_;
  int levels_ = 0;
};

/// The syntax error for input nested deeper than the parser accepts.
class NestingTooDeep : public SyntaxError {
 public:
  NestingTooDeep(const Token& token, const std::string& sourceName);
};

/// The fixed text of an imaginary node type: its token name ("INITIAL_EQUATION"), but
/// "MINUS" and "PLUS" for the signs.
const char* imaginaryText(int type);

}  // namespace quillon
