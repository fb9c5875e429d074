// The syntax tree node and the arena that owns a tree's nodes.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "ModelicaLexer.hpp"
#include "block_pool.hpp"

namespace quillon {

/// A stretch of source text: the line and column of its first and of its last character,
/// counted as the lexer counts them. An end line of 0 is no text at all.
struct SourceRange {
  int beginLine = 0;
  int beginColumn = 0;
  int endLine = 0;
  int endColumn = 0;

  bool empty() const { return endLine == 0; }
  /// Grows the range to cover `other` too; an empty range adds nothing.
  void widen(const SourceRange& other);
  /// The range of the one position line:column.
  static SourceRange at(int line, int column) { return {line, column, line, column}; }
  /// The range of the first character alone.
  SourceRange beginning() const { return at(beginLine, beginColumn); }
  /// The range of a token's text.
  static SourceRange of(const Token& token) {
    return {token.line, token.column, token.endLine(), token.endColumn};
  }
};

/// A syntax tree node: type, text, first child, next sibling, and the line and column of
/// the token it was made from. Imaginary nodes hold 0 in both and report the position of
/// their first child instead. A node from an arena that records ranges also has the range
/// of the source text of the tree below it; any other node has none. The text is a view
/// into the source (or a fixed text for imaginary nodes); nodes belong to a NodeArena and
/// are never freed one by one.
class MyAST {
 public:
  /// Type and text from the token, then the token's line and column, and its range.
  void initialize(const Token& token) {
    type_ = token.type;
    text_ = token.text;
    line_ = token.line;
    column_ = token.column;
    if (ranged_) range() = SourceRange::of(token);
  }
  /// Type and text as given; line and column 0 ("not known"), and an empty range.
  void initialize(int type, std::string_view text) {
    type_ = type;
    text_ = text;
    line_ = 0;
    column_ = 0;
    if (ranged_) range() = {};
  }

  int getType() const { return type_; }
  /// Gives a node made from a token the type of the construct it stands for (a word of
  /// Modelica 3.6 that the lexer delivers as a name, such as "constrainedby").
  void setType(int type) { type_ = type; }
  /// Replaces the text, which must live as long as the node.
  void setText(std::string_view text) { text_ = text; }
  std::string_view getText() const { return text_; }
  MyAST* getFirstChild() const { return down_; }
  MyAST* getNextSibling() const { return right_; }
  void setFirstChild(MyAST* child) { down_ = child; }
  void setNextSibling(MyAST* sibling) { right_ = sibling; }
  /// Appends `child` (and its siblings) after the last child.
  void addChild(MyAST* child);

  /// The node's line, or its first child's when the node's own line is 0.
  int getLine() const;
  /// The node's column, or its first child's when the node's own column is 0.
  int getColumn() const;

  /// The source text of the tree below the node, as the parser read it; empty where
  /// no range is recorded.
  SourceRange getRange() const { return ranged_ ? range() : SourceRange{}; }
  /// Grows the range to cover `text` too, where a range is recorded.
  void widen(const SourceRange& text) {
    if (ranged_) range().widen(text);
  }
  void setRange(const SourceRange& text) {
    if (ranged_) range() = text;
  }

 private:
  friend class NodeArena;
  /// The range, which a node that has one holds just after it (a RangedNode).
  SourceRange& range();
  const SourceRange& range() const;

  int type_ = INVALID_TYPE;
  int line_ = 0;
  int column_ = 0;
  bool ranged_ = false;  // whether the node is the first member of a RangedNode
  std::string_view text_;
  MyAST* down_ = nullptr;
  MyAST* right_ = nullptr;
};

/// A node with its range beside it, as an arena that records ranges makes them, so that
/// the nodes of a tree without ranges stay as small as they were.
struct RangedNode {
  MyAST node;
  SourceRange range;
};

// The node is the first member of a standard-layout struct, so that the two share an
// address and a pointer to one converts to the other.
static_assert(std::is_standard_layout_v<RangedNode>);

inline SourceRange& MyAST::range() { return reinterpret_cast<RangedNode*>(this)->range; }
inline const SourceRange& MyAST::range() const {
  return reinterpret_cast<const RangedNode*>(this)->range;
}

/// Owns the nodes of syntax trees, allocated in blocks and released all at once, so that
/// neither making nor releasing a tree costs a heap call per node or recursion.
class NodeArena {
 public:
  /// A new node with type INVALID_TYPE, no text, no links and position 0; with an empty
  /// range where the arena records ranges.
  MyAST* create() {
    ++made_;
    return recordsRanges_ ? createRanged() : current_->nodes.create();
  }
  /// Makes the nodes made from now on record the ranges of their text.
  void recordRanges() { recordsRanges_ = true; }
  /// Keeps `text` until the next release, for a node's text that is not in the source.
  std::string_view keepText(std::string text) {
    return current_->texts.emplace_back(std::move(text));
  }
  /// Releases every node made so far; the memory is kept for the nodes made next.
  void release() {
    for (Storage& storage : storage_) storage.release();
    made_ = 0;
  }
  /// Releases the nodes made before the turn before this one: those made since then stay
  /// until the next turn, while new nodes are made apart from them.
  void turn() {
    current_ = current_ == &storage_[0] ? &storage_[1] : &storage_[0];
    current_->release();
    made_ = 0;
  }
  /// The number of nodes made since the last release or turn.
  std::size_t made() const { return made_; }

 private:
  /// A new node that holds its range beside it.
  MyAST* createRanged();

  /// Where nodes and their texts are made; two, taking turns.
  struct Storage {
    BlockPool<MyAST, 4096> nodes;
    BlockPool<RangedNode, 4096> rangedNodes;
    std::deque<std::string> texts;
    void release() {
      nodes.release();
      rangedNodes.release();
      texts.clear();
    }
  };
  Storage storage_[2];
  Storage* current_ = &storage_[0];
  bool recordsRanges_ = false;
  std::size_t made_ = 0;
};

}  // namespace quillon
