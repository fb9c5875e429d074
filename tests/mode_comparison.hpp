// Test helper: whether the document that --modelica=3.6 writes for a source is the one
// the default writes, apart from what the mode writes differently on purpose.
#pragma once

#include <gtest/gtest.h>

#include "walk_support.hpp"

namespace quillon::test {

/// Succeeds when `modelica36` (the document read back from a run in the mode) equals
/// `subset` (the default's), element for element and attribute for attribute, except
/// that the class's closing annotation stands in the mode as <annotation inside="class">
/// after the external clause, and that a name with subscripts before its last part is
/// written one component_reference per part (compared then without positions). The
/// DOCTYPE is not part of the trees.
::testing::AssertionResult sameApartFromTheMode(const XmlNode& subset, const XmlNode& modelica36);

}  // namespace quillon::test
