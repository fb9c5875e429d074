// The printing half of the library: documents back to Modelica text, through the
// printer and the merge with a source's layout.
#include <libxml/parser.h>

#include <fstream>
#include <iterator>

#include "ModelicaPrinter.hpp"
#include "print_with_source.hpp"
#include "quillon.hpp"

namespace quillon::api {

namespace {

// libxml2 sets up its global tables on first use, which must not happen on two threads
// at once.
void initialiseXmlReader() {
  static const bool initialised = (xmlInitParser(), true);
  (void)initialised;
}

// Runs `printing`, with the printer's and the merge's errors turned into the library's.
template <typename Printing>
auto printing(Printing print) {
  initialiseXmlReader();
  try {
    return print();
  } catch (const printer::CannotOpen& e) {
    throw CannotOpen(e.what());
  } catch (const printer::PrintError& e) {
    throw DocumentError(e.what());
  } catch (const merge::SourceMismatch& e) {
    throw SourceMismatch(e.what());
  }
}

SourcedText sourced(merge::SourcedText text) { return {std::move(text.text), text.layoutKept}; }

}  // namespace

std::string printModelica(std::string_view document, const std::string& documentName) {
  return printing(
      [&] { return printer::printModelica(printer::XmlInput(document, documentName)); });
}

std::string printModelicaFile(const std::string& documentPath) {
  return printing([&] { return printer::printModelica(documentPath); });
}

SourcedText printWithSource(std::string_view document, const std::string& documentName,
                            std::string_view source, const std::string& sourceName) {
  return printing([&] {
    return sourced(merge::printWithSource(std::string(document), documentName,
                                          std::string(source), sourceName));
  });
}

SourcedText printFileWithSource(const std::string& documentPath, const std::string& sourcePath) {
  return printing([&] { return sourced(merge::printWithSource(documentPath, sourcePath)); });
}

}  // namespace quillon::api
