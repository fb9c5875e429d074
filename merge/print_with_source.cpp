// The source translated, both documents printed, the three texts lexed and merged; the
// merged text is read back before it is trusted.
#include "print_with_source.hpp"

#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>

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

// What a document's translation depends on besides its source.
struct Frame {
  Language language = Language::Subset;
  std::string systemId;
};

// The source's own document, as the translator writes it.
std::string translation(const std::string& source, const std::string& sourcePath,
                        const Frame& frame) {
  try {
    return translateToText(source, sourcePath, frame.systemId, frame.language);
  } catch (...) {
    throw SourceMismatch(sourcePath + " does not translate: " +
                         describeCurrentFailure(sourcePath));
  }
}

// What the merge needs of the document once it is printed and its tree released.
struct PrintedDocument {
  std::string path;
  std::string namedSource;  ///< the source its "file" attribute names
  std::string text;
};

std::string baseName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// The source the document names (its "file" attribute), or "".
std::string namedSource(const printer::XmlInput& document) {
  for (const xmlNode* child = document.root()->children; child; child = child->next) {
    if (child->type == XML_ELEMENT_NODE && printer::nameOf(child) == "quillon")
      return printer::attribute(child, "file").value_or("");
  }
  return "";
}

// The document came from this source if it names a file of the source's name, or, for a
// source renamed since, if nine in ten of the tokens of the shorter printing are common
// to both, in order. Unrelated files of a library have up to some eight in ten in common:
// the same keywords, punctuation and annotations.
void requireRecognisable(const TokenStream& base, const TokenStream& theirs,
                         const std::vector<Hunk>& hunks, const std::string& sourcePath,
                         const PrintedDocument& document) {
  const std::string& named = document.namedSource;
  if (baseName(named) == baseName(sourcePath)) return;
  std::size_t common = commonCount(hunks, base.size());
  if (10 * common >= 9 * std::min(base.size(), theirs.size())) return;
  throw SourceMismatch(sourcePath + " is not the source of " + document.path +
                       " (the document names " + (named.empty() ? "no source" : named) +
                       ", and " + std::to_string(common) + " of its " +
                       std::to_string(theirs.size()) + " tokens are in " + sourcePath +
                       " in order)");
}

// The frame of a document whose first lines are as the translator writes them: the
// declaration, the DOCTYPE with its system identifier, the document element.
std::optional<Frame> writtenFrame(std::string_view document) {
  constexpr std::string_view kDeclaration =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n"
      "<!DOCTYPE modelica SYSTEM \"";
  if (document.substr(0, kDeclaration.size()) != kDeclaration) return std::nullopt;
  std::size_t idEnd = document.find("\">\n", kDeclaration.size());
  if (idEnd == std::string_view::npos) return std::nullopt;
  Frame frame;
  frame.systemId = std::string(document.substr(kDeclaration.size(), idEnd - kDeclaration.size()));
  std::string_view root = document.substr(idEnd + 3, 22);
  frame.language = root == "<modelica version=\"3\">" ? Language::Modelica36 : Language::Subset;
  return frame;
}

// The source's translation in `frame`, or none when it does not translate there: the
// full comparison, in the frame the document itself names, reports that.
std::optional<std::string> ownTranslation(const std::string& source,
                                          const std::string& sourcePath, const Frame& frame) {
  try {
    return translation(source, sourcePath, frame);
  } catch (const SourceMismatch&) {
    return std::nullopt;
  }
}

// A document's bytes without its position attributes, which differ between texts that
// read as the same document.
std::string withoutPositions(const std::string& document) {
  static const char* const kPositions[] = {" sline=\"", " scolumn=\"", " bline=\"",
                                           " bcolumn=\"", " eline=\"", " ecolumn=\""};
  std::string kept;
  kept.reserve(document.size());
  for (std::size_t at = 0; at < document.size();) {
    bool skipped = false;
    if (document[at] == ' ') {
      for (const char* position : kPositions) {
        std::size_t length = std::char_traits<char>::length(position);
        if (document.compare(at, length, position) == 0) {
          std::size_t close = document.find('"', at + length);
          at = close == std::string::npos ? document.size() : close + 1;
          skipped = true;
          break;
        }
      }
    }
    if (!skipped) kept += document[at++];
  }
  return kept;
}

// Whether `merged` translates to the document that `printed` (the document printed
// afresh, which reads back as the document) translates to.
bool readsAsTheSame(const std::string& merged, const std::string& printed,
                    const std::string& sourcePath, const Frame& frame) {
  try {
    return withoutPositions(translation(merged, sourcePath, frame)) ==
           withoutPositions(translation(printed, sourcePath, frame));
  } catch (const SourceMismatch&) {
    return false;
  }
}

Frame frameOf(const printer::XmlInput& document) {
  Frame frame;
  frame.language = printer::namesVersion3(document) ? Language::Modelica36 : Language::Subset;
  frame.systemId = document.systemId();
  if (frame.systemId.empty()) frame.systemId = defaultDtdSystemId(frame.language);
  return frame;
}

// The three-way merge of the source (ours) and the document's printing (theirs) over the
// printing of the source's own document (base), trusted once it reads back as the
// document; else the document printed afresh.
SourcedText merged(PrintedDocument printed, const std::string& ownPrinted,
                   const std::string& source, const std::string& sourcePath,
                   const Frame& frame) {
  TokenNumbers numbers;
  const TokenStream base(ownPrinted, sourcePath, frame.language, numbers);
  const TokenStream theirs(printed.text, printed.path, frame.language, numbers);
  const std::uint32_t closer = numbers.number(SEMICOLON, ";");
  const std::vector<Hunk> theirsHunks = differences(base.numbers(), theirs.numbers(), closer);
  requireRecognisable(base, theirs, theirsHunks, sourcePath, printed);
  const TokenStream ours(source, sourcePath, frame.language, numbers);
  const std::vector<Hunk> oursHunks = differences(base.numbers(), ours.numbers(), closer);
  std::string text = mergeStreams(base, ours, theirs, oursHunks, theirsHunks);
  if (readsAsTheSame(text, printed.text, sourcePath, frame)) return {std::move(text), true};
  return {std::move(printed.text), false};
}

}  // namespace

// Each document's bytes and tree are let go as soon as they have served, so that a large
// document is held in no more than one form at a time.
SourcedText printWithSource(const std::string& documentPath, const std::string& sourcePath) {
  std::string documentBytes = printer::readDocumentBytes(documentPath);
  return printWithSource(std::move(documentBytes), documentPath, readSource(sourcePath),
                         sourcePath);
}

SourcedText printWithSource(std::string documentBytes, const std::string& documentPath,
                            const std::string& source, const std::string& sourcePath) {
  // A document as the translator wrote it is compared byte for byte first: unchanged, it
  // needs neither reading nor printing.
  const std::optional<Frame> written = writtenFrame(documentBytes);
  std::optional<std::string> own;
  if (written) own = ownTranslation(source, sourcePath, *written);
  if (own && *own == documentBytes) return {source, true};

  PrintedDocument printed{documentPath, "", ""};
  Frame frame;
  {
    const printer::XmlInput document(documentBytes, documentPath);
    frame = frameOf(document);
    if (!own || written->language != frame.language || written->systemId != frame.systemId)
      own = translation(source, sourcePath, frame);
    if (*own == documentBytes) return {source, true};
    std::string().swap(documentBytes);
    printed.namedSource = namedSource(document);
    printed.text = printer::printModelica(document);
  }
  std::string ownPrinted = printer::printModelica(printer::XmlInput(*own, sourcePath));
  own.reset();
  return merged(std::move(printed), ownPrinted, source, sourcePath, frame);
}

}  // namespace quillon::merge
