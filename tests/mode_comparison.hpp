// Test helper: whether the document that --modelica=3.6 writes for a source is the one
// the default writes, apart from what the mode writes differently on purpose.
#pragma once

#include <gtest/gtest.h>

#include "document_comparison.hpp"

namespace quillon::test {

/// Succeeds when modeDifferences() finds none; otherwise fails with every difference.
::testing::AssertionResult sameApartFromTheMode(const XmlNode& subset, const XmlNode& modelica36);

}  // namespace quillon::test
