// The syntax tree node: children, positions with a first-child fallback, and ranges of
// source text.
#include "MyAST.hpp"

namespace quillon {

namespace {

bool before(int line, int column, int otherLine, int otherColumn) {
  return line < otherLine || (line == otherLine && column < otherColumn);
}

}  // namespace

void SourceRange::widen(const SourceRange& other) {
  if (other.empty()) return;
  if (empty()) {
    *this = other;
    return;
  }
  if (before(other.beginLine, other.beginColumn, beginLine, beginColumn)) {
    beginLine = other.beginLine;
    beginColumn = other.beginColumn;
  }
  if (before(endLine, endColumn, other.endLine, other.endColumn)) {
    endLine = other.endLine;
    endColumn = other.endColumn;
  }
}

MyAST* NodeArena::createRanged() {
  MyAST* node = &current_->rangedNodes.create()->node;
  node->ranged_ = true;
  return node;
}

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
