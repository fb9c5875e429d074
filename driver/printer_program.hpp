// --to-modelica runs in a program of its own, quillon-to-modelica, so that the XML
// reader it links is loaded only when a document is printed, never when a source is
// translated.
#pragma once

#include <string>

namespace quillon {

/// Replaces this process with quillon-to-modelica on `documentPath`, `outputPath`
/// (standard output when empty) and `sourcePath` (the source whose layout is kept, none
/// when empty); it is looked for beside this program, then in ../libexec/quillon.
/// Returns only when it cannot be started: the failure is reported on standard error
/// and the exit status is 1.
int runPrinterProgram(const std::string& documentPath, const std::string& outputPath,
                      const std::string& sourcePath);

}  // namespace quillon
