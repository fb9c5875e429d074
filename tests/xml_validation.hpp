// Test helper: validates an output document against one of the source tree's DTDs, offline,
// whatever system identifier the document's DOCTYPE names.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace quillon::test {

/// Path of dtd/quillon-v2.dtd in the source tree.
std::string dtdPath();

/// Path of dtd/quillon-v3.dtd in the source tree, the vocabulary of --modelica=3.6.
std::string dtdV3Path();

/// Succeeds when the file at `path` is well-formed, has the document type "modelica"
/// without an internal subset, and is valid against the DTD at `dtd`, by default the
/// source tree's quillon-v2.dtd. On failure the message lists every problem as
/// "line:column: text".
::testing::AssertionResult isValidQuillonXml(const std::string& path,
                                             const std::string& dtd = dtdPath());

/// The same for a document given as text.
::testing::AssertionResult isValidQuillonXmlText(const std::string& document,
                                                 const std::string& dtd = dtdPath());

/// Path of dtd/quillon-index.dtd in the source tree, the vocabulary of --index.
std::string indexDtdPath();

/// Succeeds when the file at `path` is an index: document type "index", valid against
/// the source tree's quillon-index.dtd; the message lists every problem otherwise.
::testing::AssertionResult isValidIndexXml(const std::string& path);

}  // namespace quillon::test
