// Tests of the output's DTD, of the catalog that resolves it offline, of the manual page
// and of the two worked examples that query an output document.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "xml_validation.hpp"

namespace {

namespace fs = std::filesystem;
using quillon::test::isValidQuillonXml;
using quillon::test::isValidQuillonXmlText;

const std::string kSourceDir = QUILLON_SOURCE_DIR;
const std::string kDefaultSystemId = "https://quillon.example/dtd/quillon-v2.dtd";

// Fixtures write "@" where an element carries its source position.
std::string expand(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '@') {
      out += " sline=\"1\" scolumn=\"1\"";
    } else {
      out += c;
    }
  }
  return out;
}

// A whole output document around the content of "quillon".
std::string document(const std::string& body, const std::string& quillonAttributes = "file=\"a.mo\"",
                     const std::string& systemId = kDefaultSystemId) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n"
         "<!DOCTYPE modelica SYSTEM \"" + systemId + "\">\n"
         "<modelica>\n<quillon " + quillonAttributes + ">\n" + expand(body) +
         "\n</quillon>\n</modelica>\n";
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A fresh folder for one test's files.
std::string scratchDir() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  fs::path dir = fs::path(::testing::TempDir()) / ("quillon_dtd_test." + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir.string();
}

std::string writeFile(const std::string& dir, const std::string& name, const std::string& text) {
  std::string path = dir + "/" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

std::string quote(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

struct CommandResult {
  int status;
  std::string out;
  std::string err;
};

// Runs a shell command with no standard input; captures both output streams.
CommandResult run(const std::string& dir, const std::string& command) {
  std::string out = dir + "/command.out";
  std::string err = dir + "/command.err";
  int raw = std::system(("(" + command + ") </dev/null >" + quote(out) + " 2>" + quote(err)).c_str());
  int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return {status, readFile(out), readFile(err)};
}

bool haveTool(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

#define REQUIRE_TOOL(tool)                                                  \
  if (!haveTool(tool)) GTEST_SKIP() << tool " is not installed; install it " \
                                       "(Debian package libxml2-utils, xsltproc or groff-base)"

// Validation with libxml2 through the source tree's catalog, without network.
CommandResult xmllintThroughCatalog(const std::string& dir, const std::string& path,
                          const std::string& catalog = kSourceDir + "/dtd/catalog.xml") {
  return run(dir, "XML_CATALOG_FILES=" + quote(catalog) + " xmllint --noout --valid --nonet " +
                      quote(path));
}

// ---------------------------------------------------------------------------
// Documents the DTD accepts: together they use every element it declares.
// ---------------------------------------------------------------------------

struct ValidCase {
  const char* name;
  std::string body;
  std::string quillonAttributes = "file=\"a.mo\"";
};

const std::vector<ValidCase>& validCases() {
  static const std::vector<ValidCase> cases = {
      {"frame without definitions", "", "file=\"models/a &amp; b.mo\" within=\"Lib.Sub.\""},

      {"class elements", R"(
<definition ident="M"@ partial="true" final="true" encapsulated="true" restriction="model">
  <import visibility="public"@><named_import ident="D"@ name="A.B"/></import>
  <import visibility="public"@><qualified_import name="A.B"@/><comment@><string_comment@><string_literal value="why &quot;so&quot;?"@/></string_comment></comment></import>
  <import visibility="protected"@><unqualified_import name="A.B"@/></import>
  <extends visibility="public"@ type="Base.Model"><element_modification each="true" final="true"@><component_reference ident="k"@/><modification_equals@><integer_literal value="2"@/></modification_equals><string_comment@><string_literal value="gain"@/></string_comment></element_modification></extends>
  <component visibility="public" final="true" innerouter="inner" flow="true" variability="parameter" direction="input" type="Real" ident="x"@>
    <type_array_subscripts@><integer_literal value="3"@/></type_array_subscripts>
    <array_subscripts@><colon@/><end@/></array_subscripts>
    <modification_arguments>
      <element_modification@><component_reference ident="start"@/><modification_assign@><real_literal value="1.5e+3"@/></modification_assign></element_modification>
      <element_redeclaration each="true"@><component variability="constant" type="Integer" ident="n"@/></element_redeclaration>
      <element_redeclaration final="true" replaceable="true"@><definition ident="P"@ restriction="package"><annotation@ inside="element" visibility="public"/></definition><constrain><extends@ type="Q"/></constrain></element_redeclaration>
      <element_redeclaration@/>
      <modification_equals><integer_literal value="1"@/></modification_equals>
    </modification_arguments>
    <comment@><annotation@ inside="comment"/></comment>
  </component>
  <component visibility="protected" replaceable="true" innerouter="outer" type="R" ident="y"@/>
  <constrain><extends@ type="R0"><element_modification@><component_reference ident="a"@/><modification_arguments/></element_modification></extends><comment@><string_comment@><string_literal value="c"@/></string_comment></comment></constrain>
  <definition visibility="protected" replaceable="true" ident="Inner"@ restriction="block"><component visibility="public" type="Real" ident="z"@/><constrain><extends@ type="B"/></constrain></definition>
  <annotation@ inside="element" visibility="protected"><element_modification@><component_reference ident="Icon"@/><modification_arguments/></element_modification></annotation>
  <string_comment@><add_string@><add_string@><string_literal value="a"@/><string_literal value="b"@/></add_string><string_literal value="c"@/></add_string></string_comment>
</definition>)"},

      {"short, enumeration and external forms", R"(
<definition ident="Length"@ restriction="type"><derived flow="true" variability="discrete" direction="output" type="Real"><array_subscripts@><integer_literal value="2"@/></array_subscripts><element_modification@><component_reference ident="min"@/><modification_equals@><integer_literal value="0"@/></modification_equals></element_modification><comment@><string_comment@><string_literal value="m"@/></string_comment></comment></derived></definition>
<definition ident="Plain"@ restriction="connector"><derived type="Real"/></definition>
<definition ident="E"@ restriction="type"><enumeration@><enumeration_literal ident="a"@/><enumeration_literal ident="b"@><comment@><string_comment@><string_literal value="second"@/></string_comment></comment></enumeration_literal><comment@><annotation@ inside="comment"/></comment></enumeration></definition>
<definition ident="f"@ restriction="function"><component visibility="public" direction="input" type="Real" ident="u"@/><external language_specification="C" ident="cf"@><external_equal><component_reference ident="y"@/></external_equal><expression_list@><component_reference ident="u"@/><comma/><integer_literal value="1"@/></expression_list><annotation@/></external><string_comment@><string_literal value="wraps cf"@/></string_comment></definition>
<definition ident="g"@ restriction="function"><external/></definition>
<definition ident="h"@ restriction="record"><string_comment@><string_literal value="only a description"@/></string_comment></definition>
<definition ident="K"@ restriction="class"><derived type="A"/><constrain><extends@ type="B"/></constrain></definition>)"},

      {"equations", R"(
<definition ident="E1"@ restriction="model">
  <equation@><equ_equal@><component_reference ident="x"@/><integer_literal value="1"@/></equ_equal><comment@><string_comment@><string_literal value="init"@/></string_comment><annotation@ inside="comment"/></comment></equation>
  <equation@><equ_if@><component_reference ident="c"@/><equ_then><equation@><equ_connect@><component_reference ident="a"@/><component_reference ident="b"@><array_subscripts@><integer_literal value="1"@/></array_subscripts><component_reference ident="p"@/></component_reference></equ_connect></equation></equ_then><equ_elseif@><component_reference ident="d"@/><equ_then/></equ_elseif><equ_elseif@><component_reference ident="e"@/><equ_then/></equ_elseif><equ_else/></equ_if></equation>
  <equation@><equ_if@><component_reference ident="c"@/><equ_then/></equ_if></equation>
  <equation@><equ_for@><for_indices><for_index ident="i"@><range@><integer_literal value="1"@/><component_reference ident="n"@/></range></for_index><for_index ident="j"@/></for_indices><equation@><equ_call ident="assert"@><function_arguments@><component_reference ident="ok"@/><named_argument ident="level"@><string_literal value="warning"@/></named_argument></function_arguments></equ_call></equation></equ_for></equation>
  <equation@><equ_for@><for_indices/></equ_for></equation>
  <equation@><equ_when@><component_reference ident="s"@/><equ_then/><equ_elsewhen@><component_reference ident="t"@/><equ_then/></equ_elsewhen></equ_when></equation>
  <annotation@ inside="equation"/>
</definition>)"},

      {"algorithms", R"(
<definition ident="A1"@ restriction="function">
  <algorithm@><alg_assign@><component_reference ident="y"@/><call@><component_reference ident="f"@/><function_arguments@/></call></alg_assign></algorithm>
  <algorithm@><alg_assign@><output_expression_list@><component_reference ident="a"@/><comma/><component_reference ident="b"@/></output_expression_list><call><component_reference ident="g"@/><function_arguments@><integer_literal value="1"@/></function_arguments></call></alg_assign></algorithm>
  <algorithm@><alg_assign@><component_reference ident="c"@/><call><component_reference ident="h"@/><function_arguments@/></call></alg_assign></algorithm>
  <algorithm@><alg_call><component_reference ident="p"@><component_reference ident="q"@/></component_reference><function_arguments@/></alg_call><comment@><string_comment@><string_literal value="call"@/></string_comment></comment></algorithm>
  <algorithm@><alg_if@><bool_literal value="true"@/><alg_then><algorithm@><alg_while@><bool_literal value="false"@/></alg_while></algorithm></alg_then><alg_elseif@><component_reference ident="d"@/><alg_then/></alg_elseif><alg_else><algorithm@><alg_for@><for_indices@><for_index ident="i"@><component_reference ident="v"@/></for_index></for_indices><algorithm@><alg_assign@><component_reference ident="x"@/><integer_literal value="0"@/></alg_assign></algorithm></alg_for></algorithm></alg_else></alg_if></algorithm>
  <algorithm@><alg_when@><component_reference ident="s"@/><alg_then/><alg_elsewhen@><component_reference ident="t"@/><alg_then/></alg_elsewhen></alg_when></algorithm>
  <annotation@ inside="algorithm"/>
</definition>)"},

      {"expressions", R"(
<definition ident="X"@ restriction="model">
  <component visibility="public" type="Real" ident="e"@><modification_equals@><if@>
    <or@><and@><bool_literal value="true"@/><not@><lt@><component_reference ident="a"@/><component_reference ident="b"@/></lt></not></and><eq@><integer_literal value="1"@/><integer_literal value="1"@/></eq></or>
    <then><add@ operation="binary"><sub@ operation="unary"><component_reference ident="a"@/></sub><mul@><integer_literal value="2"@/><pow@><component_reference ident="b"@/><real_literal value="0.5"@/></pow></mul></add></then>
    <elseif@><gte@><component_reference ident="a"@/><integer_literal value="0"@/></gte><then><div@><call@><component_reference ident="initial"@/></call><array@><function_arguments><integer_literal value="1"@/><integer_literal value="2"@/></function_arguments></array></div></then></elseif>
    <else><concat@><expression_list@><range@><integer_literal value="1"@/><integer_literal value="2"@/><integer_literal value="10"@/></range><comma/><string_literal value="s &lt; t"@/></expression_list><expression_list@><component_reference ident="v"@><array_subscripts@><colon@/><end@/></array_subscripts></component_reference></expression_list></concat></else>
  </if></modification_equals></component>
  <component visibility="public" type="Boolean" ident="r"@><modification_equals@><ne@><gt@><add@ operation="unary"><integer_literal value="1"@/></add><sub@ operation="binary"><integer_literal value="1"@/><integer_literal value="2"@/></sub></gt><lte@><integer_literal value="1"@/><integer_literal value="2"@/></lte></ne></modification_equals></component>
</definition>)"},
  };
  return cases;
}

TEST(DtdAccepts, OutputsOfEveryElementGroup) {
  for (const ValidCase& c : validCases()) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(isValidQuillonXmlText(document(c.body, c.quillonAttributes)));
  }
}

// A validator builds an element's content model only when it meets that element, and only
// then reports a content model that is not deterministic; so every declared element must
// occur in the accepted documents above.
TEST(DtdAccepts, DocumentsThatUseEveryDeclaredElement) {
  std::string dtd = readFile(quillon::test::dtdPath());
  ASSERT_FALSE(dtd.empty()) << quillon::test::dtdPath();
  std::string used;
  for (const ValidCase& c : validCases()) used += document(c.body, c.quillonAttributes);

  std::regex declaration("<!ELEMENT\\s+([A-Za-z_][A-Za-z0-9_]*)");
  std::set<std::string> declared;
  for (std::sregex_iterator it(dtd.begin(), dtd.end(), declaration), end; it != end; ++it) {
    declared.insert((*it)[1]);
  }
  EXPECT_GT(declared.size(), 80u);
  for (const std::string& name : declared) {
    EXPECT_TRUE(std::regex_search(used, std::regex("<" + name + "[ />]")))
        << "no accepted document uses <" << name << ">";
  }
}

TEST(DtdAccepts, WhateverSystemIdentifierTheDocumentNames) {
  std::string dir = scratchDir();
  for (const std::string& id : {kDefaultSystemId, std::string("quillon-v2.dtd"),
                               std::string("http://nowhere.invalid/other.dtd"),
                               std::string("no/such/folder/x.dtd")}) {
    SCOPED_TRACE(id);
    std::string path = writeFile(dir, "named.xml", document("", "file=\"a.mo\"", id));
    EXPECT_TRUE(isValidQuillonXml(path));
  }
}

TEST(DtdAccepts, TheSameDocumentsWithLibxml2ThroughTheCatalog) {
  REQUIRE_TOOL("xmllint");
  std::string dir = scratchDir();
  for (const ValidCase& c : validCases()) {
    SCOPED_TRACE(c.name);
    std::string path = writeFile(dir, "valid.xml", document(c.body, c.quillonAttributes));
    CommandResult result = xmllintThroughCatalog(dir, path);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
  }
}

// ---------------------------------------------------------------------------
// Documents the DTD or the helper rejects.
// ---------------------------------------------------------------------------

struct InvalidCase {
  const char* name;
  std::string document;
  const char* mentions;  // a word the failure report must contain
};

std::string inModel(const std::string& content) {
  return document(R"(<definition ident="M"@ restriction="model">)" + content + "</definition>");
}

std::string inComponent(const std::string& modification) {
  return inModel(R"(<component visibility="public" type="Real" ident="x"@>)" + modification +
                 "</component>");
}

std::string inAlgorithm(const std::string& statement) {
  return inModel("<algorithm@>" + statement + "</algorithm>");
}

const std::vector<InvalidCase>& invalidCases() {
  static const std::vector<InvalidCase> cases = {
      {"equation directly under quillon",
       document(R"(<equation@><equ_equal@><integer_literal value="1"@/><integer_literal value="1"@/></equ_equal></equation>)"),
       "equation"},
      {"visibility private",
       inModel(R"(<component visibility="private" type="Real" ident="x"@/>)"), "private"},
      {"component without ident", inModel(R"(<component visibility="public" type="Real"@/>)"),
       "ident"},
      {"component without position",
       inModel(R"(<component visibility="public" type="Real" ident="x"/>)"), "sline"},
      {"flag written as false",
       inModel(R"(<component visibility="public" final="false" type="Real" ident="x"@/>)"),
       "false"},
      {"unknown restriction", document(R"(<definition ident="S"@ restriction="struct"><derived type="A"/></definition>)"),
       "struct"},
      {"definition without content", document(R"(<definition ident="S"@ restriction="model"/>)"),
       "definition"},
      {"element after the class description",
       inModel(R"(<string_comment@><string_literal value="d"@/></string_comment><component visibility="public" type="Real" ident="x"@/>)"),
       "definition"},
      {"short form with elements",
       document(R"(<definition ident="S"@ restriction="type"><derived type="A"/><component visibility="public" type="Real" ident="x"@/></definition>)"),
       "definition"},
      {"equation branch in an if statement",
       inAlgorithm(R"(<alg_if@><bool_literal value="true"@/><equ_then/></alg_if>)"), "'equ_then'"},
      {"expression branch in an if equation",
       inModel(R"(<equation@><equ_if@><bool_literal value="true"@/><then><integer_literal value="1"@/></then></equ_if></equation>)"),
       "'then'"},
      {"else part before the then part",
       inModel(R"(<equation@><equ_if@><bool_literal value="true"@/><equ_else/><equ_then/></equ_if></equation>)"),
       "'equ_else'"},
      {"for equation without indices",
       inModel(R"(<equation@><equ_for@><equation@><equ_equal@><integer_literal value="1"@/><integer_literal value="1"@/></equ_equal></equation></equ_for></equation>)"),
       "(for_indices,equation*)"},
      {"misnamed statement", inAlgorithm(R"(<equ_assign@/>)"), "equ_assign"},
      {"addition without operation",
       inComponent(R"(<modification_equals@><add@><integer_literal value="1"@/><integer_literal value="2"@/></add></modification_equals>)"),
       "operation"},
      {"conditional expression without else",
       inComponent(R"(<modification_equals@><if@><bool_literal value="true"@/><then><integer_literal value="1"@/></then></if></modification_equals>)"),
       "if"},
      {"range of four parts",
       inComponent(R"(<modification_equals@><range@><integer_literal value="1"@/><integer_literal value="2"@/><integer_literal value="3"@/><integer_literal value="4"@/></range></modification_equals>)"),
       "range"},
      {"literal with text content",
       inComponent(R"(<modification_equals@><integer_literal value="1"@>1</integer_literal></modification_equals>)"),
       "character data"},
      {"call of two references",
       inComponent(R"(<modification_equals@><call@><component_reference ident="f"@/><component_reference ident="g"@/></call></modification_equals>)"),
       "(component_reference,function_arguments?)"},
      {"multiple assignment from a non-call",
       inAlgorithm(R"(<alg_assign@><output_expression_list@><component_reference ident="a"@/><comma/><component_reference ident="b"@/></output_expression_list><integer_literal value="1"@/></alg_assign>)"),
       "'integer_literal'"},
      {"procedure call with a position",
       inAlgorithm(R"(<alg_call@><component_reference ident="f"@/><function_arguments@/></alg_call>)"),
       "sline"},
      {"empty comment", inModel(R"(<component visibility="public" type="Real" ident="x"@><comment@/></component>)"),
       "comment"},
      {"unknown annotation place",
       inModel(R"(<annotation@ inside="section"/>)"), "section"},
      {"within with a blank", document("", "file=\"a.mo\" within=\"a b\""), "within"},
      {"no document type",
       "<modelica><quillon file=\"a.mo\"/></modelica>", "modelica"},
      {"quillon as document element",
       "<!DOCTYPE quillon SYSTEM \"quillon-v2.dtd\">\n<quillon file=\"a.mo\"/>", "quillon"},
      {"internal subset that loosens the DTD",
       "<!DOCTYPE modelica SYSTEM \"quillon-v2.dtd\" [\n"
       "<!ATTLIST component visibility CDATA #IMPLIED>\n]>\n" +
           expand(R"(<modelica><quillon file="a.mo"><definition ident="M"@ restriction="model"><component visibility="private" type="Real" ident="x"@/></definition></quillon></modelica>)"),
       "internal subset"},
  };
  return cases;
}

TEST(DtdRejects, DocumentsOutsideTheVocabulary) {
  for (const InvalidCase& c : invalidCases()) {
    SCOPED_TRACE(c.name);
    ::testing::AssertionResult result = isValidQuillonXmlText(c.document);
    EXPECT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find(c.mentions), std::string::npos)
        << result.message();
  }
}

TEST(DtdRejects, NamingTheLineAndColumnOfTheProblem) {
  std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE modelica SYSTEM \"x.dtd\">\n"
                     "<modelica>\n<quillon file=\"a.mo\">\n  <bogus/>\n</quillon>\n</modelica>\n";
  ::testing::AssertionResult result = isValidQuillonXmlText(text);
  ASSERT_FALSE(result);
  EXPECT_TRUE(std::regex_search(std::string(result.message()), std::regex(":5:[0-9]+: error: .*bogus")))
      << result.message();
}

TEST(DtdRejects, AFileThatDoesNotExist) {
  std::string dir = scratchDir();
  EXPECT_FALSE(isValidQuillonXml(dir + "/missing.xml"));
}

// ---------------------------------------------------------------------------
// The catalog.
// ---------------------------------------------------------------------------

TEST(Catalog, ResolvesTheDefaultIdentifierOffline) {
  REQUIRE_TOOL("xmllint");
  std::string dir = scratchDir();
  std::string valid = writeFile(dir, "valid.xml", document(""));
  CommandResult resolved = xmllintThroughCatalog(dir, valid);
  EXPECT_EQ(resolved.status, 0) << resolved.err;
  EXPECT_EQ(resolved.err, "");

  // The DTD really was read: an element it does not declare is reported.
  std::string invalid = writeFile(dir, "invalid.xml", document("<equation@/>"));
  CommandResult rejected = xmllintThroughCatalog(dir, invalid);
  EXPECT_NE(rejected.status, 0);
  EXPECT_NE(rejected.err.find("equation"), std::string::npos) << rejected.err;

  // Without the catalog the same document finds no DTD, and nothing is fetched.
  CommandResult unresolved = xmllintThroughCatalog(dir, valid, dir + "/no-catalog.xml");
  EXPECT_NE(unresolved.status, 0);
}

TEST(Catalog, WorksWhenInstalled) {
  REQUIRE_TOOL("xmllint");
  REQUIRE_TOOL("cmake");
  fs::path build = fs::path(QUILLON_BINARY).parent_path();
  while (!build.empty() && build != build.root_path() && !fs::exists(build / "CMakeCache.txt")) {
    build = build.parent_path();
  }
  if (!fs::exists(build / "cmake_install.cmake")) {
    GTEST_SKIP() << "no build tree with install rules above " << QUILLON_BINARY;
  }
  std::string dir = scratchDir();
  std::string prefix = dir + "/prefix";
  CommandResult install = run(dir, "cmake --install " + quote(build.string()) + " --prefix " + quote(prefix));
  ASSERT_EQ(install.status, 0) << install.out << install.err;

  for (const char* file : {"share/quillon/quillon-v2.dtd", "share/quillon/catalog.xml",
                           "share/man/man1/quillon.1", "share/doc/quillon/examples/components.xsl",
                           "share/doc/quillon/examples/list-components.sh",
                           "share/doc/quillon/examples/rename.xsl"}) {
    EXPECT_TRUE(fs::exists(prefix + "/" + file)) << file;
  }
  struct stat script {};
  ASSERT_EQ(stat((prefix + "/share/doc/quillon/examples/list-components.sh").c_str(), &script), 0);
  EXPECT_TRUE(script.st_mode & S_IXUSR);

  std::string valid = writeFile(dir, "valid.xml", document(""));
  CommandResult resolved = xmllintThroughCatalog(dir, valid, prefix + "/share/quillon/catalog.xml");
  EXPECT_EQ(resolved.status, 0) << resolved.err;
  EXPECT_EQ(resolved.err, "");
}

// ---------------------------------------------------------------------------
// The manual page.
// ---------------------------------------------------------------------------

TEST(ManualPage, FormatsWithoutWarnings) {
  REQUIRE_TOOL("groff");
  std::string dir = scratchDir();
  CommandResult result = run(dir, "groff -man -ww -z " + quote(kSourceDir + "/dtd/quillon.1"));
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
}

// ---------------------------------------------------------------------------
// The worked examples.
// ---------------------------------------------------------------------------

// Components at the top, in a nested class and redeclared inside a modification; an
// "extends" and a "component_reference" that must not be listed.
const char* const kComponentsBody = R"(
<definition ident="M"@ restriction="model">
  <extends visibility="public"@ type="Base"/>
  <component visibility="public" variability="parameter" type="Real" ident="k" sline="2" scolumn="18"/>
  <component visibility="protected" type="Modelica.SIunits.Length" ident="l" sline="4" scolumn="27">
    <modification_arguments><element_redeclaration@><component type="Integer" ident="n" sline="4" scolumn="50"/></element_redeclaration></modification_arguments>
  </component>
  <definition visibility="public" ident="Inner"@ restriction="block">
    <component visibility="public" direction="input" type="Boolean" ident="u" sline="7" scolumn="19"/>
  </definition>
  <equation@><equ_equal@><component_reference ident="k"@/><integer_literal value="1"@/></equ_equal></equation>
</definition>)";

const char* const kComponentsListing =
    "k\tReal\t2\n"
    "l\tModelica.SIunits.Length\t4\n"
    "n\tInteger\t4\n"
    "u\tBoolean\t7\n";

TEST(Examples, XpathScriptListsEveryComponent) {
  REQUIRE_TOOL("xmllint");
  std::string dir = scratchDir();
  std::string path = writeFile(dir, "model.mo.xml", document(kComponentsBody));
  ASSERT_TRUE(isValidQuillonXml(path));
  CommandResult result = run(dir, "sh " + quote(kSourceDir + "/examples/list-components.sh") + " " + quote(path));
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, kComponentsListing);
  EXPECT_EQ(result.err, "");

  std::string empty = writeFile(dir, "empty.mo.xml", document(""));
  CommandResult none = run(dir, "sh " + quote(kSourceDir + "/examples/list-components.sh") + " " + quote(empty));
  EXPECT_EQ(none.status, 0) << none.err;
  EXPECT_EQ(none.out, "");
}

TEST(Examples, StylesheetListsEveryComponent) {
  REQUIRE_TOOL("xsltproc");
  std::string dir = scratchDir();
  std::string path = writeFile(dir, "model.mo.xml", document(kComponentsBody));
  std::string stylesheet = quote(kSourceDir + "/examples/components.xsl");

  CommandResult offline = run(dir, "xsltproc --nonet --novalid " + stylesheet + " " + quote(path));
  EXPECT_EQ(offline.status, 0) << offline.err;
  EXPECT_EQ(offline.out, kComponentsListing);

  // With the catalog the DTD that the document names is read locally, without a warning.
  CommandResult withCatalog = run(dir, "XML_CATALOG_FILES=" + quote(kSourceDir + "/dtd/catalog.xml") +
                                 " xsltproc --nonet " + stylesheet + " " + quote(path));
  EXPECT_EQ(withCatalog.status, 0) << withCatalog.err;
  EXPECT_EQ(withCatalog.out, kComponentsListing);
  EXPECT_EQ(withCatalog.err, "");
}

}  // namespace
