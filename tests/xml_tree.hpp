// A written document read back as a plain tree of elements, for tests and the fuzz target
// to compare documents with.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace quillon::test {

/// An element of the document as read back from the written file.
struct XmlNode {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;  // in document order
  std::vector<XmlNode> children;                                // elements only
};

/// Reads the document at `path` (without loading its DTD) into `root`; answers "" or
/// what went wrong.
std::string readDocument(const std::string& path, XmlNode& root);

}  // namespace quillon::test
