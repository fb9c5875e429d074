// The pipeline from a source stream to the written XML document.
#include "pipeline.hpp"

#include <exception>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "ModelicaLexer.hpp"
#include "ModelicaParser.hpp"
#include "ModelicaTreeWalker.hpp"
#include "MyAST.hpp"
#include "class_items.hpp"
#include "class_reader.hpp"
#include "held_failure.hpp"

namespace quillon {

// The source is read, parsed, walked and released one class at a time (the next one
// parsed while one is walked), so that memory holds a few classes and not the whole
// file. What the console shows is the same as if the whole tree were parsed first and
// walked afterwards: a syntax error anywhere comes before a walker error, and the
// element count before a failure to write.
const char* defaultDtdSystemId(Language language) {
  return language == Language::Modelica36 ? "https://quillon.example/dtd/quillon-v3.dtd"
                                          : "https://quillon.example/dtd/quillon-v2.dtd";
}

namespace {

// From this size on, a source of the default language is walked while it is parsed,
// class by class and within each class, and the memory of a source's parse goes back to
// the system while its document is flushed; below it, the thread that takes costs more
// than it saves. Modelica 3.6 writes the range of a class's whole text on the class's own
// element, which is known only once the class is parsed.
constexpr std::streamoff kLargeSource = 256 * 1024;

// The bytes from the reading position to the end of `input`, or 0 where it cannot tell
// (a pipe).
std::streamoff bytesLeft(std::istream& input) {
  const std::streampos here = input.tellg();
  if (here == std::streampos(-1)) return 0;
  input.seekg(0, std::ios::end);
  const std::streampos end = input.tellg();
  input.seekg(here);
  if (!input || end == std::streampos(-1)) {
    input.clear();
    input.seekg(here);
    return 0;
  }
  return end - here;
}

// What the parse of a source holds: the source's text, the nodes and the parser's state.
struct SourceParse {
  SourceParse(std::istream& input, const std::string& sourcePath, Language language)
      : lexer(input, sourcePath, language), parser(lexer, nodes, language) {}
  NodeArena nodes;
  ModelicaLexer lexer;
  ModelicaParser parser;
  std::optional<ClassReader> classes;
};

// Destroys what it is handed on a thread of its own, joined when it is destroyed itself,
// so that giving back a large tree's memory page by page overlaps with waiting on the
// disk. Where no thread can be made, the handing over destroys it at once.
class DisposalThread {
 public:
  explicit DisposalThread(std::unique_ptr<SourceParse> parse) {
    try {
      thread_ = std::thread([owned = std::move(parse)]() mutable { owned.reset(); });
    } catch (const std::system_error&) {
    }
  }
  ~DisposalThread() {
    if (thread_.joinable()) thread_.join();
  }
  DisposalThread(const DisposalThread&) = delete;
  DisposalThread& operator=(const DisposalThread&) = delete;

 private:
  std::thread thread_;
};

std::size_t translateTo(const DocumentTarget& target, std::istream& input,
                        const std::string& sourcePath, const std::string& dtdSystemId,
                        Language language, std::ostream& console) {
  const bool large = bytesLeft(input) >= kLargeSource;
  const bool streaming = large && language == Language::Subset;
  ModelicaTreeWalker walker(language, console);
  auto parse = std::make_unique<SourceParse>(input, sourcePath, language);
  HeldFailure walk;  // reported only if the whole file parses

  MyAST* within = parse->parser.stored_definition_within();
  walk.run([&] {
    walker.beginDocument(target, sourcePath, dtdSystemId);
    if (within) walker.walkWithin(within);
  });
  ClassReader& classes = parse->classes.emplace(parse->parser, parse->lexer, parse->nodes,
                                                streaming);
  if (streaming) {
    // A class cut short leaves the walker with ClassCutShort, held here in place of the
    // syntax error that the next class brings.
    while (ClassItems* items = classes.nextStreamed()) {
      walk.run([&] { walker.walkDefinition(*items); });
    }
  } else {
    while (MyAST* definition = classes.next()) {
      walk.run([&] { walker.walkDefinition(definition); });
    }
  }
  console.flush();
  // A read error looks like the end of input to the lexer; never report it as success.
  if (input.bad()) throw std::runtime_error("Cannot read file " + sourcePath);

  walk.rethrow();
  // The document holds copies of every text it uses: the parse is done with.
  std::optional<DisposalThread> disposal;
  if (large) {
    disposal.emplace(std::move(parse));
  } else {
    parse.reset();
  }
  walker.endDocument();
  return walker.elementCount();
}

}  // namespace

std::size_t translate(std::istream& input, const std::string& sourcePath,
                      const std::string& outputName, const std::string& dtdSystemId,
                      Language language, std::ostream& console, DocumentReader* reader) {
  DocumentTarget target(outputName);
  target.reader = reader;
  return translateTo(target, input, sourcePath, dtdSystemId, language, console);
}

std::string translateToText(std::string_view source, const std::string& sourcePath,
                            const std::string& dtdSystemId, Language language) {
  std::string text;
  // Documents run to about twelve times their source; pages reserved and never
  // touched cost nothing.
  text.reserve(16 * source.size() + 4096);
  std::istringstream input{std::string(source)};
  std::ostream silent(nullptr);
  translateTo(DocumentTarget(&text), input, sourcePath, dtdSystemId, language, silent);
  return text;
}

std::size_t checkSyntax(std::istream& input, const std::string& sourcePath, Language language,
                        DocumentReader* reader) {
  std::ostream silent(nullptr);
  DocumentTarget target = DocumentTarget::discarding();
  target.reader = reader;
  return translateTo(target, input, sourcePath, defaultDtdSystemId(language), language, silent);
}

std::string describeCurrentException() {
  try {
    throw;
  } catch (const SyntaxError& e) {
    return std::string("Parser/Lexer/Walker Exception: ") + e.what();
  } catch (const std::exception& e) {
    return std::string("Exception: ") + e.what();
  } catch (...) {
    return "Exception: unknown error";
  }
}

std::string describeCurrentFailure(const std::string& sourcePath) {
  try {
    throw;
  } catch (const SyntaxError& e) {
    return e.what();
  } catch (const std::bad_alloc&) {
    return sourcePath + ": out of memory";
  } catch (const std::exception& e) {
    return sourcePath + ": " + e.what();
  } catch (...) {
    return sourcePath + ": unknown error";
  }
}

std::string cannotOpenFailure(const std::string& sourcePath) {
  return sourcePath + ": could not open the file";
}

}  // namespace quillon
