// Printing a document back with the layout of the source it was translated from.
#pragma once

#include <stdexcept>
#include <string>

namespace quillon::merge {

/// A source that cannot serve the document: it does not translate, or it is not the
/// file the document came from in any recognisable way. what() names it.
class SourceMismatch : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct SourcedText {
  std::string text;
  /// False when the merged text did not read back as the document and `text` is the
  /// document printed afresh instead.
  bool layoutKept = true;
};

/// The Modelica text of the document at `documentPath`: the bytes of `sourcePath`
/// wherever the document is as the source's own translation (in the document's
/// language), new text where it differs. Throws what printer::printModelica throws for
/// the document, printer::CannotOpen for a source that cannot be opened, and
/// SourceMismatch.
SourcedText printWithSource(const std::string& documentPath, const std::string& sourcePath);
/// The same for the document's bytes and the source's, read already; the paths name them
/// in messages and the source in its translation.
SourcedText printWithSource(std::string documentBytes, const std::string& documentPath,
                            const std::string& source, const std::string& sourcePath);

}  // namespace quillon::merge
