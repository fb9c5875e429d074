// Reading a source class by class while the class before is in use: every class's tree
// and text as a whole parse gives them, whatever the size of the pieces the source is
// read in, and a syntax error after exactly the classes before it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ModelicaLexer.hpp"
#include "ModelicaParser.hpp"
#include "MyAST.hpp"
#include "class_items.hpp"
#include "class_reader.hpp"
#include "parse_support.hpp"

namespace quillon {
namespace {

using test::dumpTree;
using test::repeat;

// The dumps of the classes, parsed one after the other from the whole text.
std::vector<std::string> classesParsedInTurn(const std::string& source) {
  NodeArena nodes;
  ModelicaLexer lexer(source, "input");
  ModelicaParser parser(lexer, nodes);
  std::vector<std::string> dumps;
  parser.stored_definition_within();
  while (MyAST* definition = parser.stored_definition_next()) dumps.push_back(dumpTree(definition));
  return dumps;
}

// The children of a class handed out as they are parsed, which must be those of its
// whole tree, in order; then the dump of the whole tree.
std::string dumpOfStreamedClass(ClassItems& items) {
  std::vector<MyAST*> children;
  while (MyAST* child = items.next()) children.push_back(child);
  MyAST* whole = items.whole();
  const bool isFinal = whole->getType() == FINAL;
  EXPECT_EQ(items.isFinal(), isFinal);
  std::vector<MyAST*> expected;
  MyAST* definition = isFinal ? whole->getNextSibling() : whole;
  for (MyAST* child = definition->getFirstChild(); child; child = child->getNextSibling()) {
    expected.push_back(child);
  }
  EXPECT_EQ(children, expected);
  return dumpTree(whole);
}

// What a ClassReader hands out over a stream read in pieces of `blockSize` bytes: the
// dump of each class, taken while the reader parses the next (or, `streaming`, while
// the reader parses the class itself), then "end" or the error's kind and place. A class
// cut short by the error shows as "cut short" before it.
std::vector<std::string> classesRead(const std::string& source, std::size_t blockSize,
                                     bool streaming = false) {
  std::istringstream input(source);
  NodeArena nodes;
  ModelicaLexer lexer(input, "input", Language::Subset, blockSize);
  ModelicaParser parser(lexer, nodes);
  std::vector<std::string> dumps;
  parser.stored_definition_within();
  ClassReader classes(parser, lexer, nodes, streaming);
  try {
    if (streaming) {
      while (ClassItems* items = classes.nextStreamed()) {
        try {
          dumps.push_back(dumpOfStreamedClass(*items));
        } catch (const ClassCutShort&) {
          dumps.push_back("cut short");
        }
      }
    } else {
      while (MyAST* definition = classes.next()) dumps.push_back(dumpTree(definition));
    }
    dumps.push_back("end");
  } catch (const SyntaxError& e) {
    dumps.push_back("error " + std::to_string(e.line()) + ":" + std::to_string(e.column()));
  }
  return dumps;
}

// Classes of every size, strings among them, so that a class's text spans pieces of the
// source that a reader letting go of text too early would hand back.
std::string manyClasses(int count) {
  std::string source = "within Lib;\n";
  for (int i = 0; i < count; ++i) {
    const std::string name = "C" + std::to_string(i);
    source += "model " + name + " \"" + repeat("doc ", i % 7 * 30) + "\"\n" +
              repeat("  parameter Real " + name + "x = 1.5 \"a value\";\n", i % 5 + 1) +
              "equation\n  " + name + "x = " + repeat("(", i % 4) + "2" + repeat(")", i % 4) +
              ";\nend " + name + ";\n";
  }
  return source;
}

TEST(ClassReader, EachClassKeepsItsTreeAndTextWhileTheNextIsParsed) {
  for (int count : {1, 2, 3, 60}) {
    const std::string source = manyClasses(count);
    std::vector<std::string> expected = classesParsedInTurn(source);
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(count));
    expected.push_back("end");
    for (std::size_t blockSize : {1, 7, 64, 4096, 1 << 20}) {
      SCOPED_TRACE(std::to_string(count) + " classes in pieces of " + std::to_string(blockSize));
      EXPECT_EQ(classesRead(source, blockSize), expected);
      EXPECT_EQ(classesRead(source, blockSize, true), expected) << "streaming";
    }
  }
}

// Classes of a few MB, read in pieces of 1 MB: a piece let go too early is handed back to
// the system, and reading it fails at once.
TEST(ClassReader, LargeClassesKeepTheirTextWhileTheNextIsParsed) {
  std::string source;
  for (int i = 0; i < 4; ++i) {
    const std::string name = "Big" + std::to_string(i);
    source += "package " + name + "\n" +
              repeat("  constant String s = \"" + std::string(1000, 'a' + i) + "\";\n", 2500) +
              "end " + name + ";\n";
  }
  std::vector<std::string> expected = classesParsedInTurn(source);
  expected.push_back("end");
  EXPECT_EQ(classesRead(source, 1 << 20), expected);
  EXPECT_EQ(classesRead(source, 1 << 20, true), expected) << "streaming";
}

TEST(ClassReader, ASyntaxErrorComesAfterTheClassesBeforeIt) {
  struct Case {
    std::string source;
    std::size_t classesBefore;
    const char* error;
    bool cutShort;  // whether the error stands within a class that streaming begins
  };
  const std::string good = "model A Real x; end A;\n";
  const Case cases[] = {
      {"model A Real ; end A;", 0, "error 1:14", true},
      {good + "model B Real ; end B;", 1, "error 2:14", true},  // in the second class
      {good + "\x01", 1, "error 2:1", false},  // a lexical error right after the first
      {repeat(good, 5) + "model B Real x end B;", 5, "error 6:16", true},
      {repeat(good, 5) + "model", 5, "error 6:6", true},
      {good + "end A;", 1, "error 2:1", false},  // no class, and not the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    std::vector<std::string> read = classesRead(c.source, 4096);
    ASSERT_EQ(read.size(), c.classesBefore + 1);
    EXPECT_EQ(read.back(), c.error);
    std::vector<std::string> streamed = classesRead(c.source, 4096, true);
    std::vector<std::string> expected(read.begin(), read.end() - 1);
    if (c.cutShort) expected.push_back("cut short");
    expected.push_back(c.error);
    EXPECT_EQ(streamed, expected) << "streaming";
  }
}

}  // namespace
}  // namespace quillon
