// The run of --to-modelica: one document printed back as Modelica text.
#pragma once

#include <string>

namespace quillon {

/// Prints the document at `documentPath` to `outputPath`, or to standard output when
/// that is empty or "-"; with the layout of `sourcePath` unless that is empty. An
/// output that is the document itself is refused; one that is the source replaces it
/// once the whole text is there. Reports every failure on standard error and returns
/// the exit status: 0 done, 1 a document, source or output that fails, 2 a document or
/// source that cannot be opened.
int printDocumentBack(const std::string& documentPath, const std::string& outputPath,
                      const std::string& sourcePath);

}  // namespace quillon
