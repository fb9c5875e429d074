// A cursor over the children of one syntax tree node, which the walker's rules take in
// order as their patterns name them.
#pragma once

#include "ModelicaTreeWalker.hpp"

namespace quillon {

/// The children of one node, taken one at a time. A child of the wrong type fails as
/// the walker's match() does, and a child left over as its noViableAlt() does, so that
/// each error names the offending node.
class NodeCursor {
 public:
  /// The children of `parent`; none when `parent` is null.
  NodeCursor(ModelicaTreeWalker& walker, MyAST* parent)
      : walker_(walker), next_(parent ? parent->getFirstChild() : nullptr) {}

  /// The next child, or null at the end.
  MyAST* peek() const { return next_; }
  /// The type of the next child: NULL_TREE_LOOKAHEAD at the end.
  int nextType() const { return typeOf(next_); }
  /// Takes the next child, or null at the end.
  MyAST* take() {
    MyAST* child = next_;
    if (child) next_ = child->getNextSibling();
    return child;
  }
  /// Takes the next child, which must have type `type`.
  MyAST* expect(int type) {
    walker_.match(next_, type);
    return take();
  }
  /// Takes the next child if it has type `type`; null otherwise.
  MyAST* optional(int type) { return nextType() == type ? take() : nullptr; }
  /// Fails at the first child not taken, if there is one.
  void finish() const {
    if (next_) walker_.noViableAlt(next_);
  }

 private:
  ModelicaTreeWalker& walker_;
  MyAST* next_;
};

}  // namespace quillon
