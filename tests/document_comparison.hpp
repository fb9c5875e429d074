// Comparing documents read back, for the tests and the fuzz target: the default's
// document with the one of --modelica=3.6, and the two documents of a round trip.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "xml_tree.hpp"

namespace quillon::test {

/// Where `modelica36` (the document read back from a run in the mode) differs from
/// `subset` (the default's), element for element and attribute for attribute; empty when
/// they are the same. Allowed: the class's closing annotation stands in the mode as
/// <annotation inside="class"> after the external clause, and a name with subscripts
/// before its last part is written one component_reference per part (compared then
/// without positions), and the value "break" of a modification (`= break`, `:= break`)
/// is the mode's <break/> where the default has a reference to the name "break". The
/// mode alone writes version="3" on the document element, initial="true" on the items
/// of an initial section, the range of an element's text (bline, bcolumn, eline,
/// ecolumn), and a definition for a class without content. The DOCTYPE is not part of
/// the trees.
std::vector<std::string> modeDifferences(const XmlNode& subset, const XmlNode& modelica36);

/// Whether `name` is an attribute of the range of an element's text (bline, bcolumn,
/// eline, ecolumn), which only the mode writes.
bool isRangeAttribute(const std::string& name);

/// Whether `node` is a class that the default leaves out and the mode writes: a
/// definition without content once the classes in it that the default leaves out are gone.
bool leftOutByTheDefault(const XmlNode& node);

/// How many elements of the mode's tree `node` the default leaves out (the classes of
/// leftOutByTheDefault with the classes in them): what the mode's element count has more.
std::size_t elementsLeftOutByTheDefault(const XmlNode& node);

/// Whether the default's reading of `source`, which it translates, is one that no version
/// of Modelica has, so that --modelica=3.6 rightly refuses it (its report is
/// `modeFailure`): a name of the default that the mode's lexer reads as something else
/// (a..b, a.5, a.end, end.x), or a refusal that says why the text is no Modelica (a
/// dotted name where Modelica has one identifier, a class that ends with another name,
/// a missing comma between arguments).
bool onlyTheDefaultReadsIt(const std::string& source, const std::string& modeFailure);

/// "" when the two trees are equal apart from the `sline`, `scolumn` and `file`
/// attributes and the ranges (`bline`, `bcolumn`, `eline`, `ecolumn`), attributes
/// compared in any order; otherwise the path of the first element that differs and how.
std::string differenceApartFromPositions(const XmlNode& first, const XmlNode& second);

/// The same for the written documents at two paths; quick when their texts are the same
/// apart from those attributes.
std::string differenceOfDocuments(const std::string& first, const std::string& second);

}  // namespace quillon::test
