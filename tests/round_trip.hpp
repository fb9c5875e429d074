// The round trip of a translated source, for the tests and the fuzz target: its document
// printed as Modelica text, that text translated again, the second document printed again.
#pragma once

#include <string>
#include <vector>

#include "language.hpp"

namespace quillon::test {

/// How one translation of a source text ended.
struct Translation {
  bool written = false;
  std::string failure;  ///< when not written: the console's report, "Exception: ..." or so
};

/// Translates `source` in `language` into the file `document`, as `name` (the document's
/// "file" attribute and the name in messages); prints nothing.
Translation translateText(const std::string& source, const std::string& name, Language language,
                          const std::string& document);

/// Checks the round trip of `document`, which a translation in `language` wrote: its
/// printed text translates (into the file `second`, removed afterwards) to the same
/// document apart from the positions, ranges and `file` attributes, and that second
/// document prints as the same text byte for byte. Answers what breaks it, nothing when it
/// holds. `printed`, when given, receives the printed text.
std::vector<std::string> roundTripProblems(const std::string& document, Language language,
                                           const std::string& second,
                                           std::string* printed = nullptr);

}  // namespace quillon::test
