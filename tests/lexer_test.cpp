#include <gtest/gtest.h>
#include "parse_support.hpp"
TEST(Smoke, EmptyFile) { EXPECT_EQ(quillon::test::parseFile(""), "STORED_DEFINITION"); }
