// use_quillon SOURCE OUTPUT: translates a text in both languages, prints a document
// back, reports a syntax error's parts and writes SOURCE's document to OUTPUT.
#include <quillon/quillon.hpp>

#include <iostream>
#include <string>

namespace {

const char* const kModel = "model M\n  Real x(start = 1);\nequation\n  der(x) = -x;\nend M;\n";

// The first three lines of a document: its declaration, DOCTYPE and document element.
std::string head(const std::string& document) {
  std::size_t end = 0;
  for (int line = 0; line < 3; ++line) end = document.find('\n', end) + 1;
  return document.substr(0, end);
}

}  // namespace

int main(int argc, char* argv[]) {
  namespace api = quillon::api;
  if (argc != 3) return 2;
  const std::string document = api::translateText(kModel, "m.mo");
  std::cout << head(document) << api::printModelica(document, "m.mo.xml");
  api::TranslateOptions modelica36;
  modelica36.language = api::Language::Modelica36;
  std::cout << head(api::translateText(kModel, "m.mo", modelica36));
  try {
    api::translateText("model M\n  Real x\nend M;\n", "bad.mo");
  } catch (const api::SyntaxError& e) {
    std::cout << e.file() << " | " << e.line() << " | " << e.column() << " | " << e.message()
              << "\n";
  }
  std::cout << api::translateFileTo(argv[1], argv[2]) << " elements\n";
  std::cout << api::printFileWithSource(argv[2], argv[1]).text;
  return 0;
}
