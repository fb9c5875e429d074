// Test helper: validates an output document against the source tree's DTD, offline,
// whatever system identifier the document's DOCTYPE names.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace quillon::test {

/// Path of dtd/quillon-v2.dtd in the source tree.
std::string dtdPath();

/// Succeeds when the file at `path` is well-formed, has the document type "modelica"
/// without an internal subset, and is valid against the source tree's DTD. On failure
/// the message lists every problem as "line:column: text".
::testing::AssertionResult isValidQuillonXml(const std::string& path);

/// The same for a document given as text.
::testing::AssertionResult isValidQuillonXmlText(const std::string& document);

}  // namespace quillon::test
