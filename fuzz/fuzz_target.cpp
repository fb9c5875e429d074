// Fuzz target: the whole pipeline, lexer to written document, on arbitrary bytes, in
// both languages. Every input must end in a translated document or in one of the reported
// failures; a crash, a sanitizer report or an unknown exception is a finding, and so is
// a broken rule between the documents: the mode reads what the default reads (unless only
// the default reads it so, no version of Modelica), every document survives the round
// trip, and printed with --source gives its source back byte for byte.
#include <unistd.h>


#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "ModelicaLexer.hpp"
#include "document_comparison.hpp"
#include "print_with_source.hpp"
#include "round_trip.hpp"

namespace {

using quillon::Language;
using quillon::test::Translation;

// The documents go to files of this process in memory-backed storage when there is one,
// so that runs do not wear a disk.
std::string scratchPath(const std::string& name) {
  static const std::string prefix =
      std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/quillon-fuzz-" +
      std::to_string(getpid()) + "-";
  return prefix + name;
}

std::string documentPath(Language language) {
  return scratchPath(language == Language::Modelica36 ? "modelica36.xml" : "default.xml");
}

void removeDocuments() {
  std::remove(documentPath(Language::Subset).c_str());
  std::remove(documentPath(Language::Modelica36).c_str());
}

const char* nameOf(Language language) {
  return language == Language::Modelica36 ? "--modelica=3.6" : "the default";
}

// Reports what broke and aborts, so that the engine keeps the input; a campaign goes on
// in other processes, so the documents go first.
[[noreturn]] void finding(const std::string& what, const std::vector<std::string>& details) {
  std::fprintf(stderr, "%s\n", what.c_str());
  for (const std::string& detail : details) std::fprintf(stderr, "  %s\n", detail.c_str());
  removeDocuments();
  std::abort();
}

// Translates the input in `language`.
Translation translate(const std::string& source, Language language) {
  Translation translation =
      quillon::test::translateText(source, "fuzz.mo", language, documentPath(language));
  if (translation.failure == "Exception: unknown error") finding("unexpected exception type", {});
  return translation;
}

void checkRoundTrip(Language language) {
  std::vector<std::string> problems =
      quillon::test::roundTripProblems(documentPath(language), language,
                                       scratchPath("round-trip.xml"));
  if (!problems.empty()) finding(std::string("round trip in ") + nameOf(language), problems);
}

// The document printed with the layout of its source is the source. The source is
// written under another name than the document names, so that the merge of the two
// printings runs, not the comparison of the translator's bytes.
void checkSourcePrinting(const std::string& source, Language language) {
  const std::string sourcePath = scratchPath("source.mo");
  FILE* file = std::fopen(sourcePath.c_str(), "wb");
  if (!file) return;
  std::fwrite(source.data(), 1, source.size(), file);
  std::fclose(file);
  try {
    quillon::merge::SourcedText text =
        quillon::merge::printWithSource(documentPath(language), sourcePath);
    if (text.text != source || !text.layoutKept)
      finding(std::string("--source does not give the source back in ") + nameOf(language),
              {text.layoutKept ? "other bytes" : "printed afresh"});
  } catch (const std::exception& e) {
    finding(std::string("--source fails in ") + nameOf(language), {e.what()});
  }
  std::remove(sourcePath.c_str());
}

// What the default writes, the mode writes too, apart from its own differences, unless
// the default reads the source in a way no version of Modelica has (`not.a(b)` is a call
// of the function "not.a" there, `not .a(b)` in the mode).
void checkSuperset(const std::string& source) {
  quillon::test::XmlNode bySubset, byModelica36;
  std::string unread = quillon::test::readDocument(documentPath(Language::Subset), bySubset);
  if (unread.empty()) {
    unread = quillon::test::readDocument(documentPath(Language::Modelica36), byModelica36);
  }
  if (!unread.empty()) finding("a written document cannot be read", {unread});
  std::vector<std::string> problems = quillon::test::modeDifferences(bySubset, byModelica36);
  if (!problems.empty() && !quillon::test::onlyTheDefaultReadsIt(source, "")) {
    finding("--modelica=3.6 writes another document than the default", problems);
  }
}

// Every token as "type line:column text", then the error if there is one.
std::vector<std::string> tokens(quillon::ModelicaLexer& lexer) {
  std::vector<std::string> lexed;
  try {
    for (;;) {
      quillon::Token token = lexer.nextToken();
      lexed.push_back(std::to_string(token.type) + " " + std::to_string(token.line) + ":" +
                      std::to_string(token.column) + " " + std::string(token.text));
      if (token.type == quillon::EOF_) break;
      lexer.releaseTextBefore(token.text.data());
    }
  } catch (const quillon::SyntaxError& e) {
    lexed.push_back(e.what());
  }
  return lexed;
}

// A source read from a stream in small blocks gives the tokens of the whole text.
void checkStreamedLexing(const std::string& source, Language language) {
  quillon::ModelicaLexer whole(source, "fuzz.mo", language);
  std::istringstream input(source);
  quillon::ModelicaLexer streamed(input, "fuzz.mo", language, 7);
  if (tokens(whole) != tokens(streamed)) {
    finding(std::string("the lexer reads a stream otherwise than the text in ") + nameOf(language),
            {});
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string source(reinterpret_cast<const char*>(data), size);
  checkStreamedLexing(source, Language::Subset);
  checkStreamedLexing(source, Language::Modelica36);
  const bool bySubset = translate(source, Language::Subset).written;
  const Translation inTheMode = translate(source, Language::Modelica36);
  const bool byModelica36 = inTheMode.written;
  if (bySubset && !byModelica36) {
    // The mode reads Modelica: a reading that only the default has may be refused.
    if (!quillon::test::onlyTheDefaultReadsIt(source, inTheMode.failure)) {
      finding("the default translates this input, --modelica=3.6 does not", {inTheMode.failure});
    }
    checkRoundTrip(Language::Subset);
    removeDocuments();
    return 0;
  }
  if (bySubset) checkSuperset(source);
  if (bySubset) checkRoundTrip(Language::Subset);
  if (byModelica36) checkRoundTrip(Language::Modelica36);
  if (bySubset) checkSourcePrinting(source, Language::Subset);
  if (byModelica36) checkSourcePrinting(source, Language::Modelica36);
  removeDocuments();
  return 0;
}
