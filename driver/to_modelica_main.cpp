// quillon-to-modelica DOCUMENT [OUTPUT [SOURCE]]: the program that `quillon --to-modelica` runs
// (its options are read there) to print a document back as Modelica text.
#include <iostream>

#include "termination.hpp"
#include "to_modelica.hpp"

int main(int argc, char* argv[]) {
  quillon::removeTemporaryFilesOnTermination();
  if (argc < 2 || argc > 4) {
    std::cerr << "usage: quillon --to-modelica [--source FILE] [-o FILE] DOCUMENT" << std::endl;
    return 1;
  }
  return quillon::printDocumentBack(argv[1], argc >= 3 ? argv[2] : "", argc == 4 ? argv[3] : "");
}
