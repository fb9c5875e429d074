// Comparing documents read back, for the tests and the fuzz target: the default's
// document with the one of --modelica=3.6, and the two documents of a round trip.
#pragma once

#include <string>
#include <vector>

#include "xml_tree.hpp"

namespace quillon::test {

/// Where `modelica36` (the document read back from a run in the mode) differs from
/// `subset` (the default's), element for element and attribute for attribute; empty when
/// they are the same. Allowed: the class's closing annotation stands in the mode as
/// <annotation inside="class"> after the external clause, and a name with subscripts
/// before its last part is written one component_reference per part (compared then
/// without positions). The DOCTYPE is not part of the trees.
std::vector<std::string> modeDifferences(const XmlNode& subset, const XmlNode& modelica36);

/// "" when the two trees are equal apart from the `sline`, `scolumn` and `file`
/// attributes (attributes compared in any order); otherwise the path of the first
/// element that differs and how.
std::string differenceApartFromPositions(const XmlNode& first, const XmlNode& second);

/// The same for the written documents at two paths; quick when their texts are the same
/// apart from those attributes.
std::string differenceOfDocuments(const std::string& first, const std::string& second);

}  // namespace quillon::test
