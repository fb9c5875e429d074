// The document frame: the "quillon" element with "file" and "within", one "definition"
// per class in source order, the element count, and the start rule's errors.
#include <gtest/gtest.h>

#include "ModelicaTokenTypes.hpp"
#include "walk_support.hpp"

namespace quillon::test {
namespace {

TEST(WalkerFrame, WithinClause) {
  struct Case {
    const char* source;
    const char* attributes;
  };
  const Case cases[] = {
      {"", "file=input"},
      {"within;", "file=input"},  // no name, no attribute
      {"within A;", "file=input within=A"},
      {"within A.B.C;", "file=input within=A.B.C"},
      {"within A .B .C;", "file=input within=A.B.C"},  // parts as separate tokens
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Walk walk(c.source);
    ASSERT_EQ(walk.error(), "");
    EXPECT_EQ(walk.fact("@*"), c.attributes);
  }
}

TEST(WalkerFrame, DefinitionsInSourceOrderAndEmptyOnesDropped) {
  Walk walk("within P;\nmodel A \"a\" end A;\nmodel Empty end Empty;\nfinal model C \"c\" end C;");
  ASSERT_EQ(walk.error(), "");
  EXPECT_EQ(walk.fact(""), "definition definition");
  EXPECT_EQ(walk.fact("definition[1]/@ident"), "A");
  EXPECT_EQ(walk.fact("definition[2]/@ident"), "C");
  EXPECT_EQ(walk.fact("definition[1]/@final"), "(absent)");
  EXPECT_EQ(walk.fact("definition[2]/@final"), "true");
  // modelica, quillon, two definitions and their two string comments with a literal each
  EXPECT_EQ(walk.printedCount(), 8);
  EXPECT_EQ(walk.writtenCount(), 8);
}

TEST(WalkerFrame, StartRuleRejectsTreesOutsideItsPattern) {
  struct Case {
    const char* name;
    MyAST* tree;
    const char* error;
  };
  const Case cases[] = {
      {"root of another type", treeNode(CLASS_DEFINITION, "CLASS_DEFINITION", 0, 0),
       "MismatchedToken"},
      {"first child neither within, final nor a class",
       treeNode(STORED_DEFINITION, "STORED_DEFINITION", 0, 0, {treeNode(IDENT, "x", 2, 3)}),
       "NoViableAlternative 2:3"},
      {"within clause with a child that is no name",
       treeNode(STORED_DEFINITION, "STORED_DEFINITION", 0, 0,
                {treeNode(WITHIN, "within", 1, 1, {treeNode(STRING, "s", 1, 8)})}),
       "NoViableAlternative 1:8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Walk walk(c.tree);
    EXPECT_EQ(walk.error().substr(0, std::string(c.error).size()), c.error) << walk.error();
    EXPECT_FALSE(walk.wroteFile());
  }
}

// After the class definitions, a node of any other type ends the loop; it and whatever
// follows it are passed over.
TEST(WalkerFrame, ChildrenAfterTheDefinitionsAreNotExamined) {
  MyAST* definition = treeNode(
      CLASS_DEFINITION, "CLASS_DEFINITION", 0, 0,
      {treeNode(MODEL, "model", 1, 1), treeNode(IDENT, "A", 1, 7),
       treeNode(STRING_COMMENT, "STRING_COMMENT", 0, 0, {treeNode(STRING, "a", 1, 9)})});
  Walk walk(treeNode(STORED_DEFINITION, "STORED_DEFINITION", 0, 0,
                     {definition, treeNode(IDENT, "x", 2, 1), treeNode(WITHIN, "within", 3, 1)}));
  ASSERT_EQ(walk.error(), "");
  EXPECT_EQ(walk.fact(""), "definition");
  EXPECT_EQ(walk.fact("definition/@ident"), "A");
}

}  // namespace
}  // namespace quillon::test
