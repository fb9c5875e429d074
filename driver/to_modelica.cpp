// The run of --to-modelica: reads, prints, then writes the text in one piece, so that
// a failure leaves no output behind.
#include "to_modelica.hpp"

#include <exception>
#include <iostream>
#include <utility>

#include "ModelicaPrinter.hpp"
#include "print_with_source.hpp"
#include "output.hpp"

namespace quillon {

// Chooses between a plain printing and one that follows a source's layout, holds the result in
// memory, and hands it to OutputFile. Exceptions derived from std::exception become a message and
// an exit status.
int printDocumentBack(const std::string& documentPath, const std::string& outputPath,
                      const std::string& sourcePath) {
  const std::string output = outputPath.empty() ? "-" : outputPath;
  // Tested before anything is read or opened, so a refused run leaves the document untouched.
  if (writesOnto(output, documentPath)) {
    std::cerr << outputFailure(output, "it is the document " + documentPath) << std::endl;
    return 1;
  }
  std::string text;
  try {
    if (sourcePath.empty()) {
      text = printer::printModelica(documentPath);
    } else {
      merge::SourcedText sourced = merge::printWithSource(documentPath, sourcePath);
      // Losing the layout is only a notice: the text is still written, and the status can still be
      // 0.
      if (!sourced.layoutKept)
        std::cerr << "quillon: the layout of " << sourcePath
                  << " could not be kept; the document is printed afresh" << std::endl;
      text = std::move(sourced.text);
    }
  } catch (const printer::CannotOpen& e) {
    // Handlers are tried in order, so this one stands first to give status 2.
    std::cerr << e.what() << std::endl;
    return 2;
  } catch (const std::exception& e) {
    std::cerr << e.what() << std::endl;
    return 1;
  }
  try {
    OutputFile file(output);
    file.commit(text);
  } catch (const std::exception& e) {
    std::cerr << e.what() << std::endl;
    return 1;
  }
  return 0;
}

}  // namespace quillon
