// The run of --to-modelica: one document printed back as Modelica text.
#pragma once

#include <string>

namespace quillon {

/// Prints the document at `documentPath` to `outputPath`, or to standard output when
/// that is empty or "-"; an output that is the document itself is refused. Reports
/// every failure on standard error and returns the exit status: 0 done, 1 a document or
/// output that fails, 2 a document that cannot be opened.
int printDocumentBack(const std::string& documentPath, const std::string& outputPath);

}  // namespace quillon
