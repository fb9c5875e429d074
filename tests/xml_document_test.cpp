// The compact document and its writer: attribute order, moving, copying and counting
// elements, release and reuse, and the bytes written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "output.hpp"
#include "run_support.hpp"
#include "xml_document.hpp"

namespace quillon {
namespace {

// "name=value ..." of an element's attributes, in the order they are kept and written.
std::string attributesOf(const XmlDocument& document, const XmlElement* element) {
  std::string out;
  for (const XmlAttribute* a = element->firstAttribute(); a; a = a->next) {
    // True from the second attribute on, so the blanks stand only between entries.
    if (!out.empty()) out += ' ';
    out += document.nameText(a->name) + "=" + std::string(a->value);
  }
  return out;
}

// The names of an element's children, joined by blanks.
std::string childrenOf(const XmlDocument& document, const XmlElement* element) {
  std::string out;
  // Follows the sibling links only, so grandchildren are not listed.
  for (const XmlElement* c = element->getFirstElementChild(); c; c = c->getNextElementSibling()) {
    if (!out.empty()) out += ' ';
    out += document.nameText(c->name());
  }
  return out;
}

TEST(XmlDocument, AttributesAreKeptInNameOrderAndReplaced) {
  XmlDocument document;
  XmlElement* e = document.createElement("component");
  document.setAttribute(e, "type", "Real");
  document.setAttribute(e, "sline", "3");
  document.setAttribute(e, "ident", "x");
  document.setAttribute(e, "scolumn", "5");
  document.setAttribute(e, "sline", "4");
  // The names were set as type, sline, ident, scolumn and come back in alphabetical order. The
  // second "sline" replaced the value 3 by 4 and added no further entry.
  EXPECT_EQ(attributesOf(document, e), "ident=x scolumn=5 sline=4 type=Real");

  // A name first seen later still takes its place in the order.
  document.setAttribute(e, "final", "true");
  document.setAttribute(e, "visibility", "public");
  EXPECT_EQ(attributesOf(document, e), "final=true ident=x scolumn=5 sline=4 type=Real "
                                       "visibility=public");
}

TEST(XmlDocument, AppendingAnAttachedElementMovesIt) {
  XmlDocument document;
  XmlElement* first = document.createElement("first");
  XmlElement* second = document.createElement("second");
  XmlElement* a = document.createElement("a");
  XmlElement* b = document.createElement("b");
  XmlElement* c = document.createElement("c");
  first->appendChild(a);
  first->appendChild(b);
  first->appendChild(c);
  // b is the middle child, so taking it out has to join a directly to c.
  second->appendChild(b);
  EXPECT_EQ(childrenOf(document, first), "a c");
  EXPECT_EQ(childrenOf(document, second), "b");
  EXPECT_EQ(b->getParentNode(), second);
  second->appendChild(c);  // the last child: the old parent's end moves back
  // Appending shows whether the old parent's end is right: if first still took c for its last
  // child, d would be linked behind c and turn up under second.
  first->appendChild(document.createElement("d"));
  EXPECT_EQ(childrenOf(document, first), "a d");
  EXPECT_EQ(childrenOf(document, second), "b c");
}

TEST(XmlDocument, DeepCopyIsIndependentAndCountsTheSame) {
  XmlDocument document;
  XmlElement* root = document.createElement("subscripts");
  document.setAttribute(root, "sline", "1");
  XmlElement* inner = document.createElement("add");
  root->appendChild(inner);
  inner->appendChild(document.createElement("integer_literal"));
  inner->appendChild(document.createElement("integer_literal"));
  XmlElement* sibling = document.createElement("sibling");
  XmlElement* parent = document.createElement("parent");
  // Gives root a parent and a sibling, so that the checks below can tell whether copying and
  // counting stay within root's own subtree.
  parent->appendChild(root);
  parent->appendChild(sibling);

  XmlElement* copy = document.deepCopy(root);
  EXPECT_EQ(copy->getParentNode(), nullptr);
  EXPECT_EQ(copy->getNextElementSibling(), nullptr);
  EXPECT_EQ(attributesOf(document, copy), "sline=1");
  EXPECT_EQ(childrenOf(document, copy->getFirstElementChild()), "integer_literal integer_literal");
  // The count includes the element itself: subscripts, add and two literals make 4. For parent it
  // is 1 + 4 + 1 = 6.
  EXPECT_EQ(XmlDocument::countElements(copy), 4u);
  EXPECT_EQ(XmlDocument::countElements(root), 4u);  // its sibling is not counted
  EXPECT_EQ(XmlDocument::countElements(parent), 6u);

  // One change to an attribute and one deeper in the tree: had the copy shared either with the
  // original, the two checks after this would see it.
  document.setAttribute(copy, "sline", "9");
  copy->getFirstElementChild()->appendChild(document.createElement("extra"));
  EXPECT_EQ(attributesOf(document, root), "sline=1");
  EXPECT_EQ(XmlDocument::countElements(root), 4u);
}

TEST(XmlDocument, ReleaseHandsOutCleanElementsAndKeepsLongValues) {
  XmlDocument document;
  const std::string longValue(100000, 'v');
  // The second and third rounds create their elements after a release, so leftovers of an earlier
  // round would show in the assertions below.
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 5000; ++i) {
      XmlElement* e = document.createElement("e");
      ASSERT_EQ(e->firstAttribute(), nullptr);
      ASSERT_EQ(e->getFirstElementChild(), nullptr);
      ASSERT_EQ(e->getParentNode(), nullptr);
      document.setAttribute(e, "value", std::to_string(i));
      // The temporary string given to setAttribute is gone by now, so this holds only if the
      // document keeps the characters itself.
      ASSERT_EQ(e->firstAttribute()->value, std::to_string(i));
    }
    XmlElement* e = document.createElement("e");
    document.setAttribute(e, "value", longValue);
    EXPECT_EQ(e->firstAttribute()->value, longValue);
    // Comes last in the round because the elements made so far must not be used after it.
    document.release();
  }
}

// Adds nothing to ProgramRun; it gives the writer's tests a suite name of their own.
class DocumentWriterTest : public test::ProgramRun {};

TEST_F(DocumentWriterTest, WritesEscapedValuesAndCapsTheIndentation) {
  XmlDocument document;
  XmlElement* root = document.createElement("modelica");
  XmlElement* top = document.createElement("quillon");
  // Holds characters that must be escaped and two that stay as they are: the expected text below
  // keeps > and ' but replaces &, <, the double quote, tab, line feed and carriage return.
  document.setAttribute(top, "file", "a&b<c>\"d'\t\n\r");
  std::string output = path("out.xml");
  {
    DocumentWriter writer(output, document);
    writer.begin("x.dtd", root, top);
    XmlElement* deepest = document.createElement("level");
    XmlElement* outer = deepest;
    // Builds a single chain: the outer level and 200 nested ones, 201 elements in all. Only the
    // deepest has no child and is written as "<level/>".
    for (int i = 0; i < 200; ++i) {
      XmlElement* next = document.createElement("level");
      deepest->appendChild(next);
      deepest = next;
    }
    writer.child(outer);
    // The count covers what was passed to child(); the root and top given to begin() are not in
    // it.
    EXPECT_EQ(writer.elementCount(), 201u);
    writer.finish();
  }
  std::string xml = test::readFile(output);
  const std::string start =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n"
      "<!DOCTYPE modelica SYSTEM \"x.dtd\">\n"
      "<modelica>\n"
      "  <quillon file=\"a&amp;b&lt;c>&quot;d'&#x9;&#xA;&#xD;\">\n    <level>\n";
  const std::string end = "\n    </level>\n  </quillon>\n</modelica>\n";
  EXPECT_EQ(xml.substr(0, start.size()), start);
  // At two blanks a level the outer element stands at 4 and the deepest would stand at 4 + 2 * 200
  // = 404. It is expected at exactly 256, and the next check finds no longer run of blanks
  // anywhere.
  EXPECT_NE(xml.find("\n" + std::string(256, ' ') + "<level/>\n"), std::string::npos);
  EXPECT_EQ(xml.find(std::string(257, ' ')), std::string::npos);
  EXPECT_EQ(xml.substr(xml.size() - end.size()), end);
  EXPECT_TRUE(strayFiles({"out.xml"}).empty());
}

// Each child after the first is written while the next is built, its elements made apart
// from the storage taken back at the turn; each must come out as it was built.
TEST_F(DocumentWriterTest, ChildrenWrittenWhileTheNextAreBuiltKeepTheirBytes) {
  for (const bool toMemory : {false, true}) {
    SCOPED_TRACE(toMemory ? "to memory" : "to a file");
    XmlDocument document;
    XmlElement* root = document.createElement("modelica");
    XmlElement* top = document.createElement("quillon");
    std::string text;
    const std::string output = path("out.xml");
    std::string expected = "<modelica>\n  <quillon>\n";
    {
      DocumentWriter writer(toMemory ? DocumentTarget(&text) : DocumentTarget(output), document);
      // Chosen before begin(), so the whole document is written in this mode.
      writer.writeWhileBuilding();
      writer.begin("x.dtd", root, top);
      // The turns follow a fixed order: one after begin() and one after each child() call, so each
      // definition is built completely between two turns.
      document.turn();
      for (int i = 0; i < 100; ++i) {
        const std::string ident = "C" + std::to_string(i);
        XmlElement* definition = document.createElement("definition");
        document.setAttribute(definition, "ident", ident);
        expected += "    <definition ident=\"" + ident + "\">\n";
        for (int k = 0; k < 1000; ++k) {
          // The padding runs from 0 to 49 characters, so the items differ in length: for i = 3 and
          // k = 52 the value is "C3.52xx". A misplaced piece then shows up as a difference.
          const std::string value = ident + "." + std::to_string(k) + std::string(k % 50, 'x');
          XmlElement* item = document.createElement("item");
          document.setAttribute(item, "value", value);
          definition->appendChild(item);
          expected += "      <item value=\"" + value + "\"/>\n";
        }
        expected += "    </definition>\n";
        writer.child(definition);
        document.turn();
      }
      // Each definition counts itself and its 1000 items, which gives 100 * 1001 = 100100.
      EXPECT_EQ(writer.elementCount(), 100u * 1001u);
      writer.finish();
    }
    expected += "  </quillon>\n</modelica>\n";
    ASSERT_GT(expected.size(), 2500000u);  // written in several pieces
    const std::string xml = toMemory ? text : test::readFile(output);
    // Drops the lines before the root element. If the root is not found, min turns npos into the
    // size: substr then returns an empty string instead of throwing, and the comparison below
    // reports the failure.
    const std::string written = xml.substr(std::min(xml.find("<modelica>"), xml.size()));
    // The place of the first difference, not the megabytes around it.
    const auto [at, other] = std::mismatch(written.begin(), written.end(), expected.begin(),
                                           expected.end());
    // Both iterators must reach their ends; a document cut short would match up to its own end and
    // leave other in the middle of the expected text.
    EXPECT_TRUE(at == written.end() && other == expected.end())
        << "first difference at byte " << at - written.begin() << ": written \""
        << std::string(at, at + std::min<std::ptrdiff_t>(60, written.end() - at))
        << "\", built \""
        << std::string(other, other + std::min<std::ptrdiff_t>(60, expected.end() - other))
        << "\"";
  }
}

TEST_F(DocumentWriterTest, TopWithoutChildrenIsAnEmptyElementAndNothingIsLeftOnFailure) {
  XmlDocument document;
  XmlElement* root = document.createElement("modelica");
  XmlElement* top = document.createElement("quillon");
  {
    DocumentWriter writer(path("out.xml"), document);
    writer.begin("x.dtd", root, top);
    writer.finish();
  }
  EXPECT_NE(test::readFile(path("out.xml")).find("<modelica>\n  <quillon/>\n</modelica>\n"),
            std::string::npos);

  // A folder already has the output's name, so no file can be put there.
  std::filesystem::create_directory(path("folder.xml"));
  // A folder is refused when the first bytes are to be written.
  DocumentWriter onFolder(path("folder.xml"), document);
  // Stands outside the EXPECT_THROW below: the constructor and begin() have to succeed, and only
  // finish() may fail.
  onFolder.begin("x.dtd", root, top);
  EXPECT_THROW(onFolder.finish(), std::runtime_error);
  // The writer is still alive here, so whatever it had created must already be gone when finish()
  // throws, not only once its destructor runs.
  EXPECT_TRUE(strayFiles({"out.xml", "folder.xml"}).empty());
}

}  // namespace
}  // namespace quillon
