// The vocabulary that the printer reads: the elements and attributes of quillon-v2.dtd
// and what quillon-v3.dtd (the documents of --modelica=3.6) adds.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>

#include "xml_input.hpp"

namespace quillon::printer {

/// Whether the document is one of quillon-v3.dtd: its document element says version="3"
/// (another version fails), or, without a version, its DOCTYPE names quillon-v3.dtd.
/// Every other document is read with the vocabulary of quillon-v2.dtd.
bool namesVersion3(const XmlInput& input);

/// Fails with the line of the first element, attribute or attribute value under
/// `top` (itself included) that the document's vocabulary lacks.
void checkVocabulary(const XmlInput& input, const xmlNode* top, bool version3);

/// Whether quillon-v3.dtd adds `value` to the values of the attribute `name`.
bool isAddedValue(const std::string& name, const std::string& value);

/// The elements of the vocabulary of quillon-v3.dtd (`version3`) or quillon-v2.dtd, each
/// with the names of its attributes, as the printer reads them.
std::map<std::string, std::set<std::string>> vocabularyElements(bool version3);

/// The attribute values that quillon-v3.dtd adds, as (attribute, value) pairs.
std::set<std::pair<std::string, std::string>> addedValues();

}  // namespace quillon::printer
