// The syntax tree node: children, and positions with a first-child fallback.
#include "MyAST.hpp"

namespace quillon {

void MyAST::addChild(MyAST* child) {
  if (!child) return;
  if (!down_) {
    down_ = child;
    return;
  }
  MyAST* last = down_;
  while (last->right_) last = last->right_;
  last->right_ = child;
}

// Both walk down the first children only, never along siblings.
int MyAST::getLine() const {
  for (const MyAST* node = this; node; node = node->down_) {
    if (node->line_ != 0) return node->line_;
  }
  return 0;
}

int MyAST::getColumn() const {
  for (const MyAST* node = this; node; node = node->down_) {
    if (node->column_ != 0) return node->column_;
  }
  return 0;
}

}  // namespace quillon
