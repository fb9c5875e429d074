// The comparison that the round trip makes of two written documents: positions, ranges and
// the file name aside, every element and attribute counts, however the text is searched.
#include <gtest/gtest.h>

#include <string>

#include "document_comparison.hpp"
#include "run_support.hpp"

namespace quillon::test {
namespace {

// A document as the writer lays it out, around one definition.
std::string document(const std::string& file, const std::string& definition) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n"
         "<!DOCTYPE modelica SYSTEM \"https://quillon.example/dtd/quillon-v2.dtd\">\n"
         "<modelica>\n  <quillon file=\"" + file + "\">\n    " + definition +
         "\n  </quillon>\n</modelica>\n";
}

struct Case {
  const char* first;   // the definition of the first document (file "a.mo")
  const char* second;  // that of the second (file "printed.mo")
  const char* difference;
};

class DocumentsApartFromPositions : public ProgramRun {};

TEST_F(DocumentsApartFromPositions, EverythingButPositionsAndTheFileNameCounts) {
  const Case cases[] = {
      {"<definition ident=\"M\" sline=\"1\" scolumn=\"7\" restriction=\"model\"/>",
       "<definition ident=\"M\" sline=\"3\" scolumn=\"1\" restriction=\"model\"/>", ""},
      {"<definition ident=\"M\" sline=\"1\" restriction=\"model\"/>",
       "<definition restriction=\"model\" sline=\"2\" ident=\"M\"/>", ""},
      // The range of an element's text is as much a matter of layout as its position.
      {"<definition ident=\"M\" bline=\"1\" bcolumn=\"1\" eline=\"3\" ecolumn=\"5\" "
       "restriction=\"model\"/>",
       "<definition ident=\"M\" eline=\"1\" ecolumn=\"21\" restriction=\"model\"/>", ""},
      {"<string_literal value=\"eline\" eline=\"4\"/>", "<string_literal value=\"bline\"/>",
       "/modelica[1]/quillon[1]/string_literal[1]: attributes [value=eline ] became "
       "[value=bline ]"},
      {"<definition ident=\"M\" sline=\"1\" restriction=\"model\"/>",
       "<definition ident=\"N\" sline=\"1\" restriction=\"model\"/>",
       "/modelica[1]/quillon[1]/definition[1]: attributes [ident=M restriction=model ] became "
       "[ident=N restriction=model ]"},
      {"<definition ident=\"M\"><component ident=\"x\" sline=\"2\"/></definition>",
       "<definition ident=\"M\"><component ident=\"x\" sline=\"2\"/><component ident=\"y\"/>"
       "</definition>",
       "/modelica[1]/quillon[1]/definition[1]: 1 children became 2"},
      {"<definition ident=\"M\"><component ident=\"x\"/></definition>",
       "<definition ident=\"M\"><extends ident=\"x\"/></definition>",
       "/modelica[1]/quillon[1]/definition[1]/component[1]: element extends instead"},
      // The names of the ignored attributes inside a value are text like any other.
      {"<string_literal value=\"a sline=&quot;1&quot; file=&quot;x&quot;\"/>",
       "<string_literal value=\"a sline=&quot;2&quot; file=&quot;y&quot;\"/>",
       "/modelica[1]/quillon[1]/string_literal[1]: attributes [value=a sline=\"1\" file=\"x\" ] "
       "became [value=a sline=\"2\" file=\"y\" ]"},
      {"<string_literal value=\"sline\" sline=\"4\"/>", "<string_literal value=\"scolumn\"/>",
       "/modelica[1]/quillon[1]/string_literal[1]: attributes [value=sline ] became "
       "[value=scolumn ]"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(std::string(row.first) + " | " + row.second);
    writeFile(path("a.mo.xml"), document("a.mo", row.first));
    writeFile(path("printed.mo.xml"), document("printed.mo", row.second));
    EXPECT_EQ(differenceOfDocuments(path("a.mo.xml"), path("printed.mo.xml")), row.difference);
  }
}

TEST_F(DocumentsApartFromPositions, ADocumentThatCannotBeReadIsADifference) {
  writeFile(path("a.mo.xml"), document("a.mo", "<definition ident=\"M\"/>"));
  writeFile(path("broken.xml"), "<modelica><quillon>");
  EXPECT_EQ(differenceOfDocuments(path("a.mo.xml"), path("broken.xml")),
            "read back: the written file is not well-formed");
}

}  // namespace
}  // namespace quillon::test
