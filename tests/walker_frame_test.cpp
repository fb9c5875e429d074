// The document frame: the "quillon" element with "file" and "within", one "definition"
// per class in source order, the element count, and the start rule's errors.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "ModelicaTokenTypes.hpp"
#include "document_reader.hpp"
#include "pipeline.hpp"
#include "walk_support.hpp"

namespace quillon::test {
namespace {

TEST(WalkerFrame, WithinClause) {
  struct Case {
    const char* source;
    const char* attributes;
  };
  const Case cases[] = {
      {"", "file=input"},
      {"within;", "file=input"},  // no name, no attribute
      {"within A;", "file=input within=A"},
      {"within A.B.C;", "file=input within=A.B.C"},
      {"within A .B .C;", "file=input within=A.B.C"},  // parts as separate tokens
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Walk walk(c.source);
    ASSERT_EQ(walk.error(), "");
    EXPECT_EQ(walk.fact("@*"), c.attributes);
  }
}

TEST(WalkerFrame, DefinitionsInSourceOrderAndEmptyOnesDropped) {
  Walk walk("within P;\nmodel A \"a\" end A;\nmodel Empty end Empty;\nfinal model C \"c\" end C;");
  ASSERT_EQ(walk.error(), "");
  EXPECT_EQ(walk.fact(""), "definition definition");
  EXPECT_EQ(walk.fact("definition[1]/@ident"), "A");
  EXPECT_EQ(walk.fact("definition[2]/@ident"), "C");
  EXPECT_EQ(walk.fact("definition[1]/@final"), "(absent)");
  EXPECT_EQ(walk.fact("definition[2]/@final"), "true");
  // modelica, quillon, two definitions and their two string comments with a literal each
  EXPECT_EQ(walk.printedCount(), 8);
  EXPECT_EQ(walk.writtenCount(), 8);
}

TEST(WalkerFrame, StartRuleRejectsTreesOutsideItsPattern) {
  struct Case {
    const char* name;
    MyAST* tree;
    const char* error;
  };
  const Case cases[] = {
      {"root of another type", treeNode(CLASS_DEFINITION, "CLASS_DEFINITION", 0, 0),
       "MismatchedToken"},
      {"first child neither within, final nor a class",
       treeNode(STORED_DEFINITION, "STORED_DEFINITION", 0, 0, {treeNode(IDENT, "x", 2, 3)}),
       "NoViableAlternative 2:3"},
      {"within clause with a child that is no name",
       treeNode(STORED_DEFINITION, "STORED_DEFINITION", 0, 0,
                {treeNode(WITHIN, "within", 1, 1, {treeNode(STRING, "s", 1, 8)})}),
       "NoViableAlternative 1:8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Walk walk(c.tree);
    EXPECT_EQ(walk.error().substr(0, std::string(c.error).size()), c.error) << walk.error();
    EXPECT_FALSE(walk.wroteFile());
  }
}

// After the class definitions, a node of any other type ends the loop; it and whatever
// follows it are passed over.
TEST(WalkerFrame, ChildrenAfterTheDefinitionsAreNotExamined) {
  MyAST* definition = treeNode(
      CLASS_DEFINITION, "CLASS_DEFINITION", 0, 0,
      {treeNode(MODEL, "model", 1, 1), treeNode(IDENT, "A", 1, 7),
       treeNode(STRING_COMMENT, "STRING_COMMENT", 0, 0, {treeNode(STRING, "a", 1, 9)})});
  Walk walk(treeNode(STORED_DEFINITION, "STORED_DEFINITION", 0, 0,
                     {definition, treeNode(IDENT, "x", 2, 1), treeNode(WITHIN, "within", 3, 1)}));
  ASSERT_EQ(walk.error(), "");
  EXPECT_EQ(walk.fact(""), "definition");
  EXPECT_EQ(walk.fact("definition/@ident"), "A");
}

// A reader that keeps nothing: with it, each class reaches the writer whole.
class NoReader : public DocumentReader {
 public:
  void frame(const XmlDocument&, const XmlElement*) override {}
  void definition(const XmlDocument&, const XmlElement*) override {}
  std::string digest() override { return {}; }
};

// A source that cannot tell its size, as a pipe cannot: each class is parsed whole
// before it is walked.
class UnseekableSource : public std::streambuf {
 public:
  explicit UnseekableSource(std::string& text) {
    setg(text.data(), text.data(), text.data() + text.size());
  }
};

// The console output of translating `source` into `output`, then the document. `whole`:
// each class parsed whole before it is walked, and walked whole before it is written.
std::string translated(std::string source, const std::string& output, Language language,
                       bool whole) {
  UnseekableSource unseekable(source);
  std::istream unseekableInput(&unseekable);
  std::istringstream seekableInput(source);
  std::istream& input = whole ? unseekableInput : seekableInput;
  NoReader reader;
  std::ostringstream console;
  translate(input, "big.mo", output, defaultDtdSystemId(language), language, console,
            whole ? &reader : nullptr);
  std::ifstream file(output, std::ios::binary);
  std::ostringstream document;
  document << file.rdbuf();
  return console.str() + document.str();
}

// A class of some tens of thousands of elements, with every kind of item a class body
// holds: a string comment and a modification made before the body, components, nested
// classes, sections, initial equations, an external clause and a class annotation.
std::string largeClass(const std::string& header) {
  std::string source = header + " \"a large class\"\n";
  for (int i = 0; i < 6000; ++i) {
    source += "  parameter Real c" + std::to_string(i) + "(unit = \"m\") = " +
              std::to_string(i) + " * 2 \"c\";\n";
    if (i % 500 == 0) source += "  model Inner" + std::to_string(i) + " Real x; end Inner" +
                                std::to_string(i) + ";\n  annotation(Icon());\n";
  }
  source += "protected\n  Real p;\nequation\n";
  for (int i = 0; i < 1500; ++i) source += "  c" + std::to_string(i) + " = p + 1;\n";
  source += "initial equation\n";
  for (int i = 0; i < 1500; ++i) source += "  p = " + std::to_string(i) + ";\n";
  source += "algorithm\n";
  for (int i = 0; i < 1500; ++i) source += "  p := " + std::to_string(i) + ";\n";
  source += "  external \"C\" f(p);\n  annotation(Documentation(info = \"i\"));\nend Big;\n";
  return source;
}

// A large source is walked while it is parsed, and a large class goes to the writer in
// parts while it is walked; the document and the element count are those written when
// each class is parsed, walked and written whole.
TEST(WalkerFrame, ALargeSourceWalkedWhileParsedAndWrittenInPartsIsTheDocumentOfWholeClasses) {
  const std::string small = "model Small Real x; end Small;\n";
  struct Case {
    const char* name;
    std::string source;
    Language language;
  };
  // A package whose one child is the large class: it is handed in whole once walked, to
  // the writer's thread (a class comes before it), while the class after it is built.
  const Case cases[] = {
      {"large class", "within P;\n" + largeClass("model Big") + small, Language::Subset},
      {"large class, 3.6", "within P;\n" + largeClass("model Big") + small, Language::Modelica36},
      {"class extends", largeClass("model extends Big(k = 1)") + small, Language::Modelica36},
      {"a package of one large class",
       small + "package Outer\n" + largeClass("model Big") + "end Outer;\n" +
           largeClass("model Big") + small,
       Language::Subset},
  };
  char folder[] = "/tmp/quillon-parts-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string whole = std::string(folder) + "/whole.xml";
  const std::string parts = std::string(folder) + "/parts.xml";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_GT(c.source.size(), std::size_t{300} << 10);
    const std::string expected = translated(c.source, whole, c.language, true);
    ASSERT_GT(expected.size(), std::size_t{1} << 20);
    EXPECT_TRUE(translated(c.source, parts, c.language, false) == expected);
  }
  unlink(whole.c_str());
  unlink(parts.c_str());
  rmdir(folder);
}

}  // namespace
}  // namespace quillon::test
