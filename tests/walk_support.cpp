// Test helpers for the tree walker: walking snippets into files and reading them back.
#include "walk_support.hpp"

#include "mode_comparison.hpp"


#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>

#include "ModelicaLexer.hpp"
#include "error_kind.hpp"
#include "ModelicaParser.hpp"
#include "ModelicaTreeWalker.hpp"
#include "MyAST.hpp"
#include "document_comparison.hpp"
#include "source_text.hpp"
#include "xml_validation.hpp"

namespace quillon::test {

namespace {

// How a step of the run ended: "" when it returned, else the error's kind and position.
template <typename Run>
std::string failureOf(Run run) {
  // Both handlers turn an exception into text, so a failing walk becomes a value that a test can
  // compare. The SyntaxError handler stands first because it keeps the position, as in
  // "NoViableAlternative 3:5".
  try {
    run();
  } catch (const SyntaxError& e) {
    return errorKindName(e.kind()) + " " + std::to_string(e.line()) + ":" +
           std::to_string(e.column());
  } catch (std::exception& e) {
    return std::string("exception ") + e.what();
  }
  return "";
}

// The lexer and the parser end with this call. The tree is used afterwards, so the caller passes
// in the arena and keeps it alive for as long as it reads the nodes.
MyAST* parse(const std::string& source, NodeArena& nodes, Language language) {
  ModelicaLexer lexer(source, "input", language);
  ModelicaParser parser(lexer, nodes, language);
  parser.stored_definition();
  return parser.getAST();
}

// A folder of its own for one walk, removed with everything in it.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quillon-walk-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, which is why the pattern is a writable string and
    // is copied to path_ only afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
  }
  ~TemporaryFolder() {
    // With an error_code, remove_all reports a failure there instead of throwing a filesystem
    // error out of the destructor, which would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy would hold the same path, and whichever object died first would remove the folder under
  // the other.
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Sends std::cout to a buffer while it lives.
class CaptureStdout {
 public:
  CaptureStdout() : saved_(std::cout.rdbuf(buffer_.rdbuf())) {}
  // The destructor's body runs before the members are destroyed, so std::cout never points at a
  // dead buffer.
  ~CaptureStdout() { std::cout.rdbuf(saved_); }
  CaptureStdout(const CaptureStdout&) = delete;
  CaptureStdout& operator=(const CaptureStdout&) = delete;
  std::string text() const { return buffer_.str(); }

 private:
  // Must stay declared before saved_: members are initialized in this order, and the initializer
  // of saved_ already uses this stream's buffer.
  std::ostringstream buffer_;
  std::streambuf* saved_;
};

long countFrom(const std::string& printed) {
  static const std::string kLead = "The tree just created contains: ";
  std::size_t at = printed.find(kLead);
  if (at == std::string::npos) return -1;
  // strtol stops at the first character that is no digit, so "contains: 8 ..." gives 8.
  return std::strtol(printed.c_str() + at + kLead.size(), nullptr, 10);
}

long countElements(const XmlNode& node) {
  long count = 1;
  for (const XmlNode& child : node.children) count += countElements(child);
  return count;
}

// One step of a path: a name or "*" and a 1-based index.
const XmlNode* step(const XmlNode& from, const std::string& text) {
  std::string name = text;
  long index = 1;
  std::size_t bracket = text.find('[');
  if (bracket != std::string::npos) {
    name = text.substr(0, bracket);
    // For "component[2]" the name is "component" and strtol reads 2, stopping at "]".
    index = std::strtol(text.c_str() + bracket + 1, nullptr, 10);
  }
  for (const XmlNode& child : from.children) {
    // The index goes down only on a matching child, thanks to the short circuit. For
    // "component[2]" over component, extends, component it goes 2, 1, 1, 0 and the third child is
    // returned. An index of 0 turns negative and finds nothing.
    if ((name == "*" || child.name == name) && --index == 0) return &child;
  }
  return nullptr;
}

}  // namespace

Walk::Walk(const std::string& source, Language language, InTheMode inTheMode)
    : source_(source) {
  // Declared outside the lambda because walkTree still reads the nodes after parsing has ended.
  NodeArena nodes;
  MyAST* tree = nullptr;
  std::string parseFailure = failureOf([&] { tree = parse(source, nodes, language); });
  if (!parseFailure.empty()) {
    error_ = "parse: " + parseFailure;
    return;
  }
  walkTree(tree, source, language);
  // Whatever the default writes, --modelica=3.6 writes too, apart from what it writes
  // differently on purpose.
  if (language == Language::Subset && error_.empty() && wroteFile_) {
    // The inner walk runs in Modelica 3.6, so it fails the condition above and the recursion ends
    // after one level.
    Walk modelica36(source, Language::Modelica36);
    if (inTheMode == InTheMode::Refused) {
      EXPECT_NE(modelica36.error(), "") << "source:\n" << source;
      return;
    }
    EXPECT_EQ(modelica36.error(), "") << "source:\n" << source;
    // A refused source leaves root_ empty; comparing it as well would only add a second failure to
    // the one just reported.
    if (modelica36.error().empty()) {
      EXPECT_TRUE(sameApartFromTheMode(root_, modelica36.root())) << "source:\n" << source;
    }
  }
}

Walk::Walk(MyAST* tree) { walkTree(tree, "(a tree built by hand)", Language::Subset); }

void Walk::walkTree(MyAST* tree, const std::string& source, Language language) {
  // Removed when this function returns, so everything needed from the file has to be in root_ by
  // then.
  TemporaryFolder folder;
  std::string output = (folder.path() / "input.xml").string();
  std::string printed;
  {
    CaptureStdout capture;
    error_ = failureOf([&] {
      ModelicaTreeWalker walker(language);
      walker.stored_definition(tree, output, "input", "quillon-v2.dtd");
    });
    // Read while the capture is alive; its buffer is gone after the block.
    printed = capture.text();
  }
  printedCount_ = countFrom(printed);
  wroteFile_ = std::filesystem::exists(output);
  if (!error_.empty() || !wroteFile_) return;
  // Every document the walker writes must be valid against the DTD.
  const bool modelica36 = language == Language::Modelica36;
  EXPECT_TRUE(isValidQuillonXml(output, modelica36 ? dtdV3Path() : dtdPath()))
      << "source:\n" << source;
  error_ = readDocument(output, root_);
}

std::string Walk::fact(const std::string& path) const {
  if (!wroteFile_ || !error_.empty()) return "(no file)";
  const XmlNode* node = root_.children.empty() ? nullptr : &root_.children.front();
  std::string attribute;
  std::size_t begin = 0;
  while (node && begin <= path.size()) {
    std::size_t end = path.find('/', begin);
    std::string part = path.substr(begin, end == std::string::npos ? std::string::npos
                                                                    : end - begin);
    // One past the end marks the last part as taken. An empty path still enters the loop once,
    // with an empty part, and so leads to the "quillon" element itself.
    begin = end == std::string::npos ? path.size() + 1 : end + 1;
    if (part.empty()) continue;
    if (part[0] == '@') {
      attribute = part.substr(1);
      break;
    }
    node = step(*node, part);
  }
  // Reached with null both when the root has no child and when a step found no match.
  if (!node) return "(missing)";
  std::string out;
  if (attribute == "*") {
    for (const auto& [name, value] : node->attributes) {
      if (!isRangeAttribute(name)) out += (out.empty() ? "" : " ") + name + "=" + value;
    }
    return out;
  }
  // "@text" is answered here, so an attribute really named "text" could not be read through a
  // path.
  if (attribute == "text") {
    std::optional<ElementRange> range = rangeOf(*node);
    if (!range) return "(no range)";
    std::optional<std::string> text = SourceLines(source_).text(range->begin, range->end);
    return text ? *text : "(outside the source)";
  }
  if (!attribute.empty()) {
    for (const auto& [name, value] : node->attributes) {
      if (name == attribute) return value;
    }
    return "(absent)";
  }
  for (const XmlNode& child : node->children) out += (out.empty() ? "" : " ") + child.name;
  return out;
}

MyAST* treeNode(int type, const std::string& text, int line, int column,
                const std::vector<MyAST*>& children) {
  // Trees built by hand live as long as the test program.
  static NodeArena nodes;
  static std::deque<std::string> texts;
  // A deque keeps its earlier strings in place when it grows, so a node referring to its text
  // stays valid as more nodes are made.
  texts.push_back(text);
  MyAST* node = nodes.create();
  node->initialize(Token{type, 0, texts.back(), line, column});
  // This relies on the numeric order of the token types: those from ALGORITHM_STATEMENT to
  // UNQUALIFIED, both included, are initialized again without a position.
  if (type >= ALGORITHM_STATEMENT && type <= UNQUALIFIED) node->initialize(type, texts.back());
  for (MyAST* child : children) node->addChild(child);
  return node;
}

// Without the test for a name, the empty root of a failed walk would count as one element.
long Walk::writtenCount() const { return root_.name.empty() ? 0 : countElements(root_); }

std::string walkFact(const std::string& source, const std::string& path, Language language) {
  Walk walk(source, language);
  if (!walk.error().empty()) return walk.error();
  return walk.fact(path);
}

void expectFacts(const std::vector<Fact>& facts, Language language) {
  for (const Fact& fact : facts) {
    SCOPED_TRACE(fact.source + " | " + fact.path);
    EXPECT_EQ(walkFact(fact.source, fact.path, language), fact.expected);
  }
}

}  // namespace quillon::test
