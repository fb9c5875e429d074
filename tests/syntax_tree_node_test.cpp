// The syntax tree node: positions from tokens, the first-child fallback, and release
// of trees far longer and deeper than the stack could follow.
#include <antlr/ASTFactory.hpp>
#include <antlr/CommonToken.hpp>
#include <gtest/gtest.h>

#include "ModelicaTokenTypes.hpp"
#include "MyAST.hpp"

namespace quillon {
namespace {

class SyntaxTreeNode : public ::testing::Test {
 protected:
  SyntaxTreeNode() { factory_.setMaxNodeType(kParserTokenCount - 1); }

  antlr::RefAST token(int line, int column) {
    antlr::RefToken t(new antlr::CommonToken(IDENT, "x"));
    t->setLine(line);
    t->setColumn(column);
    return factory_.create(t);
  }
  antlr::RefAST imaginary() { return factory_.create(COMMENT, "COMMENT"); }
  static int line(antlr::RefAST node) { return asMyAST(node)->getLine(); }
  static int column(antlr::RefAST node) { return asMyAST(node)->getColumn(); }

  antlr::ASTFactory factory_{MyAST::TYPE_NAME, &MyAST::factory};
};

TEST_F(SyntaxTreeNode, FactoryMakesMyASTWithTheTokensPosition) {
  antlr::RefAST node = token(3, 5);
  EXPECT_STREQ(node->typeName(), "MyAST");
  EXPECT_EQ(node->getType(), IDENT);
  EXPECT_EQ(node->getText(), "x");
  EXPECT_EQ(line(node), 3);
  EXPECT_EQ(column(node), 5);
}

TEST_F(SyntaxTreeNode, ImaginaryNodeWithoutChildrenReportsZero) {
  antlr::RefAST node = imaginary();
  EXPECT_EQ(node->getText(), "COMMENT");
  EXPECT_EQ(line(node), 0);
  EXPECT_EQ(column(node), 0);
}

TEST_F(SyntaxTreeNode, ImaginaryNodeReportsItsFirstChild) {
  antlr::RefAST node = imaginary();
  node->addChild(token(4, 7));
  node->addChild(token(9, 9));
  EXPECT_EQ(line(node), 4);
  EXPECT_EQ(column(node), 7);
}

TEST_F(SyntaxTreeNode, FallbackFollowsFirstChildrenOnly) {
  antlr::RefAST outer = imaginary();
  antlr::RefAST inner = imaginary();
  outer->addChild(inner);
  outer->addChild(token(2, 2));  // a later child is never consulted
  EXPECT_EQ(line(outer), 0);
  EXPECT_EQ(column(outer), 0);

  inner->addChild(token(6, 8));  // imaginary, imaginary, token
  EXPECT_EQ(line(outer), 6);
  EXPECT_EQ(column(outer), 8);
}

TEST_F(SyntaxTreeNode, DuplicateKeepsThePosition) {
  antlr::RefAST copy = factory_.dup(token(3, 4));
  EXPECT_EQ(line(copy), 3);
  EXPECT_EQ(column(copy), 4);
}

TEST_F(SyntaxTreeNode, ReleasesAMillionSiblingsAndAMillionLevels) {
  constexpr int kCount = 1000000;
  {
    antlr::RefAST root = imaginary();
    antlr::RefAST last = token(1, 1);
    root->setFirstChild(last);
    for (int i = 1; i < kCount; ++i) {
      antlr::RefAST next = token(1, 1);
      last->setNextSibling(next);
      last = next;
    }
  }
  {
    antlr::RefAST root = imaginary();
    antlr::RefAST deepest = root;
    for (int i = 1; i < kCount; ++i) {
      antlr::RefAST child = imaginary();
      deepest->setFirstChild(child);
      deepest = child;
    }
  }
  SUCCEED() << "both trees were released without overflowing the stack";
}

TEST_F(SyntaxTreeNode, ReleaseKeepsSharedSubtreesAlive) {
  antlr::RefAST kept = token(5, 5);
  kept->addChild(token(6, 6));
  {
    antlr::RefAST root = imaginary();
    root->addChild(token(1, 1));
    root->addChild(kept);
  }
  ASSERT_TRUE(kept->getFirstChild());
  EXPECT_EQ(line(kept->getFirstChild()), 6);
}

}  // namespace
}  // namespace quillon
