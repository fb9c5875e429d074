// The syntax tree node: positions with a first-child fallback, and a release that never
// recurses, however long a sibling chain or however deep a nesting the tree holds.
#include "MyAST.hpp"

#include <utility>
#include <vector>

namespace quillon {

const char* const MyAST::TYPE_NAME = "MyAST";

namespace {

// The runtime frees a node's first child and next sibling from the node's destructor,
// one call deeper per node: a chain of a million siblings overflows the stack. Instead,
// a dying node hands its links to this queue, and the outermost destructor drops them
// one by one, so each node is released at a constant stack depth. Shared nodes stay
// alive as before: the queue holds ordinary counted handles.
struct ReleaseQueue {
  std::vector<antlr::RefAST> pending;
  bool draining = false;
};

ReleaseQueue& releaseQueue() {
  static ReleaseQueue queue;
  return queue;
}

}  // namespace

MyAST::~MyAST() {
  ReleaseQueue& queue = releaseQueue();
  try {
    if (down) queue.pending.push_back(antlr::RefAST(down));
    if (right) queue.pending.push_back(antlr::RefAST(right));
  } catch (...) {
    return;  // no memory to defer with: let the runtime release the links itself
  }
  down = antlr::RefBaseAST();
  right = antlr::RefBaseAST();
  if (queue.draining) return;
  queue.draining = true;
  while (!queue.pending.empty()) {
    antlr::RefAST node;
    std::swap(node, queue.pending.back());
    queue.pending.pop_back();
  }  // the last handle of a node dies here, and its links join the queue
  queue.draining = false;
}

void MyAST::initialize(antlr::RefToken token) {
  antlr::CommonAST::initialize(token);
  line_ = token->getLine();
  column_ = token->getColumn();
}

void MyAST::initialize(int type, const std::string& nodeText) {
  antlr::CommonAST::initialize(type, nodeText);
  line_ = 0;
  column_ = 0;
}

void MyAST::initialize(antlr::RefAST node) {
  antlr::CommonAST::initialize(node);
  const MyAST* other = asMyAST(node);
  line_ = other->line_;
  column_ = other->column_;
}

// Both walk down the first children only, never along siblings.
int MyAST::getLine() const {
  for (const MyAST* node = this; node; node = asMyAST(node->getFirstChild())) {
    if (node->line_ != 0) return node->line_;
  }
  return 0;
}

int MyAST::getColumn() const {
  for (const MyAST* node = this; node; node = asMyAST(node->getFirstChild())) {
    if (node->column_ != 0) return node->column_;
  }
  return 0;
}

antlr::RefAST MyAST::clone() const {
  return antlr::RefAST(new MyAST(*this));
}

antlr::RefAST MyAST::factory() {
  return antlr::RefAST(new MyAST);
}

}  // namespace quillon
