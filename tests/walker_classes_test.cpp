// Class definitions to XML: headers, element lists, sections, short forms, enumerations
// and external clauses.
#include <gtest/gtest.h>

#include "walk_support.hpp"

namespace quillon::test {
namespace {

TEST(WalkerFrame, EmptyFileGivesBareQuillon) {
  Walk walk("");
  ASSERT_EQ(walk.error(), "");
  EXPECT_EQ(walk.fact("@*"), "file=input");
  EXPECT_EQ(walk.fact(""), "");
  EXPECT_EQ(walk.printedCount(), 2);
  EXPECT_EQ(walk.writtenCount(), 2);
}

}  // namespace
}  // namespace quillon::test
