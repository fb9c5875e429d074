// Tests of the RELAX NG and XSD schemas converted from the DTDs at build time: libxml2's
// xmllint accepts the program's documents of both vocabularies with each schema, refuses
// broken ones, and finds the installed schemas through the catalog by their names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "run_support.hpp"

namespace {

namespace fs = std::filesystem;
using quillon::test::ProgramRun;
using quillon::test::readFile;
using quillon::test::RunResult;
using quillon::test::writeFile;

const std::string kSourceDir = QUILLON_SOURCE_DIR;
const std::string kBuildDir = QUILLON_BUILD_DIR;

struct Schema {
  const char* file;    // in the build tree's dtd folder and beside the installed DTDs
  const char* option;  // xmllint's option that validates with it
};

struct Vocabulary {
  const char* name;
  const char* mode;  // the program's option that writes it
  const char* golden;
  std::vector<Schema> schemas;
};

const std::vector<Vocabulary>& vocabularies() {
  static const std::vector<Vocabulary> all = {
      {"quillon-v2", "", "tests/golden",
       {{"quillon-v2.rng", "--relaxng"}, {"quillon-v2.xsd", "--schema"}}},
      {"quillon-v3", "--modelica=3.6", "tests/golden-3.6",
       {{"quillon-v3.rng", "--relaxng"}, {"quillon-v3.xsd", "--schema"}}},
  };
  return all;
}

std::string quote(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string schemaPath(const Schema& schema) { return kBuildDir + "/dtd/" + schema.file; }

bool haveXmllint() { return std::system("command -v xmllint >/dev/null 2>&1") == 0; }

// The schemas exist only where trang was found when the build was configured.
#define REQUIRE_SCHEMAS()                                                                  \
  if (!QUILLON_SCHEMAS_BUILT)                                                              \
    GTEST_SKIP() << "schema tests skipped: trang was not found when the build was "        \
                    "configured, so no schemas were built (install the Debian packages "   \
                    "libtrang-java and default-jre-headless, then configure again)";       \
  if (!haveXmllint())                                                                      \
    GTEST_SKIP() << "schema tests skipped: xmllint is not installed (Debian package "      \
                    "libxml2-utils)"

class SchemaTest : public ProgramRun {
 protected:
  // Validates with the schema alone: without a catalog xmllint finds no DTD for the
  // document (and warns), so the schema decides.
  RunResult validate(const std::string& schema, const char* option, const std::string& document) {
    return shell("XML_CATALOG_FILES= xmllint --noout --nonet " + std::string(option) + " " +
                 quote(schema) + " " + quote(document));
  }

  void expectValid(const Schema& schema, const std::string& document) {
    RunResult result = validate(schemaPath(schema), schema.option, document);
    EXPECT_EQ(result.status, 0) << schema.file << " refuses " << document << ":\n" << result.err;
    EXPECT_NE(result.err.find(" validates"), std::string::npos) << result.err;
  }

  // Translates `source` in the vocabulary's mode; returns the document's path, or "" when
  // the translation failed.
  std::string translate(const Vocabulary& vocabulary, const std::string& source,
                        const std::string& output) {
    RunResult result = quillon(std::string(vocabulary.mode) + " -o " + quote(path(output)) + " " +
                               quote(source));
    EXPECT_EQ(result.status, 0) << source << ":\n" << result.err;
    return result.status == 0 ? path(output) : "";
  }
};

// Small sources that together give the attributes whose types and values must survive the
// conversion: flags, enumerations, the range attributes and the marks of initial sections.
const std::vector<std::string>& snippets() {
  static const std::vector<std::string> all = {
      "within Lib.Sub;\npartial model M \"doc\"\n  parameter Real k(min = 0) = 1;\n"
      "  input Real u;\n  output Real y;\nprotected\n  Real x(start = 1);\n"
      "initial equation\n  x = 0;\nequation\n  der(x) = -k * x + u;\n  y = if x > 0 then x else -x;\n"
      "  annotation(Icon(graphics = {Line(points = {{0, 0}, {1, 1}})}));\nend M;\n",
      "function f\n  input Integer n;\n  output Integer s = 0;\ninitial algorithm\n  s := 1;\n"
      "algorithm\n  for i in 1:n loop\n    s := s + i;\n    if s > 10 then\n      s := 10;\n"
      "    end if;\n  end for;\n  while s < 0 loop\n    s := s + 1;\n  end while;\nend f;\n",
      "package P\n  replaceable model R = Base;\n  type T = Real(unit = \"s\");\n"
      "  connector C\n    flow Real i;\n    Real v;\n  end C;\n  model Base\n    C c[2];\n"
      "    Real z = c[1].v;\n  equation\n    connect(c[1], c[2]);\n    when time > 1 then\n"
      "      reinit(z, 0);\n    end when;\n  end Base;\n  annotation(version = \"1\");\nend P;\n",
  };
  return all;
}

// ---------------------------------------------------------------------------
// Documents each schema accepts.
// ---------------------------------------------------------------------------

// The index of the snippets, in both languages, against the index's own schemas.
TEST_F(SchemaTest, AcceptsTheIndexOfTheSnippets) {
  REQUIRE_SCHEMAS();
  fs::create_directories(path("lib"));
  for (std::size_t i = 0; i < snippets().size(); ++i) {
    writeFile(path("lib/s" + std::to_string(i) + ".mo"), snippets()[i]);
  }
  for (const Vocabulary& vocabulary : vocabularies()) {
    SCOPED_TRACE(vocabulary.name);
    RunResult run = quillon(std::string(vocabulary.mode) + " --check --all --index " +
                            quote(path("index.xml")) + " " + quote(path("lib")));
    ASSERT_EQ(run.status, 0) << run.err;
    for (const Schema& schema : {Schema{"quillon-index.rng", "--relaxng"},
                                 Schema{"quillon-index.xsd", "--schema"}}) {
      expectValid(schema, path("index.xml"));
    }
  }
}

TEST_F(SchemaTest, AcceptsTheGoldenDocuments) {
  REQUIRE_SCHEMAS();
  for (const Vocabulary& vocabulary : vocabularies()) {
    int documents = 0;
    for (const auto& entry : fs::directory_iterator(kSourceDir + "/" + vocabulary.golden)) {
      std::string document = entry.path().string();
      if (document.size() < 7 || document.compare(document.size() - 7, 7, ".mo.xml") != 0) continue;
      ++documents;
      for (const Schema& schema : vocabulary.schemas) expectValid(schema, document);
    }
    EXPECT_GT(documents, 0) << "no golden documents in " << vocabulary.golden;
  }
}

TEST_F(SchemaTest, AcceptsTheExamplesAndSnippetsTranslatedInBothLanguages) {
  REQUIRE_SCHEMAS();
  std::vector<std::string> sources;
  for (const auto& entry : fs::directory_iterator(kSourceDir + "/examples")) {
    if (entry.path().extension() == ".mo") sources.push_back(entry.path().string());
  }
  ASSERT_FALSE(sources.empty());
  for (size_t i = 0; i < snippets().size(); ++i) {
    sources.push_back(path("snippet" + std::to_string(i) + ".mo"));
    writeFile(sources.back(), snippets()[i]);
  }
  for (const Vocabulary& vocabulary : vocabularies()) {
    std::string written;  // every document of this vocabulary, to see what they used
    for (size_t i = 0; i < sources.size(); ++i) {
      SCOPED_TRACE(sources[i] + " " + vocabulary.mode);
      std::string document = translate(vocabulary, sources[i], "out" + std::to_string(i) + ".xml");
      if (document.empty()) continue;
      written += readFile(document);
      for (const Schema& schema : vocabulary.schemas) expectValid(schema, document);
    }
    EXPECT_NE(written.find(" restriction=\"function\""), std::string::npos);
    EXPECT_NE(written.find(" visibility=\"protected\""), std::string::npos);
    if (std::string(vocabulary.name) == "quillon-v3") {
      for (const char* attribute : {"<modelica version=\"3\">", " initial=\"true\"", " bline=\"",
                                    " bcolumn=\"", " eline=\"", " ecolumn=\""}) {
        EXPECT_NE(written.find(attribute), std::string::npos) << "no document used " << attribute;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Broken documents: each schema of the vocabulary refuses them, as its DTD does.
// ---------------------------------------------------------------------------

struct Break {
  const char* name;
  const char* from;  // the first occurrence of this text in a valid document
  const char* to;    // is replaced by this
  const char* vocabulary = nullptr;  // only there, or in both when null
};

const std::vector<Break>& breaks() {
  static const std::vector<Break> all = {
      {"unknown element", "<definition ", "<frobnicate/><definition "},
      {"missing required attribute", " ident=\"M\"", ""},
      {"wrong enumerated value", "restriction=\"model\"", "restriction=\"widget\""},
      {"wrong flag value", "partial=\"true\"", "partial=\"false\""},
      {"wrong version", "<modelica version=\"3\">", "<modelica version=\"4\">", "quillon-v3"},
      {"version in the default vocabulary", "<modelica>", "<modelica version=\"3\">",
       "quillon-v2"},
      {"wrong initial mark", "initial=\"true\"", "initial=\"false\"", "quillon-v3"},
      {"range line not a name token", " eline=\"", " eline=\"? ", "quillon-v3"},
  };
  return all;
}

TEST_F(SchemaTest, RefusesBrokenDocuments) {
  REQUIRE_SCHEMAS();
  writeFile(path("m.mo"), snippets()[0]);
  for (const Vocabulary& vocabulary : vocabularies()) {
    std::string translated = translate(vocabulary, "m.mo", "valid.xml");
    ASSERT_FALSE(translated.empty());
    std::string valid = readFile(translated);
    for (const Break& broken : breaks()) {
      if (broken.vocabulary && std::string(broken.vocabulary) != vocabulary.name) continue;
      SCOPED_TRACE(std::string(broken.name) + " in " + vocabulary.name);
      std::string text = valid;
      size_t at = text.find(broken.from);
      ASSERT_NE(at, std::string::npos) << "the document holds no " << broken.from;
      text.replace(at, std::string(broken.from).size(), broken.to);
      writeFile(path("broken.xml"), text);

      // The DTD refuses it too, so the schemas keep what the DTD says.
      RunResult dtd = shell("XML_CATALOG_FILES=" + quote(kSourceDir + "/dtd/catalog.xml") +
                            " xmllint --noout --nonet --valid broken.xml");
      EXPECT_NE(dtd.status, 0) << "the DTD accepts it";
      for (const Schema& schema : vocabulary.schemas) {
        RunResult result = validate(schemaPath(schema), schema.option, path("broken.xml"));
        EXPECT_NE(result.status, 0) << schema.file << " accepts it";
        EXPECT_NE(result.err.find("fails to validate"), std::string::npos)
            << schema.file << ":\n" << result.err;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Installed: beside the DTDs, found through the catalog by their names.
// ---------------------------------------------------------------------------

TEST_F(SchemaTest, InstalledBesideTheDtdsAndNamedInTheCatalog) {
  REQUIRE_SCHEMAS();
  RunResult install = shell("cmake --install " + quote(kBuildDir) + " --prefix prefix");
  ASSERT_EQ(install.status, 0) << install.err;
  std::string data = path("prefix/share/xml/quillon");
  for (const Vocabulary& vocabulary : vocabularies()) {
    std::string golden = kSourceDir + "/" + vocabulary.golden;
    std::string document;
    for (const auto& entry : fs::directory_iterator(golden)) {
      if (entry.path().string().find(".mo.xml") != std::string::npos) document = entry.path();
    }
    ASSERT_FALSE(document.empty());
    for (const Schema& schema : vocabulary.schemas) {
      SCOPED_TRACE(schema.file);
      EXPECT_EQ(readFile(data + "/" + schema.file), readFile(schemaPath(schema)));
      RunResult result = shell("XML_CATALOG_FILES=" + quote(data + "/catalog.xml") +
                               " xmllint --noout --nonet " + schema.option +
                               " https://quillon.example/dtd/" + schema.file + " " +
                               quote(document));
      EXPECT_EQ(result.status, 0) << result.err;
      EXPECT_EQ(result.err, document + " validates\n");
    }
  }
}

}  // namespace
