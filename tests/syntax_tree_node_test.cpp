// The syntax tree node: positions from tokens, the first-child fallback, and the arena
// that releases trees far longer and deeper than the stack could follow.
#include <gtest/gtest.h>

#include "ModelicaTokenTypes.hpp"
#include "MyAST.hpp"

namespace quillon {
namespace {

class SyntaxTreeNode : public ::testing::Test {
 protected:
  MyAST* token(int line, int column) {
    MyAST* node = nodes_.create();
    node->initialize(Token{IDENT, 0, "x", line, column});
    return node;
  }
  MyAST* imaginary() {
    MyAST* node = nodes_.create();
    node->initialize(COMMENT, "COMMENT");
    return node;
  }

  NodeArena nodes_;
};

TEST_F(SyntaxTreeNode, NodeFromATokenHasTheTokensTypeTextAndPosition) {
  MyAST* node = token(3, 5);
  EXPECT_EQ(node->getType(), IDENT);
  EXPECT_EQ(node->getText(), "x");
  EXPECT_EQ(node->getLine(), 3);
  EXPECT_EQ(node->getColumn(), 5);
}

TEST_F(SyntaxTreeNode, ImaginaryNodeWithoutChildrenReportsZero) {
  MyAST* node = imaginary();
  EXPECT_EQ(node->getText(), "COMMENT");
  EXPECT_EQ(node->getLine(), 0);
  EXPECT_EQ(node->getColumn(), 0);
}

TEST_F(SyntaxTreeNode, ImaginaryNodeReportsItsFirstChild) {
  MyAST* node = imaginary();
  node->addChild(token(4, 7));
  node->addChild(token(9, 9));
  EXPECT_EQ(node->getLine(), 4);
  EXPECT_EQ(node->getColumn(), 7);
  ASSERT_NE(node->getFirstChild()->getNextSibling(), nullptr);
  EXPECT_EQ(node->getFirstChild()->getNextSibling()->getLine(), 9);
}

TEST_F(SyntaxTreeNode, FallbackFollowsFirstChildrenOnly) {
  MyAST* outer = imaginary();
  MyAST* inner = imaginary();
  outer->addChild(inner);
  outer->addChild(token(2, 2));  // a later child is never consulted
  EXPECT_EQ(outer->getLine(), 0);
  EXPECT_EQ(outer->getColumn(), 0);

  inner->addChild(token(6, 8));  // imaginary, imaginary, token
  EXPECT_EQ(outer->getLine(), 6);
  EXPECT_EQ(outer->getColumn(), 8);
}

// A million siblings and a million levels are released in one step, and the nodes made
// afterwards come out clean although they reuse the released memory.
TEST_F(SyntaxTreeNode, ArenaReleasesHugeTreesAndHandsOutCleanNodesAfterwards) {
  constexpr int kCount = 1000000;
  MyAST* root = imaginary();
  MyAST* last = token(1, 1);
  root->setFirstChild(last);
  for (int i = 1; i < kCount; ++i) {
    MyAST* next = token(1, 1);
    last->setNextSibling(next);
    last = next;
  }
  MyAST* deepest = imaginary();
  for (int i = 1; i < kCount; ++i) {
    MyAST* child = token(2, 2);
    deepest->setFirstChild(child);
    deepest = child;
  }
  nodes_.release();

  for (int i = 0; i < 2 * kCount; ++i) {
    MyAST* node = nodes_.create();
    ASSERT_EQ(node->getType(), INVALID_TYPE);
    ASSERT_EQ(node->getFirstChild(), nullptr);
    ASSERT_EQ(node->getNextSibling(), nullptr);
    ASSERT_EQ(node->getLine(), 0);
  }
}

}  // namespace
}  // namespace quillon
