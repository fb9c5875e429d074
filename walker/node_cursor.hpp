// A cursor over the children of one syntax tree node, which the walker's rules take in
// order as their patterns name them.
#pragma once

#include "ModelicaTreeWalker.hpp"
#include "class_items.hpp"

namespace quillon {

/// The children of one node, taken one at a time. A child of the wrong type fails as
/// the walker's match() does, and a child left over as its noViableAlt() does, so that
/// each error names the offending node. The children of a class may also be taken as
/// they are parsed (ClassItems): each is asked for only when the walker looks at it.
class NodeCursor {
 public:
  /// The children of `parent`; none when `parent` is null.
  NodeCursor(ModelicaTreeWalker& walker, MyAST* parent)
      : walker_(walker), next_(parent ? parent->getFirstChild() : nullptr) {}
  /// The children of a class that is being parsed.
  NodeCursor(ModelicaTreeWalker& walker, ClassItems& items)
      : walker_(walker), items_(&items), fetched_(false) {}

  /// The next child, or null at the end.
  MyAST* peek() {
    fetch();
    return next_;
  }
  /// The type of the next child: NULL_TREE_LOOKAHEAD at the end.
  int nextType() { return typeOf(peek()); }
  /// Takes the next child, or null at the end.
  MyAST* take() {
    MyAST* child = peek();
    if (!child) return nullptr;
    if (items_) {
      fetched_ = false;
    } else {
      next_ = child->getNextSibling();
    }
    return child;
  }
  /// Takes the next child, which must have type `type`.
  MyAST* expect(int type) {
    walker_.match(peek(), type);
    return take();
  }
  /// Takes the next child if it has type `type`; null otherwise.
  MyAST* optional(int type) { return nextType() == type ? take() : nullptr; }
  /// Fails at the first child not taken, if there is one.
  void finish() {
    if (MyAST* left = peek()) walker_.noViableAlt(left);
  }

 private:
  void fetch() {
    if (fetched_) return;
    next_ = items_->next();
    fetched_ = true;
  }

  ModelicaTreeWalker& walker_;
  ClassItems* items_ = nullptr;
  bool fetched_ = true;  // whether next_ is the next child
  MyAST* next_ = nullptr;
};

}  // namespace quillon
