// The round trip: translate, print, translate, print.
#include "round_trip.hpp"

#include <cstdio>
#include <exception>
#include <sstream>

#include "ModelicaPrinter.hpp"
#include "document_comparison.hpp"
#include "pipeline.hpp"

namespace quillon::test {

namespace {

// Prints `document` into `text`; answers "" or the printer's refusal.
std::string print(const std::string& document, std::string& text) {
  try {
    text = printer::printModelica(document);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

std::string lineAt(const std::string& text, std::size_t begin) {
  std::size_t end = text.find('\n', begin);
  return "\"" + text.substr(begin, end == std::string::npos ? std::string::npos : end - begin) +
         "\"";
}

// Where two texts first differ: "line N: "first" became "second"".
std::string firstDifferentLine(const std::string& first, const std::string& second) {
  std::size_t at = 0;
  while (at < first.size() && at < second.size() && first[at] == second[at]) ++at;
  std::size_t begin = 0, line = 1;  // of the line that holds `at`
  // Counting in `first` alone is enough, because both texts are equal before `at`.
  for (std::size_t i = 0; i < at; ++i) {
    if (first[i] == '\n') {
      begin = i + 1;
      ++line;
    }
  }
  auto shown = [&](const std::string& text) {
    // `begin` never exceeds either size, but equals it when a text stops right after a newline:
    // "a\n" against "a\nb" shows (end of text) for the first.
    return begin < text.size() ? lineAt(text, begin) : std::string("(end of text)");
  };
  return "line " + std::to_string(line) + ": " + shown(first) + " became " + shown(second);
}

}  // namespace

Translation translateText(const std::string& source, const std::string& name, Language language,
                          const std::string& document) {
  std::istringstream input(source);
  std::ostringstream console;  // the element count
  Translation translation;
  try {
    translate(input, name, document, defaultDtdSystemId(language), language, console);
    // Reached only when translate() returns normally, so any exception leaves `written` false.
    translation.written = true;
  } catch (...) {
    // Must run inside the handler, while the exception is still the current one.
    translation.failure = describeCurrentException();
  }
  return translation;
}

std::vector<std::string> roundTripProblems(const std::string& document, Language language,
                                           const std::string& second, std::string* printed) {
  std::string text;
  std::string refusal = print(document, text);
  if (!refusal.empty()) return {"the printer refuses the document: " + refusal};
  // Filled before the later checks, so the caller has the text even when one of them fails.
  if (printed) *printed = text;

  Translation again = translateText(text, "printed.mo", language, second);
  // Without a second document there is nothing to compare or print, so this ends the check; the
  // later problems are collected together.
  if (!again.written) return {"the printed text does not translate: " + again.failure};
  std::vector<std::string> problems;
  std::string difference = differenceOfDocuments(document, second);
  if (!difference.empty()) {
    problems.push_back("the printed text translates to another document: " + difference);
  }
  std::string textAgain;
  refusal = print(second, textAgain);
  if (!refusal.empty()) {
    problems.push_back("the printer refuses the second document: " + refusal);
  } else if (textAgain != text) {
    problems.push_back("the second document prints other text: " +
                       firstDifferentLine(text, textAgain));
  }
  // Comes last because both the comparison and the second printing need the file.
  std::remove(second.c_str());
  return problems;
}

}  // namespace quillon::test
