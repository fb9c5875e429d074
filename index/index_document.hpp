// The index document: every class of a run by its full name, with the names it writes and
// what they resolve to.
#pragma once

#include <vector>

#include "language.hpp"
#include "output.hpp"
#include "resolution.hpp"

namespace quillon::index {

/// The system identifier that the index's DOCTYPE names.
constexpr const char* kIndexDtdSystemId = "https://quillon.example/dtd/quillon-index.dtd";

/// Writes the index of `classes`, sorted by full name, to `target` as every output is
/// written (through a temporary file renamed over the output); `language` is the one the
/// sources were read in. Every failure to write is a std::runtime_error as
/// outputFailure() words it.
void writeIndex(const std::vector<IndexedClass>& classes, Language language,
                const DocumentTarget& target);

}  // namespace quillon::index
