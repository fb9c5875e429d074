// The run of --to-modelica: reads, prints, then writes the text in one piece, so that
// a failure leaves no output behind.
#include "to_modelica.hpp"

#include <exception>
#include <iostream>

#include "ModelicaPrinter.hpp"
#include "output.hpp"

namespace quillon {

int printDocumentBack(const std::string& documentPath, const std::string& outputPath) {
  std::string text;
  try {
    text = printer::printModelica(documentPath);
  } catch (const printer::CannotOpen& e) {
    std::cerr << e.what() << std::endl;
    return 2;
  } catch (const std::exception& e) {
    std::cerr << e.what() << std::endl;
    return 1;
  }
  if (outputPath.empty()) {
    std::cout << text << std::flush;
    return std::cout ? 0 : 1;
  }
  try {
    TemporaryFile file(outputPath);
    file.write(text);
    file.commit();
  } catch (const std::exception& e) {
    std::cerr << e.what() << std::endl;
    return 1;
  }
  return 0;
}

}  // namespace quillon
