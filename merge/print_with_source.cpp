// The source translated, both documents printed, the three texts lexed and merged; the
// merged text is read back before it is trusted.
#include "print_with_source.hpp"

#include <fstream>
#include <iterator>
#include <sstream>

#include "ModelicaPrinter.hpp"
#include "ModelicaTokenTypes.hpp"
#include "pipeline.hpp"
#include "three_way.hpp"
#include "token_diff.hpp"
#include "token_stream.hpp"
#include "vocabulary.hpp"

namespace quillon::merge {

namespace {

std::string readSource(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw printer::CannotOpen("Could not open file: " + path);
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) throw printer::CannotOpen("Cannot read file " + path);
  return bytes;
}

// The source's own document, as the translator writes it for `systemId`.
std::string translation(const std::string& source, const std::string& sourcePath,
                        const std::string& systemId, Language language) {
  std::istringstream input(source);
  try {
    return translateToText(input, sourcePath, systemId, language);
  } catch (...) {
    throw SourceMismatch(sourcePath + " does not translate: " +
                         describeCurrentFailure(sourcePath));
  }
}

// At least half of the longer printing's tokens are common to both, or the document
// did not come from this source.
void requireRecognisable(const TokenStream& base, const TokenStream& theirs,
                         const std::vector<Hunk>& hunks, const std::string& sourcePath,
                         const std::string& documentPath) {
  std::size_t common = commonCount(hunks, base.size());
  if (2 * common < std::max(base.size(), theirs.size()))
    throw SourceMismatch(sourcePath + " is not the source of " + documentPath + " (" +
                         std::to_string(common) + " of its " +
                         std::to_string(theirs.size()) + " tokens are in the source)");
}

}  // namespace

SourcedText printWithSource(const std::string& documentPath, const std::string& sourcePath) {
  const std::string documentBytes = printer::readDocumentBytes(documentPath);
  printer::XmlInput document(documentBytes, documentPath);
  const bool v3 = printer::namesVersion3(document);
  const Language language = v3 ? Language::Modelica36 : Language::Subset;
  std::string systemId = document.systemId();
  if (systemId.empty()) systemId = defaultDtdSystemId(language);

  const std::string source = readSource(sourcePath);
  const std::string own = translation(source, sourcePath, systemId, language);
  if (own == documentBytes) return {source, true};

  const std::string printed = printer::printModelica(document);
  const std::string ownPrinted = printer::printModelica(printer::XmlInput(own, sourcePath));
  TokenNumbers numbers;
  const TokenStream base(ownPrinted, sourcePath, language, numbers);
  const TokenStream theirs(printed, documentPath, language, numbers);
  const std::uint32_t closer = numbers.number(SEMICOLON, ";");
  const std::vector<Hunk> theirsHunks = differences(base.numbers(), theirs.numbers(), closer);
  requireRecognisable(base, theirs, theirsHunks, sourcePath, documentPath);
  const TokenStream ours(source, sourcePath, language, numbers);
  const std::vector<Hunk> oursHunks = differences(base.numbers(), ours.numbers(), closer);
  std::string merged = mergeStreams(base, ours, theirs, oursHunks, theirsHunks);

  // The merged text must read back as the document: else the document printed afresh.
  try {
    std::string readBack = translation(merged, sourcePath, systemId, language);
    if (printer::printModelica(printer::XmlInput(readBack, sourcePath)) == printed)
      return {std::move(merged), true};
  } catch (const SourceMismatch&) {
  }
  return {printed, false};
}

}  // namespace quillon::merge
