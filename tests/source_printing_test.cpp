// The way back with --source: a document printed with the layout of the source it came
// from. Its own document gives the source byte for byte, whether the document is as the
// translator wrote it or went through an XML tool; an edit made with XSLT changes only
// the lines it touches; a source that does not fit is an error and nothing is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "print_with_source.hpp"
#include "round_trip.hpp"
#include "run_support.hpp"

namespace quillon::test {
namespace {

namespace fs = std::filesystem;

const std::string kSourceDir = QUILLON_SOURCE_DIR;
const std::vector<Language> kLanguages = {Language::Subset, Language::Modelica36};

const char* nameOf(Language language) {
  return language == Language::Modelica36 ? "--modelica=3.6" : "the default";
}

// The document without the line breaks and indentation between its tags, as an XML tool
// may write it: no longer the translator's bytes, so the three-way merge has to run.
std::string rewritten(const std::string& document) {
  static const std::regex kBetweenTags(">\n *<");
  return std::regex_replace(document, kBetweenTags, "><");
}

class SourcePrinting : public ProgramRun {
 protected:
  // The source's document in `language`, written to `document`.
  void translate(const std::string& source, Language language, const std::string& document) {
    Translation translation = translateText(source, path("m.mo"), language, path(document));
    ASSERT_TRUE(translation.written) << translation.failure;
  }

  // What --source prints for `document` with the source `m.mo` (written from `source`).
  std::string printed(const std::string& source, const std::string& document) {
    writeFile(path("m.mo"), source);
    merge::SourcedText text = merge::printWithSource(path(document), path("m.mo"));
    EXPECT_TRUE(text.layoutKept);
    return text.text;
  }
};

// Layout the document does not hold, and constructs that print differently from how
// they are written (several declarations in one clause, parentheses the printer leaves
// out, a class the default's document leaves out, an initial section).
const std::vector<std::pair<std::string, std::string>> kOwnLayouts = {
    {"comments everywhere",
     "// head\nwithin A; /* after within */\n/* before */ model M \"d\" // end of line\n"
     "  Real x /* in */ = 1; // x\n\n\n  // own line\nequation\n  x = 2 /* c */;\nend M; // tail\n"},
    {"line ends of Windows", "model M\r\n  Real x;\r\nequation\r\n  x = 1;\r\nend M;\r\n"},
    {"tabs and no final line break", "model M\n\tReal x;\n\tparameter Real k=2;\nend M;"},
    {"several declarations in one clause",
     "model M\n  parameter Real a = 1, b(start = 2) \"b\", c;\nend M;\n"},
    {"parentheses the printer leaves out",
     "model M\n  Real x;\nequation\n  x = ((1 + 2)) * (3);\nend M;\n"},
    {"an initial section and an empty package",
     "package P\n  package Q\n  end Q;\n  model M\n    Real x;\n  initial equation\n"
     "    x = 0;\n  equation\n    der(x) = 1;\n  end M;\nend P;\n"},
};

TEST_F(SourcePrinting, OwnDocumentGivesTheSourceByteForByte) {
  for (Language language : kLanguages) {
    for (const auto& [name, source] : kOwnLayouts) {
      SCOPED_TRACE(std::string(name) + ", " + nameOf(language));
      translate(source, language, "m.xml");
      EXPECT_EQ(printed(source, "m.xml"), source) << "as written";
      writeFile(path("r.xml"), rewritten(readFile(path("m.xml"))));
      EXPECT_EQ(printed(source, "r.xml"), source) << "rewritten";
    }
  }
}

TEST_F(SourcePrinting, ByteOrderMarkOfModelica36Stays) {
  const std::string source = "\xEF\xBB\xBFmodel M\n  Real x;\nend M;\n";
  translate(source, Language::Modelica36, "m.xml");
  writeFile(path("r.xml"), rewritten(readFile(path("m.xml"))));
  EXPECT_EQ(printed(source, "r.xml"), source);
}

// Every model the project ships: golden models, examples, fuzz findings.
TEST_F(SourcePrinting, ShippedModelsComeBackByteForByte) {
  std::vector<fs::path> models;
  for (const char* folder : {"tests/golden", "tests/golden-3.6", "examples", "fuzz/regressions"}) {
    for (const auto& entry : fs::directory_iterator(kSourceDir + "/" + folder))
      if (entry.path().extension() == ".mo") models.push_back(entry.path());
  }
  ASSERT_GT(models.size(), 10u);
  std::size_t checked = 0;
  for (const fs::path& model : models) {
    const std::string source = readFile(model.string());
    for (Language language : kLanguages) {
      SCOPED_TRACE(model.string() + ", " + nameOf(language));
      if (!translateText(source, path("m.mo"), language, path("m.xml")).written) continue;
      writeFile(path("r.xml"), rewritten(readFile(path("m.xml"))));
      EXPECT_EQ(printed(source, "r.xml"), source);
      ++checked;
    }
  }
  EXPECT_GT(checked, models.size() / 2) << "most models translate in both languages";
}

// Edits as a user makes them: an XSLT stylesheet over the document, then --source. Each
// with the exact difference (diff's normal form) that it must make to the source.
const char* const kEditedSource = R"(within Lib;
package P "a package"
  // the model
  model M "doc"
    parameter Real k = 2 "gain";
    Real x(start = 0), y; // two
    Modelica.Blocks.Math.Gain g(k = k);
  equation
    der(x) = -k * x; // decay
    y = x.re + x[1];
    connect(g.u, x);
  end M;

  model Other
    Real x;
  equation
    x = 1;
  end Other;
end P;
)";

struct Edit {
  const char* name;
  /// XSLT templates added to the identity transform; CLASS-ANNOTATION stands for the
  /// attributes of a class's own annotation, which differ between the vocabularies.
  const char* templates;
  const char* difference;
};

const std::vector<Edit> kEdits = {
    {"rename a component with its references in one class",
     R"xsl(<xsl:template match="definition[@ident='M']//component[@ident='x']/@ident">
          <xsl:attribute name="ident">z</xsl:attribute></xsl:template>
        <xsl:template match="definition[@ident='M']//component_reference
                             [@ident='x' or starts-with(@ident, 'x.')]/@ident">
          <xsl:attribute name="ident">z<xsl:value-of select="substring(., 2)"/></xsl:attribute>
        </xsl:template>)xsl",
     "6c6\n<     Real x(start = 0), y; // two\n---\n>     Real z(start = 0), y; // two\n"
     "9,11c9,11\n<     der(x) = -k * x; // decay\n<     y = x.re + x[1];\n<     connect(g.u, x);\n"
     "---\n>     der(z) = -k * z; // decay\n>     y = z.re + z[1];\n>     connect(g.u, z);\n"},
    {"change a modifier's value",
     R"xsl(<xsl:template match="component[@ident='k']//integer_literal/@value">
          <xsl:attribute name="value">3</xsl:attribute></xsl:template>)xsl",
     "5c5\n<     parameter Real k = 2 \"gain\";\n---\n>     parameter Real k = 3 \"gain\";\n"},
    {"add a component",
     R"xsl(<xsl:template match="definition[@ident='M']/component[@ident='k']">
          <xsl:copy-of select="."/><component ident="w" type="Real" visibility="public"/>
        </xsl:template>)xsl",
     "5a6\n>     Real w;\n"},
    {"delete an equation",
     R"xsl(<xsl:template match="definition[@ident='M']/equation[2]"/>)xsl",
     "10d9\n<     y = x.re + x[1];\n"},
    {"add an annotation to a class",
     R"xsl(<xsl:template match="definition[@ident='Other']/equation[last()]">
          <xsl:copy-of select="."/>
          <annotation CLASS-ANNOTATION><element_modification>
            <component_reference ident="Documentation"/><modification_arguments>
            <element_modification><component_reference ident="info"/>
            <modification_equals><string_literal value="text"/></modification_equals>
            </element_modification></modification_arguments></element_modification>
          </annotation></xsl:template>)xsl",
     "17a18\n>     annotation(Documentation(info = \"text\"));\n"},
    {"rename a class with its end name",
     R"xsl(<xsl:template match="definition[@ident='Other']/@ident">
          <xsl:attribute name="ident">Another</xsl:attribute></xsl:template>)xsl",
     "14c14\n<   model Other\n---\n>   model Another\n18c18\n<   end Other;\n---\n>   end Another;\n"},
    {"insert a new class into a package",
     R"xsl(<xsl:template match="definition[@ident='Other']">
          <xsl:copy-of select="."/>
          <definition ident="N" restriction="model" visibility="public">
            <component ident="v" type="Real" visibility="public"/></definition>
        </xsl:template>)xsl",
     "18a19,21\n>   model N\n>     Real v;\n>   end N;\n"},
};

std::string stylesheet(std::string templates, Language language) {
  const bool v3 = language == Language::Modelica36;
  const std::string dtd = v3 ? "quillon-v3.dtd" : "quillon-v2.dtd";
  std::size_t at = templates.find("CLASS-ANNOTATION");
  if (at != std::string::npos)
    templates.replace(at, 16, v3 ? "inside=\"class\"" : "inside=\"equation\"");
  return "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
         "<xsl:output method=\"xml\" doctype-system=\"https://quillon.example/dtd/" + dtd +
         "\"/>\n<xsl:template match=\"@*|node()\"><xsl:copy>"
         "<xsl:apply-templates select=\"@*|node()\"/></xsl:copy></xsl:template>\n" +
         templates + "\n</xsl:stylesheet>\n";
}

TEST_F(SourcePrinting, EditsChangeOnlyTheirOwnLines) {
  if (shell("command -v xsltproc").status != 0) GTEST_SKIP() << "xsltproc is not installed";
  for (Language language : kLanguages) {
    translate(kEditedSource, language, "m.xml");
    writeFile(path("m.mo"), kEditedSource);
    for (const Edit& edit : kEdits) {
      SCOPED_TRACE(std::string(edit.name) + ", " + nameOf(language));
      writeFile(path("edit.xsl"), stylesheet(edit.templates, language));
      ASSERT_EQ(shell("xsltproc --nonet edit.xsl m.xml > e.xml 2>/dev/null").status, 0);
      RunResult run = quillon("--to-modelica --source m.mo -o e.mo e.xml");
      ASSERT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(shell("diff m.mo e.mo").out, edit.difference);
    }
  }
}

// New text follows the layout of the source around it: its line ends, its indentation
// (tabs too), its byte order mark.
TEST_F(SourcePrinting, NewTextTakesTheSourcesLayout) {
  if (shell("command -v xsltproc").status != 0) GTEST_SKIP() << "xsltproc is not installed";
  const char* const addComponent = R"xsl(<xsl:template match="component[@ident='x']">
      <xsl:copy-of select="."/><component ident="w" type="Real" visibility="public"/>
    </xsl:template>)xsl";
  const char* const renameClass = R"xsl(<xsl:template match="definition/@ident">
      <xsl:attribute name="ident">N</xsl:attribute></xsl:template>)xsl";
  struct Case {
    const char* name;
    std::string source;
    const char* templates;
    std::string expected;
    bool modelica36Only;
  };
  const std::vector<Case> cases = {
      {"line ends of Windows", "model M\r\n  Real x;\r\nequation\r\n  x = 1;\r\nend M;\r\n",
       addComponent, "model M\r\n  Real x;\r\n  Real w;\r\nequation\r\n  x = 1;\r\nend M;\r\n", false},
      {"tabs", "package P\n\tmodel M\n\t\tReal x; // x\n\tend M;\nend P;\n", addComponent,
       "package P\n\tmodel M\n\t\tReal x; // x\n\t\tReal w;\n\tend M;\nend P;\n", false},
      {"four blanks", "model M\n    Real x;\nend M;\n", addComponent,
       "model M\n    Real x;\n    Real w;\nend M;\n", false},
      {"byte order mark", "\xEF\xBB\xBFmodel M\n  Real x;\nend M;\n", renameClass,
       "\xEF\xBB\xBFmodel N\n  Real x;\nend N;\n", true},
  };
  for (Language language : kLanguages) {
    for (const Case& row : cases) {
      if (row.modelica36Only && language != Language::Modelica36) continue;
      SCOPED_TRACE(std::string(row.name) + ", " + nameOf(language));
      writeFile(path("m.mo"), row.source);
      translate(row.source, language, "m.xml");
      writeFile(path("edit.xsl"), stylesheet(row.templates, language));
      ASSERT_EQ(shell("xsltproc --nonet edit.xsl m.xml > e.xml 2>/dev/null").status, 0);
      EXPECT_EQ(printed(row.source, "e.xml"), row.expected);
    }
  }
}

// Equations alike but for their names: a deleted one takes its own comment along, and
// the comments of the others stay on their lines, whichever one goes.
TEST_F(SourcePrinting, DeletedItemTakesItsOwnCommentAlong) {
  if (shell("command -v xsltproc").status != 0) GTEST_SKIP() << "xsltproc is not installed";
  const std::string source = "model S\n  Real a, b, c;\nequation\n  a = 0; // A\n"
                             "  b = 0; // B\n  c = 0; // C\nend S;\n";
  // The rename on the first lines keeps the difference from starting at the deletion.
  const char* const rename = R"xsl(<xsl:template match="component[@ident='a']/@ident">
      <xsl:attribute name="ident">q</xsl:attribute></xsl:template>)xsl";
  const std::string renamed = "2c2\n<   Real a, b, c;\n---\n>   Real q, b, c;\n";
  const std::vector<std::string> deleted = {"4d3\n<   a = 0; // A\n", "5d4\n<   b = 0; // B\n",
                                            "6d5\n<   c = 0; // C\n"};
  writeFile(path("m.mo"), source);
  for (Language language : kLanguages) {
    translate(source, language, "m.xml");
    for (std::size_t n = 1; n <= deleted.size(); ++n) {
      SCOPED_TRACE("equation " + std::to_string(n) + ", " + nameOf(language));
      std::string templates =
          rename + std::string("<xsl:template match=\"equation[") + std::to_string(n) + "]\"/>";
      writeFile(path("edit.xsl"), stylesheet(templates, language));
      ASSERT_EQ(shell("xsltproc --nonet edit.xsl m.xml > e.xml 2>/dev/null").status, 0);
      RunResult run = quillon("--to-modelica --source m.mo -o e.mo e.xml");
      ASSERT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(shell("diff m.mo e.mo").out, renamed + deleted[n - 1]);
    }
  }
}

TEST_F(SourcePrinting, SourceThatDoesNotFitIsAnErrorAndNothingIsWritten) {
  translate(kEditedSource, Language::Modelica36, "m.xml");
  writeFile(path("m.mo"), kEditedSource);
  writeFile(path("bad.mo"), "model M\n  Real x\nend M;\n");
  writeFile(path("other.mo"),
            "package Q\n  record R\n    String s;\n    Integer i[3];\n  end R;\n"
            "  function f\n    input Integer n;\n    output Integer m;\n  algorithm\n"
            "    m := n;\n  end f;\nend Q;\n");
  struct Case {
    const char* source;
    int status;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"missing.mo", 2, "Could not open file: missing.mo\n"},
      {"bad.mo", 1, "bad.mo does not translate: bad.mo:3:1: expecting SEMICOLON, found 'end'\n"},
      {"other.mo", 1, "other.mo is not the source of m.xml ("},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.source);
    RunResult run = quillon(std::string("--to-modelica --source=") + row.source + " -o out.mo m.xml");
    EXPECT_EQ(run.status, row.status);
    EXPECT_EQ(run.err.rfind(row.message, 0), 0u) << run.err;
    EXPECT_FALSE(exists(path("out.mo")));
  }
  // A copy under another name is still recognised, by its text.
  shell("cp m.mo copy.mo");
  RunResult copy = quillon("--to-modelica --source copy.mo -o out.mo m.xml");
  EXPECT_EQ(copy.status, 0) << copy.err;
  EXPECT_EQ(readFile(path("out.mo")), kEditedSource);
  RunResult run = quillon("--source m.mo m.mo");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err.rfind("quillon: option --source is for --to-modelica\n", 0), 0u) << run.err;
}

// An edit written back over its own source: the usual way to change a library file.
TEST_F(SourcePrinting, OutputMayReplaceTheSource) {
  translate(kEditedSource, Language::Modelica36, "m.xml");
  writeFile(path("m.mo"), kEditedSource);
  std::string document = readFile(path("m.xml"));
  document.replace(document.find("value=\"2\""), 9, "value=\"5\"");
  writeFile(path("e.xml"), document);
  RunResult run = quillon("--to-modelica --source m.mo -o m.mo e.xml");
  ASSERT_EQ(run.status, 0) << run.err;
  std::string expected = kEditedSource;
  expected.replace(expected.find("k = 2"), 5, "k = 5");
  EXPECT_EQ(readFile(path("m.mo")), expected);
}

// A long file of the corpus: an edit deep inside changes its one line, in both languages.
TEST_F(SourcePrinting, EditInsideALongFileChangesOnlyItsLine) {
  const std::string file = kSourceDir +
      "/../shared/corpus/msl-2.2.2/Modelica/Media/IdealGases/Common/SingleGasesData.mo";
  if (!exists(file)) GTEST_SKIP() << "no corpus: " << file << " is absent";
  const std::string source = readFile(file);
  for (Language language : kLanguages) {
    SCOPED_TRACE(nameOf(language));
    translate(source, language, "m.xml");
    std::string document = readFile(path("m.xml"));
    std::size_t at = document.find("value=\"33520.0237\"");
    ASSERT_NE(at, std::string::npos);
    document.replace(at, 18, "value=\"33520.0238\"");
    writeFile(path("e.xml"), document);
    writeFile(path("m.mo"), source);
    RunResult run = quillon("--to-modelica --source m.mo -o e.mo e.xml");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(shell("diff m.mo e.mo").out,
              "202c202\n<     blow={33520.0237,6.56281935},\n---\n"
              ">     blow={33520.0238,6.56281935},\n");
  }
}

}  // namespace
}  // namespace quillon::test
