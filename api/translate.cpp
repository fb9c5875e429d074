// The translating half of the library: sources to documents, through the pipeline.
#include <sys/stat.h>

#include <fstream>
#include <iostream>
#include <iterator>

#include "output.hpp"
#include "pipeline.hpp"
#include "quillon.hpp"
#include "syntax_error.hpp"
#include "xml_text.hpp"

namespace quillon::api {

// Turns Modelica source, from a file or from memory, into XML documents through the internal
// pipeline. The calls that build a document settle its system identifier first, so a bad one is
// reported before a source is opened. File sources then pass through openSource, and each
// translation or check runs inside translating, which swaps the internal syntax error for the
// public one and lets other exceptions through unchanged.
SyntaxError::SyntaxError(const std::string& what, std::string file, int line, int column,
                         std::string message)
    : std::runtime_error(what),
      file_(std::move(file)),
      line_(line),
      column_(column),
      message_(std::move(message)) {}

namespace {

quillon::Language internal(Language language) {
  return language == Language::Modelica36 ? quillon::Language::Modelica36
                                          : quillon::Language::Subset;
}

// The DOCTYPE quotes the system identifier with double quotes, so the identifier may
// hold none of them, nor a character an XML document cannot carry.
std::string systemIdOf(const TranslateOptions& options) {
  // Only a missing identifier falls back to the language's own; one that is set but empty counts
  // as given.
  if (!options.dtdSystemId) return defaultDtdSystemId(options.language);
  const std::string& id = *options.dtdSystemId;
  std::string problem;
  if (id.find('"') != std::string::npos) {
    problem = "it holds a double quote";
  } else {
    try {
      // Built only for the check made during conversion; the converted text itself is dropped.
      XmlText converted(id);
    } catch (const UnrepresentableText& e) {
      problem = "it holds the character " + characterName(e.character());
    }
  }
  if (!problem.empty())
    throw InvalidSystemId("Invalid DTD system identifier (" + problem + "): " + id);
  return id;
}

// Runs `translation`, with the internal syntax error turned into the library's.
template <typename Translation>
auto translating(Translation translation) {
  try {
    return translation();
  } catch (const quillon::SyntaxError& e) {
    // The internal error derives straight from std::exception, so a caller catching
    // std::runtime_error would miss it. The unqualified name here is the public class.
    throw SyntaxError(e.what(), e.file(), e.line(), e.column(), e.message());
  }
}

bool isDirectory(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The source file, open for reading; a folder is no source.
std::ifstream openSource(const std::string& sourcePath) {
  std::ifstream input;
  // On POSIX systems opening a folder for reading can succeed and fail only at the first read, so
  // a folder is left unopened and the next line reports it as CannotOpen.
  if (!isDirectory(sourcePath)) input.open(sourcePath, std::ios::binary);
  if (!input.is_open() || !input) throw CannotOpen("Could not open file: " + sourcePath);
  return input;
}

}  // namespace

std::string defaultDtdSystemId(Language language) {
  return quillon::defaultDtdSystemId(internal(language));
}

std::string translateFile(const std::string& sourcePath, const TranslateOptions& options) {
  const std::string systemId = systemIdOf(options);
  std::ifstream input = openSource(sourcePath);
  std::string source((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
  if (input.bad()) throw std::runtime_error("Cannot read file " + sourcePath);
  return translating([&] {
    return translateToText(source, sourcePath, systemId, internal(options.language));
  });
}

std::string translateText(std::string_view source, const std::string& sourceName,
                          const TranslateOptions& options) {
  const std::string systemId = systemIdOf(options);
  return translating([&] {
    return translateToText(source, sourceName, systemId, internal(options.language));
  });
}

std::size_t translateFileTo(const std::string& sourcePath, const std::string& outputPath,
                            const TranslateOptions& options, std::ostream* console) {
  const std::string systemId = systemIdOf(options);
  std::ifstream input = openSource(sourcePath);
  if (writesOnto(outputPath, sourcePath))
    throw std::runtime_error(outputFailure(outputPath, "it is the source file " + sourcePath));
  // A stream without a buffer discards what is written to it, so the pipeline gets a valid stream
  // even when the caller gave no console.
  std::ostream silent(nullptr);
  return translating([&] {
    return translate(input, sourcePath, outputPath, systemId, internal(options.language),
                     console ? *console : silent);
  });
}

std::size_t checkFile(const std::string& sourcePath, Language language) {
  std::ifstream input = openSource(sourcePath);
  // No system identifier is settled here, as the document is dropped; InvalidSystemId therefore
  // cannot come from this call.
  return translating([&] { return checkSyntax(input, sourcePath, internal(language)); });
}

}  // namespace quillon::api
