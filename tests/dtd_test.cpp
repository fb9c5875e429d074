// Tests of the output's DTD, of the catalog that resolves it offline, of the manual page
// and of the two worked examples that query an output document.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "vocabulary.hpp"
#include "xml_validation.hpp"

namespace {

namespace fs = std::filesystem;
using quillon::test::isValidQuillonXml;
using quillon::test::isValidQuillonXmlText;

// QUILLON_SOURCE_DIR is a macro that has to expand to a string, the root of the source tree. The
// catalog, the reference, the manual page, the golden translations and the examples are read below
// that root, so the tests don't depend on the folder they are started in.
const std::string kSourceDir = QUILLON_SOURCE_DIR;
// The identifier that document() writes unless told otherwise. The file name at its end is what
// namingV3() looks for, so a change here must be followed there and in kV3SystemId.
const std::string kDefaultSystemId = "https://quillon.example/dtd/quillon-v2.dtd";

// Fixtures write "@" where an element carries its source position.
std::string expand(const std::string& text) {
  // The replacement is blind: an "@" inside an attribute value or in text is replaced as well, and
  // there is no way to escape one. Fixtures therefore can't contain a literal "@". A text that was
  // already expanded passes through unchanged, since no mark is left in it.
  std::string out;
  for (char c : text) {
    if (c == '@') {
      // The leading space lets the mark follow an attribute directly: ident="x"@/> becomes
      // ident="x" sline="1" scolumn="1"/>, and <colon@/> becomes <colon sline="1" scolumn="1"/>.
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

// A file that can't be opened gives an empty string, not an error. Callers for which that matters
// assert that the text isn't empty, because a loop over names found in an empty text would
// otherwise pass without checking anything. Binary mode keeps the bytes as they are on disk.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A fresh folder for one test's files.
std::string scratchDir() {
  // GoogleTest knows a current test only while one is running and gives a null pointer otherwise,
  // so this has to be called from a test body or from something that a test body calls.
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  // The names of parameterized suites and tests contain slashes, which would turn the one folder
  // name into several nested folders.
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  // Suite and test name together make the folder distinct among the tests, for example
  // quillon_dtd_test.Catalog.WorksWhenInstalled. The old folder goes first, so that files of an
  // earlier run can't satisfy or disturb a check; removing one that doesn't exist is no error. A
  // second call in the same test would delete what the first part of that test has written, so
  // call it once and keep the path.
  fs::path dir = fs::path(::testing::TempDir()) / ("quillon_dtd_test." + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir.string();
}

// An existing file of that name is replaced, which lets a loop reuse one name for all its cases.
std::string writeFile(const std::string& dir, const std::string& name, const std::string& text) {
  std::string path = dir + "/" + name;
  // The stream is a temporary, destroyed at the end of this statement. That flushes and closes the
  // file before the path is returned, so a command started next reads the complete text.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// Makes one shell word of any text. Between single quotes the shell takes every character
// literally except the single quote itself, so that one is the sole special case. An empty text
// gives '' and so still counts as an argument.
std::string quote(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') {
      // Ends the quoted part, adds an escaped quote and opens a new quoted part: a'b becomes
      // 'a'\''b', which the shell joins to a'b again.
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

// What a finished command leaves behind: the exit code of the shell that ran it, or -1 if that
// shell did not exit normally, and the complete text of both streams. Exit codes are never
// negative, so -1 can't be confused with one.
struct CommandResult {
  int status;
  std::string out;
  std::string err;
};

// Runs a shell command with no standard input; captures both output streams.
CommandResult run(const std::string& dir, const std::string& command) {
  // The two capture files have fixed names, so the next call with the same folder overwrites them.
  // Their text is read into the result before this returns, which keeps an earlier CommandResult
  // intact when a test runs several commands.
  std::string out = dir + "/command.out";
  std::string err = dir + "/command.err";
  // The parentheses make the redirections cover the command as a whole, with any variable
  // assignment in front of it. The command is shell text and is passed on unquoted; callers have
  // to send paths through quote() themselves.
  int raw = std::system(("(" + command + ") </dev/null >" + quote(out) + " 2>" + quote(err)).c_str());
  // std::system returns a wait status, not an exit code, so the code has to be extracted, and that
  // is valid only after a normal exit. A program that the shell can't find shows up here as 127.
  int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return {status, readFile(out), readFile(err)};
}

// The shell looks the name up in the same way as it will later for run(), so both agree on what is
// installed. The name goes in unquoted and is expected to be a plain program name.
bool haveTool(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// A macro because GTEST_SKIP returns from the function it stands in; inside a helper function it
// would leave only the helper and the test would go on. The argument has to be a string literal,
// since it is joined with the message by the preprocessor's neighbouring-literal rule. It belongs
// before the first use of the tool: a missing program would otherwise appear as exit code 127 and
// as a failure of the test.
#define REQUIRE_TOOL(tool)                                                  \
  if (!haveTool(tool)) GTEST_SKIP() << tool " is not installed; install it " \
                                       "(Debian package libxml2-utils, xsltproc or groff-base)"

// Validation with libxml2 through the source tree's catalog, without network.
CommandResult xmllintThroughCatalog(const std::string& dir, const std::string& path,
                          const std::string& catalog = kSourceDir + "/dtd/catalog.xml") {
  // The assignment in front sets the catalog for this one command only. --valid makes xmllint load
  // the DTD that the document names and check against it, --nonet forbids fetching it, so an
  // identifier that the catalog doesn't resolve ends in an error. --noout suppresses the copy of
  // the document on standard output, so a valid document leaves both streams empty.
  return run(dir, "XML_CATALOG_FILES=" + quote(catalog) + " xmllint --noout --valid --nonet " +
                      quote(path));
}

// ---------------------------------------------------------------------------
// Documents the DTD accepts: together they use every element it declares.
// ---------------------------------------------------------------------------

struct ValidCase {
  // Shown through SCOPED_TRACE when a check on the case fails; it plays no part in the document.
  const char* name;
  // The content of "quillon" with its "@" marks still in place. They are expanded only when
  // document() builds the text, because withRanges() needs them to find the elements that carry a
  // position.
  std::string body;
  // Written into the start tag unchanged. The default lets a case be given as just a name and a
  // body.
  std::string quillonAttributes = "file=\"a.mo\"";
};

// The shared set of accepted documents: the tests of both DTDs, the xmllint run through the
// catalog and v3Cases() all draw on it. The vector is built on the first call and returned by
// reference, so begin() and end() of two separate calls belong to the same object. A new element
// in the DTD needs a use in one of these bodies, or the test of declared elements fails. A body
// here has to be valid against v3 as well.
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

// Checks the documents with the validation helper. The expectation doesn't end the loop, so one
// run shows all the groups that fail.
TEST(DtdAccepts, OutputsOfEveryElementGroup) {
  for (const ValidCase& c : validCases()) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(isValidQuillonXmlText(document(c.body, c.quillonAttributes)));
  }
}

// The names of the elements that the DTD text declares.
std::set<std::string> declaredElements(const std::string& dtd) {
  // The DTD is read as plain text, without an XML parser. The pattern takes letters, digits and
  // underscores, so a name with a hyphen, a dot or a colon would be cut at that character.
  std::regex declaration("<!ELEMENT\\s+([A-Za-z_][A-Za-z0-9_]*)");
  std::set<std::string> declared;
  // A default-constructed iterator marks the end of the matches. Group 1 is the bare name:
  // "<!ELEMENT equ_if (" yields "equ_if".
  for (std::sregex_iterator it(dtd.begin(), dtd.end(), declaration), end; it != end; ++it) {
    declared.insert((*it)[1]);
  }
  return declared;
}

// Whether the documents hold an element of that name.
bool usesElement(const std::string& documents, const std::string& name) {
  // The character after the name has to end it, so looking for "add" doesn't stop at <add_string
  // sline="1"...>. End tags don't count, because their slash comes before the name. A tag broken
  // off by a line end right after its name wouldn't be found, so fixtures keep a space, a slash or
  // ">" there.
  return std::regex_search(documents, std::regex("<" + name + "[ />]"));
}

// A validator builds an element's content model only when it meets that element, and only
// then reports a content model that is not deterministic; so every declared element must
// occur in the accepted documents above.
TEST(DtdAccepts, DocumentsThatUseEveryDeclaredElement) {
  // readFile() reports a missing file as empty text, and the assertion turns that into a message
  // with the path.
  std::string dtd = readFile(quillon::test::dtdPath());
  ASSERT_FALSE(dtd.empty()) << quillon::test::dtdPath();
  // The documents are simply strung together. The result is no well-formed XML, but it is searched
  // as text and never parsed.
  std::string used;
  for (const ValidCase& c : validCases()) used += document(c.body, c.quillonAttributes);

  std::set<std::string> declared = declaredElements(dtd);
  // A lower bound against a hollow success: if the pattern in declaredElements() stopped matching
  // the way the DTD is written, the set would be small or empty and the loop below would have
  // little or nothing to check.
  EXPECT_GT(declared.size(), 80u);
  for (const std::string& name : declared) {
    EXPECT_TRUE(usesElement(used, name)) << "no accepted document uses <" << name << ">";
  }
}

// The helper checks against its own DTD, whatever the DOCTYPE says. A full identifier, a bare file
// name, a host that doesn't resolve and a folder that doesn't exist must all give the same answer.
// The scratch folder holds no DTD, so the relative names lead nowhere.
TEST(DtdAccepts, WhateverSystemIdentifierTheDocumentNames) {
  std::string dir = scratchDir();
  // The loop runs over a braced list, for which the compiler must deduce a single element type. As
  // the first entry is a std::string, the literals have to be wrapped to match it.
  for (const std::string& id : {kDefaultSystemId, std::string("quillon-v2.dtd"),
                               std::string("http://nowhere.invalid/other.dtd"),
                               std::string("no/such/folder/x.dtd")}) {
    SCOPED_TRACE(id);
    // The file variant of the helper is used here, so the identifier is seen in a document that
    // has a place on disk. The same file is rewritten for each identifier.
    std::string path = writeFile(dir, "named.xml", document("", "file=\"a.mo\"", id));
    EXPECT_TRUE(isValidQuillonXml(path));
  }
}

// Puts the documents of OutputsOfEveryElementGroup through an external program that finds the DTD
// by the identifier in the DOCTYPE. That covers the catalog entry along with the DTD.
TEST(DtdAccepts, TheSameDocumentsWithLibxml2ThroughTheCatalog) {
  REQUIRE_TOOL("xmllint");
  std::string dir = scratchDir();
  for (const ValidCase& c : validCases()) {
    SCOPED_TRACE(c.name);
    std::string path = writeFile(dir, "valid.xml", document(c.body, c.quillonAttributes));
    CommandResult result = xmllintThroughCatalog(dir, path);
    // The exit code alone isn't enough: a warning leaves it at 0 and shows only on the error
    // stream, so that has to be empty too.
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
  }
}

// ---------------------------------------------------------------------------
// Documents the DTD or the helper rejects.
// ---------------------------------------------------------------------------

struct InvalidCase {
  // Shown by SCOPED_TRACE; the text of the report is compared with "mentions", not with this.
  const char* name;
  // A complete document, not a body as in ValidCase, so that a case can leave out the DOCTYPE,
  // name another document element or bring an internal subset. The marks are already expanded.
  std::string document;
  // Searched as a plain substring of the report, so that a document refused for an unrelated
  // reason doesn't pass. Where one name is part of another the quotes are included: "'then'" isn't
  // found in a report about 'equ_then'.
  const char* mentions;     // a word the failure report must contain
  bool v3Accepts = false;   // quillon-v3.dtd accepts it: a name there may be any text, a
                            // class may be empty
};

// The marks in the content are left alone here and expanded once, by document(), together with the
// class around it. inComponent() and inAlgorithm() build on this in the same way.
std::string inModel(const std::string& content) {
  return document(R"(<definition ident="M"@ restriction="model">)" + content + "</definition>");
}

// The component around the modification is complete, with visibility, type, ident and position, so
// what the validator reports comes from the modification.
std::string inComponent(const std::string& modification) {
  return inModel(R"(<component visibility="public" type="Real" ident="x"@>)" + modification +
                 "</component>");
}

// Supplies the position of the "algorithm" element, so that a statement under test can be wrong in
// its own right, for instance by having a position where none is allowed.
std::string inAlgorithm(const std::string& statement) {
  return inModel("<algorithm@>" + statement + "</algorithm>");
}

// Documents that quillon-v2.dtd or the helper must refuse, each with a word of the expected
// report; some give the whole content model, such as "(for_indices,equation*)". The last case
// declares visibility as free text in an internal subset. XML lets such a declaration take
// precedence over the external one, so visibility="private" would pass if the subset were
// honoured; the expected report is about the subset itself. The cases are run again against v3,
// where v3Accepts marks the two that are valid: the class without content and the "within" with a
// blank.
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
       "definition", true},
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
      {"within with a blank", document("", "file=\"a.mo\" within=\"a b\""), "within", true},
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

// A case passes when the document is refused and the report contains the expected word. Both are
// expectations, so the report is printed even if only the word is missing.
TEST(DtdRejects, DocumentsOutsideTheVocabulary) {
  for (const InvalidCase& c : invalidCases()) {
    SCOPED_TRACE(c.name);
    ::testing::AssertionResult result = isValidQuillonXmlText(c.document);
    EXPECT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find(c.mentions), std::string::npos)
        << result.message();
  }
}

// The document is written out by hand to make the line count visible: XML declaration 1, DOCTYPE
// 2, "modelica" 3, "quillon" 4 and the unknown element 5.
TEST(DtdRejects, NamingTheLineAndColumnOfTheProblem) {
  std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE modelica SYSTEM \"x.dtd\">\n"
                     "<modelica>\n<quillon file=\"a.mo\">\n  <bogus/>\n</quillon>\n</modelica>\n";
  ::testing::AssertionResult result = isValidQuillonXmlText(text);
  // An accepted document has no report to look at, so the test ends here in that case.
  ASSERT_FALSE(result);
  // The line must be 5, while any column will do. The dot doesn't match a line break, so the
  // element's name has to be in the same line of the report as the position, not somewhere further
  // down.
  EXPECT_TRUE(std::regex_search(std::string(result.message()), std::regex(":5:[0-9]+: error: .*bogus")))
      << result.message();
}

// The folder has just been emptied, so the file can't exist. The helper has to answer with a
// failed result, as it does for an invalid document.
TEST(DtdRejects, AFileThatDoesNotExist) {
  std::string dir = scratchDir();
  EXPECT_FALSE(isValidQuillonXml(dir + "/missing.xml"));
}

// ---------------------------------------------------------------------------
// The vocabulary of --modelica=3.6, quillon-v3.dtd: everything of quillon-v2.dtd and what
// dtd/modelica-3.6.md adds.
// ---------------------------------------------------------------------------

using quillon::test::dtdPath;
using quillon::test::dtdV3Path;

// Differs from kDefaultSystemId in the file name only. That is what lets namingV3() turn one into
// the other, and the golden translations are checked for exactly this text after the change.
const std::string kV3SystemId = "https://quillon.example/dtd/quillon-v3.dtd";

// The same document naming the v3 identifier in its DOCTYPE instead of the v2 one.
std::string namingV3(std::string text) {
  // The text is taken by value, so the edit is made to a copy and the caller's document stays as
  // it was.
  const std::string v2 = "quillon-v2.dtd";
  // Only the first occurrence is replaced, which in these documents is the one in the DOCTYPE; it
  // works for the full identifier and for the bare file name alike. A document without a DOCTYPE
  // comes back unchanged, and the check for npos is needed because replace() throws for a position
  // beyond the text. Old and new name are both 14 characters long, so no column moves.
  std::size_t at = text.find(v2);
  if (at != std::string::npos) text.replace(at, v2.size(), "quillon-v3.dtd");
  return text;
}

// A document of quillon-v3.dtd, its version on the document element as written.
std::string v3Document(const ValidCase& c) {
  // The documents of a v2 case that merely name v3 are built with document() directly and lack the
  // version attribute; both forms have to be valid against v3.
  std::string text = document(c.body, c.quillonAttributes, kV3SystemId);
  // 10 is the length of "<modelica>". The DOCTYPE also contains the word, but without the angle
  // bracket in front, so the first match is the start tag that document() writes.
  return text.replace(text.find("<modelica>"), 10, "<modelica version=\"3\">");
}

// A body with the range of each element's text wherever it carries its position, "@".
std::string withRanges(const std::string& body) {
  // The mark stays in the text and the range is added behind it, so this must run before
  // document() expands the body. From ident="x"@/> comes first ident="x"@ bline="1" ...
  // ecolumn="5"/> and then, with the mark expanded, sline, scolumn and the four range attributes
  // in a row. Elements without a mark get no range, which matches the v3 rule that one of the
  // rejected cases tests.
  std::string out;
  for (char c : body) {
    out += c;
    // Starts with a space like the text that replaces the mark, so the attributes stay separated
    // once both are in place.
    if (c == '@') out += " bline=\"1\" bcolumn=\"1\" eline=\"2\" ecolumn=\"5\"";
  }
  return out;
}

// One small document per construct of modelica-3.6.md.
std::vector<ValidCase> constructCases() {
  // Returned by value because v3Cases() goes on to extend its copy. A body added here has to use
  // something that quillon-v2.dtd lacks, as OutputsOfEveryNewConstruct expects v2 to refuse it.
  // The first entry also serves as the sample document for the installed catalog.
  return {
      {"initial sections and a class without content", R"(
<definition ident="M"@ restriction="model">
  <definition visibility="public" ident="E"@ restriction="package"/>
  <equation initial="true"@><equ_equal@><component_reference ident="x"@/><integer_literal value="1"@/></equ_equal></equation>
  <annotation initial="true" inside="equation"@/>
  <algorithm initial="true"@><alg_assign@><component_reference ident="x"@/><integer_literal value="2"@/></alg_assign></algorithm>
</definition>)"},

      {"names as written", R"(
<definition ident="'a b'"@ restriction="model">
  <import visibility="public"@><named_import ident="'I'"@ name=".A.'b c'"/></import>
  <import visibility="public"@><qualified_import name=".A.B"@/></import>
  <extends visibility="public"@ type=".Base.'M 1'"/>
  <component visibility="public" type=".Modelica.Units.SI.Time" ident="'x y'"@><modification_equals@><component_reference ident="'p q'"@/></modification_equals></component>
</definition>)",
       "file=\"a.mo\" within=\".Lib.'a b'\""},

      {"conditional declarations and type prefixes", R"(
<definition ident="M"@ restriction="model">
  <definition visibility="public" ident="H"@ restriction="type"><derived stream="true" type="Real"/></definition>
  <component visibility="public" redeclare="true" innerouter="inner_outer" stream="true" type="Real" ident="p"@><modification_equals@><integer_literal value="1"@/></modification_equals><condition_attribute@><component_reference ident="use_p"@/></condition_attribute><comment@><string_comment@><string_literal value="c"@/></string_comment></comment></component>
  <component visibility="public" type="Real" ident="q"@><condition_attribute@><not@><component_reference ident="use_p"@/></not></condition_attribute></component>
</definition>)"},

      {"constrainedby", R"(
<definition ident="M"@ restriction="package">
  <definition visibility="public" replaceable="true" ident="P"@ restriction="package"><derived type="W"/><constrain><constrainedby type="Q"@><element_modification@><component_reference ident="a"@/><modification_equals@><integer_literal value="1"@/></modification_equals></element_modification></constrainedby><comment@><string_comment@><string_literal value="c"@/></string_comment></comment></constrain></definition>
  <component visibility="public" replaceable="true" type="R" ident="r"@/>
  <constrain><constrainedby type="R0"@/></constrain>
</definition>)"},

      {"iterators in a call and in an array constructor", R"(
<definition ident="M"@ restriction="model">
  <component visibility="public" type="Real" ident="s"@><modification_equals@><call@><component_reference ident="sum"@/><function_arguments@><component_reference ident="x"@><array_subscripts@><component_reference ident="i"@/></array_subscripts></component_reference><for_indices@><for_index ident="i"@><range@><integer_literal value="1"@/><component_reference ident="n"@/></range></for_index></for_indices></function_arguments></call></modification_equals></component>
  <component visibility="public" type="Real" ident="v"@><modification_equals@><array@><function_arguments><mul@><integer_literal value="2"@/><component_reference ident="i"@/></mul><for_indices@><for_index ident="i"@/><for_index ident="j"@><component_reference ident="u"@/></for_index></for_indices></function_arguments></array></modification_equals></component>
</definition>)"},

      {"element-wise operators", R"(
<definition ident="M"@ restriction="model">
  <component visibility="public" type="Real" ident="e"@><modification_equals@><elementwise_add@ operation="binary"><elementwise_sub@ operation="unary"><component_reference ident="a"@/></elementwise_sub><elementwise_mul@><elementwise_div@><component_reference ident="a"@/><real_literal value="1."@/></elementwise_div><elementwise_pow@><component_reference ident="b"@/><real_literal value=".5"@/></elementwise_pow></elementwise_mul></elementwise_add></modification_equals></component>
  <component visibility="public" type="Real" ident="f"@><array_subscripts@><elementwise_sub@ operation="binary"><component_reference ident="n"@/><integer_literal value="1"@/></elementwise_sub></array_subscripts><modification_equals@><elementwise_add@ operation="unary"><real_literal value="1.e-3"@/></elementwise_add></modification_equals></component>
</definition>)"},

      {"class extends and class prefixes", R"(
<definition ident="L"@ restriction="package">
  <definition visibility="public" redeclare="true" ident="M"@ extends="true" restriction="model"><element_modification@><component_reference ident="a"@/><modification_equals@><integer_literal value="1"@/></modification_equals></element_modification><component visibility="public" type="Real" ident="x"@/><string_comment@><string_literal value="c"@/></string_comment></definition>
  <definition visibility="public" ident="N"@ extends="true" restriction="model"><element_redeclaration@><component type="R" ident="r"@/></element_redeclaration></definition>
  <definition visibility="public" ident="f"@ pure="true" restriction="function"><component visibility="public" direction="input" type="Real" ident="u"@/></definition>
  <definition visibility="public" ident="g"@ impure="true" operator="true" restriction="function"><component visibility="public" direction="output" type="Real" ident="y"@/></definition>
  <definition visibility="public" ident="C"@ expandable="true" restriction="connector"><component visibility="public" type="Real" ident="z"@/></definition>
  <definition visibility="public" innerouter="inner_outer" ident="Complex"@ operator="true" restriction="record"><definition visibility="public" ident="'+'"@ restriction="operator"><definition visibility="public" ident="add"@ restriction="function"><string_comment@><string_literal value="sum"@/></string_comment></definition></definition></definition>
</definition>)"},

      {"class annotations", R"(
<definition ident="f"@ restriction="function"><component visibility="public" direction="input" type="Real" ident="u"@/><external language_specification="C"/><annotation@ inside="class"><element_modification@><component_reference ident="Inline"@/></element_modification></annotation><string_comment@><string_literal value="wraps"@/></string_comment></definition>
<definition ident="g"@ restriction="function"><external/><annotation@ inside="class"/></definition>
<definition ident="M"@ restriction="model"><component visibility="public" type="Real" ident="x"@/><annotation@ inside="class"/></definition>
<definition ident="R"@ replaceable="true" restriction="model"><external/><annotation@ inside="class"/><constrain><constrainedby type="P"@/></constrain></definition>)"},

      {"extends annotations and selective extension", R"(
<definition ident="M"@ restriction="model">
  <extends visibility="public"@ type="P"><element_modification@><component_reference ident="a"@/><modification_equals@><integer_literal value="1"@/></modification_equals></element_modification><inheritance_modification@ ident="x"/><inheritance_modification@><equ_connect@><component_reference ident="a"@/><component_reference ident="b"@/></equ_connect></inheritance_modification><element_modification@><component_reference ident="y"@/><modification_equals@><break@/></modification_equals></element_modification><element_modification@><component_reference ident="z"@/><modification_assign@><break@/></modification_assign></element_modification><annotation@ inside="extends"><element_modification@><component_reference ident="x"@/><modification_equals@><integer_literal value="1"@/></modification_equals></element_modification></annotation></extends>
  <extends visibility="public"@ type="Q"><annotation@ inside="extends"/></extends>
</definition>)"},

      {"replaceable arguments", R"(
<definition ident="M"@ restriction="model">
  <component visibility="public" type="A" ident="a"@><modification_arguments><element_replaceable each="true" final="true"@><component type="B" ident="b"@/></element_replaceable><element_replaceable@><definition ident="D"@ restriction="model"><derived type="E"/></definition><constrain><constrainedby type="F"@/><comment@><string_comment@><string_literal value="c"@/></string_comment></comment></constrain></element_replaceable></modification_arguments></component>
</definition>)"},

      {"list imports", R"(
<definition ident="M"@ restriction="package">
  <import visibility="public"@><multiple_import name="A.B"@><import_item ident="c"@/><import_item ident="'d e'"@/></multiple_import><comment@><string_comment@><string_literal value="two"@/></string_comment></comment></import>
  <import visibility="protected"@><multiple_import name=".A"@><import_item ident="c"@/></multiple_import></import>
</definition>)"},

      {"break and return statements", R"(
<definition ident="f"@ restriction="function">
  <algorithm@><alg_while@><bool_literal value="true"@/><algorithm@><alg_break@/></algorithm></alg_while></algorithm>
  <algorithm@><alg_return@/><comment@><string_comment@><string_literal value="done"@/></string_comment></comment></algorithm>
</definition>)"},

      {"omitted outputs", R"(
<definition ident="f"@ restriction="function">
  <algorithm@><alg_assign@><output_expression_list@><comma/><component_reference ident="y"@/></output_expression_list><call><component_reference ident="g"@/><function_arguments@><component_reference ident="x"@/></function_arguments></call></alg_assign></algorithm>
  <algorithm@><alg_assign@><output_expression_list@><component_reference ident="a"@/><comma/><comma/></output_expression_list><call><component_reference ident="g"@/><function_arguments@/></call></alg_assign></algorithm>
  <algorithm@><alg_assign@><output_expression_list@/><call><component_reference ident="g"@/><function_arguments@/></call></alg_assign></algorithm>
</definition>)"},

      {"function partial applications", R"(
<definition ident="M"@ restriction="model">
  <component visibility="public" type="Real" ident="r"@><modification_equals@><call@><component_reference ident="integrate"@/><function_arguments@><function_partial_application type="f"@><named_argument ident="w"@><integer_literal value="5"@/></named_argument></function_partial_application><component_reference ident="a"@/><named_argument ident="g"@><function_partial_application type="h"@/></named_argument></function_arguments></call></modification_equals></component>
  <component visibility="public" type="Real" ident="s"@><modification_equals@><call@><component_reference ident="solve"@/><function_arguments@><component_reference ident="a"@/><function_partial_application type=".P.k"@><named_argument ident="n"@><function_partial_application type="m"@/></named_argument></function_partial_application></function_arguments></call></modification_equals></component>
</definition>)"},

      {"calls on subscripted references", R"(
<definition ident="M"@ restriction="model">
  <equation@><equ_call@><component_reference ident="a"@><array_subscripts@><integer_literal value="1"@/></array_subscripts><component_reference ident="f"@/></component_reference><function_arguments@><component_reference ident="x"@/></function_arguments></equ_call></equation>
</definition>)"},

      {"empty and open enumerations", R"(
<definition ident="E"@ restriction="type"><enumeration@><colon@/></enumeration></definition>
<definition ident="F"@ restriction="type"><enumeration@/></definition>
<definition ident="G"@ replaceable="true" restriction="type"><enumeration@><colon@/><comment@><string_comment@><string_literal value="any"@/></string_comment></comment></enumeration><constrain><constrainedby type="H"@/></constrain></definition>)"},

      {"der class specifiers", R"(
<definition ident="d"@ restriction="function"><der_class_specifier type="f"@><der_ident ident="x"@/><der_ident ident="y"@/><comment@><string_comment@><string_literal value="c"@/></string_comment></comment></der_class_specifier></definition>
<definition ident="e"@ replaceable="true" restriction="function"><der_class_specifier type=".P.f"@><der_ident ident="x"@/></der_class_specifier><constrain><extends@ type="G"/></constrain></definition>)"},
  };
}

// One small document per construct of modelica-3.6.md, and each of these and of the
// default's documents with the ranges of its elements' texts; together they use every
// element, attribute and attribute value that quillon-v3.dtd adds.
const std::vector<ValidCase>& v3Cases() {
  // Built once by a lambda that is called on the spot, so the vector is complete before the first
  // caller sees it. With 17 constructs and 6 documents of the default mode the result has 39
  // cases: 17 plain, 17 with ranges, and 5 with ranges from the default mode, whose empty frame is
  // left out.
  static const std::vector<ValidCase> cases = [] {
    std::vector<ValidCase> all = constructCases();
    // The ranged variants are made from a separate copy. Appending to the vector that the loop
    // runs over could move its elements and invalidate the iteration.
    std::vector<ValidCase> ranged = all;
    ranged.insert(ranged.end(), validCases().begin(), validCases().end());
    for (const ValidCase& c : ranged) {
      // Without a mark withRanges() changes nothing. The document would then be plain v2, and the
      // test that expects v2 to refuse each of these cases would fail on it.
      if (c.body.find('@') == std::string::npos) continue;
      all.push_back({"with source ranges", withRanges(c.body), c.quillonAttributes});
    }
    return all;
  }();
  return cases;
}

// Every case is valid against v3, and each needs v3: v2 refuses it.
TEST(DtdV3Accepts, OutputsOfEveryNewConstruct) {
  // The documents are built twice from the same body. The v2 variant comes from document() and has
  // no version attribute, so v2 must refuse the content or the attributes of "quillon" and not
  // merely the version.
  for (const ValidCase& c : v3Cases()) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(isValidQuillonXmlText(v3Document(c), dtdV3Path()));
    EXPECT_FALSE(isValidQuillonXmlText(document(c.body, c.quillonAttributes), dtdPath()))
        << "the case uses nothing that quillon-v2.dtd lacks";
  }
}

// Checks the compatibility with whole documents: first the fixtures, then real output. Together
// with DtdV3Keeps, which compares declarations, this covers the content models, which that
// comparison doesn't look at.
TEST(DtdV3Accepts, EveryDocumentOfV2) {
  for (const ValidCase& c : validCases()) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(isValidQuillonXmlText(document(c.body, c.quillonAttributes, kV3SystemId),
                                      dtdV3Path()));
  }
  // The golden translations of the default mode.
  std::vector<fs::path> golden;
  // Looks at the folder itself and not at folders below it, and picks the translations by their
  // extension, so other files can lie next to them.
  for (const fs::directory_entry& entry : fs::directory_iterator(kSourceDir + "/tests/golden")) {
    if (entry.path().extension() == ".xml") golden.push_back(entry.path());
  }
  // Without this an empty folder would make the second half pass with nothing checked.
  ASSERT_FALSE(golden.empty());
  for (const fs::path& path : golden) {
    SCOPED_TRACE(path.string());
    std::string text = readFile(path.string());
    // The file has to be valid as it stands first. Otherwise a refusal by v3 below could come from
    // a golden file that is wrong in itself and would say nothing about compatibility.
    ASSERT_TRUE(isValidQuillonXmlText(text, dtdPath()));
    std::string renamed = namingV3(text);
    // namingV3() gives back a text without the v2 name unchanged, and the helper validates against
    // the DTD it is given whatever the DOCTYPE names. Such a file would go unnoticed below, so the
    // new identifier is looked for explicitly.
    ASSERT_NE(renamed.find(kV3SystemId), std::string::npos);
    EXPECT_TRUE(isValidQuillonXmlText(renamed, dtdV3Path()));
  }
}

// Content models are checked for determinism only when an element is met (see above).
TEST(DtdV3Accepts, DocumentsThatUseEveryDeclaredElement) {
  std::string dtd = readFile(dtdV3Path());
  ASSERT_FALSE(dtd.empty()) << dtdV3Path();
  // Both sets are needed: v3 keeps the elements of v2, which the older documents use, and adds
  // those of the construct cases.
  std::string used;
  for (const ValidCase& c : validCases()) used += document(c.body, c.quillonAttributes);
  for (const ValidCase& c : v3Cases()) used += v3Document(c);
  for (const std::string& name : declaredElements(dtd)) {
    EXPECT_TRUE(usesElement(used, name)) << "no accepted document uses <" << name << ">";
  }
}

// The declarations of a DTD as libxml2 reads them.
struct AttributeDeclaration {
  // CDATA, a token type or an enumeration, in libxml2's own terms. EveryDeclarationOfV2 treats
  // CDATA as the widest type, since it takes any text.
  xmlAttributeType type;
  // Whether the attribute is required, implied, fixed or has a default. The text of a default
  // value isn't kept here, so two declarations that differ in it alone look the same.
  xmlAttributeDefault presence;
  // Empty for the other types. The order that std::set keeps is relied on where std::includes
  // compares two of these.
  std::set<std::string> values;  // of an enumerated type
};

// Holds the names of the elements but not their content models. If the DTD couldn't be read
// everything is empty, so tests have to assert that there is something before they loop over it.
struct DtdDeclarations {
  std::set<std::string> elements;
  // By element name and attribute name.
  std::map<std::pair<std::string, std::string>, AttributeDeclaration> attributes;
};

// libxml2 keeps text as unsigned bytes and uses a null pointer for an absent string, from which a
// std::string must not be built; that becomes an empty string. The result is a copy and outlives
// the DTD it came from.
std::string text(const xmlChar* value) { return value ? reinterpret_cast<const char*>(value) : ""; }

// Lets libxml2 parse the DTD, so unlike declaredElements() it also resolves entities and sees
// attribute types. Everything needed is copied out before the tree is released.
DtdDeclarations readDeclarations(const std::string& path) {
  DtdDeclarations out;
  // The first argument would be a public identifier; with null the path is used as the system
  // identifier. The caller owns the returned DTD, and null means that it couldn't be read.
  xmlDtdPtr dtd = xmlParseDTD(nullptr, reinterpret_cast<const xmlChar*>(path.c_str()));
  if (!dtd) return out;
  // Declarations hang in one list together with other nodes such as comments, so each node's type
  // has to be looked at and the rest passed over.
  for (xmlNode* node = dtd->children; node; node = node->next) {
    if (node->type == XML_ELEMENT_DECL) {
      out.elements.insert(text(node->name));
    } else if (node->type == XML_ATTRIBUTE_DECL) {
      // A declaration node starts with the same fields as a general node. The cast is valid only
      // because the type has just been checked, and the fields read next exist in the attribute
      // form alone.
      auto* attribute = reinterpret_cast<xmlAttribute*>(node);
      AttributeDeclaration declaration{attribute->atype, attribute->def, {}};
      // The list of allowed values is null for an attribute that isn't enumerated, so the loop
      // doesn't run and the set stays empty.
      for (xmlEnumeration* value = attribute->tree; value; value = value->next) {
        declaration.values.insert(text(value->name));
      }
      // Attributes of the same name on different elements are separate declarations, so the
      // element's name is part of the key.
      out.attributes[{text(attribute->elem), text(attribute->name)}] = declaration;
    }
  }
  // All strings in the result are copies by now. Nothing returned points into the tree that is
  // freed here.
  xmlFreeDtd(dtd);
  return out;
}

// Declaration by declaration, v3 accepts whatever v2 accepts.
TEST(DtdV3Keeps, EveryDeclarationOfV2) {
  DtdDeclarations v2 = readDeclarations(dtdPath());
  DtdDeclarations v3 = readDeclarations(dtdV3Path());
  // A DTD that can't be read gives empty sets. An empty v2 would make the loops below pass with
  // nothing compared, and an empty v3 would report each declaration as lost, so the test ends here
  // with the path.
  ASSERT_FALSE(v2.elements.empty()) << dtdPath();
  ASSERT_FALSE(v3.elements.empty()) << dtdV3Path();
  for (const std::string& name : v2.elements) EXPECT_EQ(v3.elements.count(name), 1u) << name;

  for (const auto& [key, before] : v2.attributes) {
    std::string where = key.first + "@" + key.second;
    auto found = v3.attributes.find(key);
    // Recorded as a failure without ending the test, so all lost attributes are listed in one run.
    // The rest of the loop body needs the declaration and has to be passed over.
    if (found == v3.attributes.end()) {
      ADD_FAILURE() << where << " is not declared in v3";
      continue;
    }
    const AttributeDeclaration& after = found->second;
    // An attribute may widen to CDATA, as names do in v3, because any former value is still
    // accepted. If it doesn't, the type has to be the same and no value may be lost: from {a, b}
    // to {a, b, c} is fine, from {a, b} to {a} is not.
    if (after.type != XML_ATTRIBUTE_CDATA) {
      EXPECT_EQ(after.type, before.type) << where;
      // std::includes needs both ranges sorted, which the sets guarantee. For types without values
      // both are empty and the check holds.
      EXPECT_TRUE(std::includes(after.values.begin(), after.values.end(), before.values.begin(),
                                before.values.end()))
          << where << " lost a value";
    }
    // A required attribute may become optional, since the v2 documents have it anyway. The other
    // way round a v2 document that leaves the attribute out would be refused, so whatever wasn't
    // required must keep its declaration.
    if (before.presence != XML_ATTRIBUTE_REQUIRED) {
      EXPECT_EQ(after.presence, before.presence) << where;
    }
  }
  // An attribute that v3 adds to an element of v2 is absent from the v2 documents.
  for (const auto& [key, after] : v3.attributes) {
    // Only elements that v2 knows matter here: a required attribute on one of them would refuse
    // all v2 documents that use the element. Elements that are new in v3 can't occur in such
    // documents and may require what they like.
    if (v2.elements.count(key.first) && !v2.attributes.count(key)) {
      EXPECT_EQ(after.presence, XML_ATTRIBUTE_IMPLIED) << key.first << "@" << key.second;
    }
  }
}

// Every attribute and every attribute value that v3 adds occurs in an accepted document.
TEST(DtdV3Accepts, DocumentsThatUseEveryNewAttributeAndValue) {
  DtdDeclarations v2 = readDeclarations(dtdPath());
  DtdDeclarations v3 = readDeclarations(dtdV3Path());
  ASSERT_FALSE(v3.attributes.empty()) << dtdV3Path();
  std::string used;
  // v3Cases() alone is searched. The plain v2 documents can't contain anything that v3 adds, and
  // their ranged variants are part of v3Cases() already.
  for (const ValidCase& c : v3Cases()) used += v3Document(c);

  // Looks for an attribute within one start tag. Passing an empty value accepts any, because the
  // pattern then ends at the opening quote; passing a value with its closing quote asks for
  // exactly that one, so that "inner" isn't found in innerouter="inner_outer".
  auto occurs = [&](const std::string& element, const std::string& attribute,
                    const std::string& value) {
    // The blank after the element's name rules out longer names, [^>]* keeps the search inside the
    // tag, and \b rules out an attribute whose name merely ends the same way, such as "bline" when
    // "line" is sought.
    return std::regex_search(used, std::regex("<" + element + "\\s[^>]*\\b" + attribute + "=\"" +
                                              value));
  };
  for (const auto& [key, after] : v3.attributes) {
    const auto& [element, attribute] = key;
    auto found = v2.attributes.find(key);
    if (found == v2.attributes.end()) {
      // For an attribute that v2 doesn't declare on this element, one use with any value is
      // enough. The loop over values below is for attributes that both DTDs have.
      EXPECT_TRUE(occurs(element, attribute, ""))
          << "no v3 case uses " << element << "@" << attribute;
      continue;
    }
    for (const std::string& value : after.values) {
      // Values that v2 already had are covered by the older documents. Of {a, b} in v2 and {a, b,
      // c} in v3 only c is looked for.
      if (found->second.values.count(value)) continue;
      EXPECT_TRUE(occurs(element, attribute, value + "\""))
          << "no v3 case uses " << element << "@" << attribute << "=\"" << value << "\"";
    }
  }
}

// The printer reads each vocabulary as its DTD declares it: the same elements with the same
// attributes, and as values that only quillon-v3.dtd has those that it adds to an
// attribute of quillon-v2.dtd, whatever the element.
TEST(DtdAndPrinter, ReadTheSameVocabulary) {
  // Compares the tables compiled into the printer with the DTD files, so that a change to one that
  // isn't made to the other is noticed. Elements and attributes are compared for each version, the
  // added values once at the end.
  DtdDeclarations v2 = readDeclarations(dtdPath());
  DtdDeclarations v3 = readDeclarations(dtdV3Path());
  ASSERT_FALSE(v2.elements.empty()) << dtdPath();
  ASSERT_FALSE(v3.elements.empty()) << dtdV3Path();
  for (bool version3 : {false, true}) {
    const DtdDeclarations& dtd = version3 ? v3 : v2;
    SCOPED_TRACE(version3 ? "quillon-v3.dtd" : "quillon-v2.dtd");
    std::map<std::string, std::set<std::string>> declared;
    // The index operator creates the entry with an empty set. An element without attributes is
    // thus compared as well, and the printer must know it as having none.
    for (const std::string& element : dtd.elements) declared[element];
    for (const auto& [key, declaration] : dtd.attributes) declared[key.first].insert(key.second);
    // The printer's own view of the vocabulary, in the same shape: element name to the set of its
    // attribute names.
    std::map<std::string, std::set<std::string>> read =
        quillon::printer::vocabularyElements(version3);
    // This direction finds elements that the printer lacks and attributes that differ either way,
    // since whole sets are compared. A missing element has no attributes to compare, hence the two
    // branches.
    for (const auto& [element, attributes] : declared) {
      auto found = read.find(element);
      if (found == read.end()) {
        ADD_FAILURE() << "the printer lacks <" << element << ">";
      } else {
        EXPECT_EQ(found->second, attributes) << "the attributes of <" << element << ">";
      }
    }
    // The opposite direction needs the names alone: an element on both sides had its attributes
    // compared above, so what remains is one that the printer has and the DTD doesn't.
    for (const auto& [element, attributes] : read) {
      EXPECT_EQ(declared.count(element), 1u) << "the DTD lacks <" << element << ">";
    }
  }

  // Pairs of attribute name and value, without the element, because that is the form in which the
  // printer keeps them.
  std::set<std::pair<std::string, std::string>> added;
  for (const auto& [key, after] : v3.attributes) {
    auto before = v2.attributes.find(key);
    // An attribute that is new as a whole isn't counted here; it is the new values of attributes
    // that both versions declare on the same element that make up this set.
    if (before == v2.attributes.end()) continue;
    for (const std::string& value : after.values)
      if (!before->second.values.count(value)) added.insert({key.second, value});
  }
  EXPECT_EQ(quillon::printer::addedValues(), added);
  // Dropping the element is only sound if no pair is old somewhere else. Suppose v3 adds the value
  // v to attribute a of one element while v2 already allows a="v" on another: the printer would
  // take a valid v2 document for a v3 one. This loop fails in that case.
  for (const auto& [key, declaration] : v2.attributes) {
    for (const std::string& value : declaration.values) {
      EXPECT_EQ(added.count({key.second, value}), 0u)
          << key.first << "@" << key.second << "=\"" << value << "\" is in quillon-v2.dtd";
    }
  }
}

// The reference and the DTD name the same new elements.
TEST(DtdV3Keeps, TheElementsOfItsReference) {
  std::string reference = readFile(kSourceDir + "/dtd/modelica-3.6.md");
  ASSERT_FALSE(reference.empty());
  // The names are read with the textual search here and not through libxml2; for this comparison
  // the bare element names are enough.
  std::set<std::string> v2 = declaredElements(readFile(dtdPath()));
  std::set<std::string> v3 = declaredElements(readFile(dtdV3Path()));

  // Takes start tags with names in lower case and underscores, wherever they stand in the text of
  // the reference. End tags don't match, because a slash follows their angle bracket.
  std::regex tag("<([a-z_]+)[ />]");
  std::set<std::string> named;
  for (std::sregex_iterator it(reference.begin(), reference.end(), tag), end; it != end; ++it) {
    named.insert((*it)[1]);
  }
  // Any tag that the reference mentions must exist in v3, whether it is new or comes from v2. That
  // catches a misspelt or renamed element in the text.
  for (const std::string& name : named) {
    EXPECT_EQ(v3.count(name), 1u) << "modelica-3.6.md names <" << name << ">, v3 lacks it";
  }
  for (const std::string& name : v3) {
    // The reference describes additions, so an element that v2 has already need not be named in
    // it.
    if (v2.count(name)) continue;
    EXPECT_EQ(named.count(name), 1u) << "v3 adds <" << name << ">, modelica-3.6.md lacks it";
  }
}

// Documents that use the v3 vocabulary in a way that v3 doesn't allow: wrong order, too many or
// too few children, or a value outside an enumeration. "operator record" as a restriction is among
// them because v3 writes it as operator="true" with restriction="record", as one of the construct
// cases does.
const std::vector<InvalidCase>& v3InvalidCases() {
  // The three helpers have the v2 identifier built in, so their finished documents are renamed
  // afterwards. The cases that need a different class around them call namingV3() on document()
  // directly.
  auto inModelV3 = [](const std::string& content) { return namingV3(inModel(content)); };
  auto inComponentV3 = [](const std::string& modification) {
    return namingV3(inComponent(modification));
  };
  auto inAlgorithmV3 = [](const std::string& statement) {
    return namingV3(inAlgorithm(statement));
  };
  // Initialized on the first call only, although the lambdas above are created each time. They
  // capture nothing, so nothing in the stored cases depends on them later.
  static const std::vector<InvalidCase> cases = {
      {"condition after the comment",
       inModelV3(R"(<component visibility="public" type="Real" ident="p"@><comment@><string_comment@><string_literal value="c"@/></string_comment></comment><condition_attribute@><bool_literal value="true"@/></condition_attribute></component>)"),
       "'condition_attribute'"},
      {"condition of two expressions",
       inModelV3(R"(<component visibility="public" type="Real" ident="p"@><condition_attribute@><bool_literal value="true"@/><bool_literal value="false"@/></condition_attribute></component>)"),
       "'condition_attribute'"},
      {"inner and outer written as both",
       inModelV3(R"(<component visibility="public" innerouter="both" type="Real" ident="x"@/>)"), "both"},
      {"stream flag written as false",
       inModelV3(R"(<component visibility="public" stream="false" type="Real" ident="x"@/>)"), "false"},
      {"element-wise product of one operand",
       inComponentV3(R"(<modification_equals@><elementwise_mul@><component_reference ident="a"@/></elementwise_mul></modification_equals>)"),
       "'elementwise_mul'"},
      {"element-wise sum without operation",
       inComponentV3(R"(<modification_equals@><elementwise_add@><integer_literal value="1"@/><integer_literal value="2"@/></elementwise_add></modification_equals>)"),
       "operation"},
      {"break statement with a child",
       inAlgorithmV3(R"(<alg_break@><comment@><annotation@ inside="comment"/></comment></alg_break>)"),
       "'alg_break'"},
      {"return statement without a position", inAlgorithmV3("<alg_return/>"), "sline"},
      {"constraint of both forms",
       inModelV3(R"(<constrain><extends@ type="A"/><constrainedby type="B"@/></constrain>)"),
       "'constrainedby'"},
      {"iterator after two arguments",
       inComponentV3(R"(<modification_equals@><array@><function_arguments><integer_literal value="1"@/><integer_literal value="2"@/><for_indices@><for_index ident="i"@/></for_indices></function_arguments></array></modification_equals>)"),
       "'for_indices'"},
      {"iterator without its expression",
       inComponentV3(R"(<modification_equals@><array@><function_arguments><for_indices@><for_index ident="i"@/></for_indices></function_arguments></array></modification_equals>)"),
       "'for_indices'"},
      {"iterator after a partial application",
       inComponentV3(R"(<modification_equals@><call@><component_reference ident="f"@/><function_arguments@><function_partial_application type="g"@/><for_indices@><for_index ident="i"@/></for_indices></function_arguments></call></modification_equals>)"),
       "'for_indices'"},
      {"partial application with a positional argument",
       inComponentV3(R"(<modification_equals@><call@><component_reference ident="f"@/><function_arguments@><function_partial_application type="g"@><integer_literal value="1"@/></function_partial_application></function_arguments></call></modification_equals>)"),
       "'function_partial_application'"},
      {"partial application as an operand",
       inComponentV3(R"(<modification_equals@><add@ operation="unary"><function_partial_application type="g"@/></add></modification_equals>)"),
       "'function_partial_application'"},
      {"class annotation after the description",
       namingV3(document(R"(<definition ident="f"@ restriction="function"><external/><string_comment@><string_literal value="d"@/></string_comment><annotation@ inside="class"/></definition>)")),
       "'annotation'"},
      {"two annotations after the external clause",
       namingV3(document(R"(<definition ident="f"@ restriction="function"><external/><annotation@ inside="class"/><annotation@ inside="class"/></definition>)")),
       "'annotation'"},
      {"arguments of a class extends after its content",
       inModelV3(R"(<definition visibility="public" ident="N"@ extends="true" restriction="model"><component visibility="public" type="Real" ident="x"@/><element_modification@><component_reference ident="a"@/></element_modification></definition>)"),
       "'element_modification'"},
      {"arguments before a short class",
       inModelV3(R"(<definition visibility="public" ident="N"@ restriction="type"><element_modification@><component_reference ident="a"@/></element_modification><derived type="Real"/></definition>)"),
       "'derived'"},
      {"enumeration of a colon and a literal",
       namingV3(document(R"(<definition ident="E"@ restriction="type"><enumeration@><colon@/><enumeration_literal ident="a"@/></enumeration></definition>)")),
       "'enumeration_literal'"},
      {"list import without names",
       inModelV3(R"(<import visibility="public"@><multiple_import name="A"@/></import>)"),
       "multiple_import"},
      {"der specifier without names",
       namingV3(document(R"(<definition ident="d"@ restriction="function"><der_class_specifier type="f"@/></definition>)")),
       "der_class_specifier"},
      {"replaceable argument without its element",
       inComponentV3(R"(<modification_arguments><element_replaceable@/></modification_arguments>)"),
       "element_replaceable"},
      {"selective extension of two connections",
       inModelV3(R"(<extends visibility="public"@ type="P"><inheritance_modification@><equ_connect@><component_reference ident="a"@/><component_reference ident="b"@/></equ_connect><equ_connect@><component_reference ident="c"@/><component_reference ident="d"@/></equ_connect></inheritance_modification></extends>)"),
       "'equ_connect'"},
      {"extends annotation before the arguments",
       inModelV3(R"(<extends visibility="public"@ type="P"><annotation@ inside="extends"/><element_modification@><component_reference ident="a"@/></element_modification></extends>)"),
       "'element_modification'"},
      {"break as an operand",
       inModelV3(R"(<equation@><equ_equal@><component_reference ident="x"@/><break@/></equ_equal></equation>)"),
       "'break'"},
      {"call equation on two references",
       inModelV3(R"(<equation@><equ_call@><component_reference ident="a"@/><component_reference ident="f"@/><function_arguments@/></equ_call></equation>)"),
       "'component_reference'"},
      {"operator record as one restriction",
       namingV3(document(R"(<definition ident="C"@ restriction="operator record"><derived type="A"/></definition>)")),
       "operator record"},
      {"annotation inside an import",
       inModelV3(R"(<annotation@ inside="import"/>)"), "import"},
      {"range of an element without position",
       inModelV3(R"(<component visibility="public" type="A" ident="a"@><modification_arguments eline="1" ecolumn="3"/></component>)"),
       "eline"},
  };
  return cases;
}

// The counterpart of DtdRejects for the newer DTD, which has to be passed explicitly, as the
// helper uses the v2 one by default. A refusal counts only if the report contains the expected
// word.
TEST(DtdV3Rejects, DocumentsOutsideTheVocabulary) {
  for (const InvalidCase& c : v3InvalidCases()) {
    SCOPED_TRACE(c.name);
    ::testing::AssertionResult result = isValidQuillonXmlText(c.document, dtdV3Path());
    EXPECT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find(c.mentions), std::string::npos)
        << result.message();
  }
}

// What v2 refuses v3 refuses too, but for names, which v3 takes as written.
TEST(DtdV3Rejects, WhatV2Rejects) {
  // The same table as for v2 is used, with the name in the DOCTYPE changed where there is one. As
  // the expected words are shared too, a case that quotes a content model requires v3 to have kept
  // that model word for word.
  for (const InvalidCase& c : invalidCases()) {
    SCOPED_TRACE(c.name);
    ::testing::AssertionResult result = isValidQuillonXmlText(namingV3(c.document), dtdV3Path());
    // The flag is checked and not just used to leave the case out: if v3 began to refuse such a
    // document, the flag would be out of date and the test would say so. There is no report to
    // search for an accepted document, so the loop goes on.
    if (c.v3Accepts) {
      EXPECT_TRUE(result);
      continue;
    }
    EXPECT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find(c.mentions), std::string::npos)
        << result.message();
  }
}

// ---------------------------------------------------------------------------
// The catalog.
// ---------------------------------------------------------------------------

TEST(Catalog, ResolvesTheDefaultIdentifierOffline) {
  REQUIRE_TOOL("xmllint");
  std::string dir = scratchDir();
  // The empty frame is enough here. What matters is that the identifier leads to a DTD, not what
  // the document contains.
  std::string valid = writeFile(dir, "valid.xml", document(""));
  CommandResult resolved = xmllintThroughCatalog(dir, valid);
  EXPECT_EQ(resolved.status, 0) << resolved.err;
  EXPECT_EQ(resolved.err, "");

  // The DTD really was read: an element it does not declare is reported.
  std::string invalid = writeFile(dir, "invalid.xml", document("<equation@/>"));
  // An "equation" may not stand directly under "quillon", as the first of invalidCases() shows
  // too. Had xmllint checked against no DTD, it would have had no reason to complain about it.
  CommandResult rejected = xmllintThroughCatalog(dir, invalid);
  EXPECT_NE(rejected.status, 0);
  EXPECT_NE(rejected.err.find("equation"), std::string::npos) << rejected.err;

  // Without the catalog the same document finds no DTD, and nothing is fetched.
  CommandResult unresolved = xmllintThroughCatalog(dir, valid, dir + "/no-catalog.xml");
  EXPECT_NE(unresolved.status, 0);
}

TEST(Catalog, ResolvesTheV3IdentifierOffline) {
  REQUIRE_TOOL("xmllint");
  std::string dir = scratchDir();
  // Besides finding the DTD this puts all the v3 cases through xmllint, with the version attribute
  // on the document element. An empty error stream is required, as for the v2 documents.
  for (const ValidCase& c : v3Cases()) {
    SCOPED_TRACE(c.name);
    std::string path = writeFile(dir, "valid.xml", v3Document(c));
    CommandResult result = xmllintThroughCatalog(dir, path);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
  }

  // Naming v2, a document of the mode is read against quillon-v2.dtd and refused.
  std::string v2 = writeFile(dir, "v2.xml", document(R"(<definition ident="f"@ restriction="function"><algorithm@><alg_break@/></algorithm></definition>)"));
  CommandResult refused = xmllintThroughCatalog(dir, v2);
  EXPECT_NE(refused.status, 0);
  EXPECT_NE(refused.err.find("alg_break"), std::string::npos) << refused.err;
}

// A small index as --index writes it, with `component` as its one component element.
std::string indexDocument(const std::string& component) {
  // The component is inserted as it is, without expand(): an index has "line" and "column" where
  // the output has marks. An empty string leaves a class without components, which
  // WorksWhenInstalled uses as the smallest valid index.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n"
         "<!DOCTYPE index SYSTEM \"https://quillon.example/dtd/quillon-index.dtd\">\n"
         "<index>\n  <classes modelica=\"3.6\">\n"
         "    <class column=\"7\" file=\"M.mo\" line=\"1\" name=\"M\" restriction=\"model\">\n"
         "      " + component + "\n    </class>\n  </classes>\n</index>\n";
}

TEST(Catalog, ResolvesTheIndexIdentifierOffline) {
  REQUIRE_TOOL("xmllint");
  std::string dir = scratchDir();
  // The index has its own identifier and its own DTD, and is found through the same catalog as the
  // two DTDs of the output.
  std::string valid = writeFile(dir, "index.xml", indexDocument(
      R"(<component column="8" ident="x" line="2" type="Q" unresolved="outside-run" visibility="public"/>)"));
  CommandResult resolved = xmllintThroughCatalog(dir, valid);
  EXPECT_EQ(resolved.status, 0) << resolved.err;
  EXPECT_EQ(resolved.err, "");

  // The DTD really was read: a reason it does not know is refused.
  std::string invalid = writeFile(dir, "guess.xml", indexDocument(
      R"(<component column="8" ident="x" line="2" type="Q" unresolved="guessed"/>)"));
  CommandResult refused = xmllintThroughCatalog(dir, invalid);
  EXPECT_NE(refused.status, 0);
  // The report has to name the value, so a refusal for some other reason, or for a DTD that
  // couldn't be found, doesn't pass for the expected one.
  EXPECT_NE(refused.err.find("guessed"), std::string::npos) << refused.err;
}

TEST(Catalog, WorksWhenInstalled) {
  REQUIRE_TOOL("xmllint");
  REQUIRE_TOOL("cmake");
  // The build folder isn't passed in; it is searched for from the program upwards. For a program
  // /w/build/src/quillon the search starts at /w/build/src and stops at /w/build if CMakeCache.txt
  // lies there.
  fs::path build = fs::path(QUILLON_BINARY).parent_path();
  // The first two conditions end the climb when nothing is found: a relative path runs down to an
  // empty one, and the parent of the root folder is the root folder itself, which would loop
  // forever.
  while (!build.empty() && build != build.root_path() && !fs::exists(build / "CMakeCache.txt")) {
    build = build.parent_path();
  }
  // Also catches a climb that ended without a result. A program that was built or placed outside
  // such a tree has nothing to install from, so the test is skipped and not failed.
  if (!fs::exists(build / "cmake_install.cmake")) {
    GTEST_SKIP() << "no build tree with install rules above " << QUILLON_BINARY;
  }
  std::string dir = scratchDir();
  // Installs below the scratch folder, so the system isn't touched and nothing from an earlier
  // installation can satisfy the checks.
  std::string prefix = dir + "/prefix";
  CommandResult install = run(dir, "cmake --install " + quote(build.string()) + " --prefix " + quote(prefix));
  // Everything below looks at installed files, so a failed installation ends the test at once,
  // with both streams as the explanation.
  ASSERT_EQ(install.status, 0) << install.out << install.err;

  // The list of what an installation must contain. It has to be extended by hand when a file is
  // added to the install rules, and a path that changes there must change here.
  for (const char* file : {"share/xml/quillon/quillon-v2.dtd", "share/xml/quillon/quillon-v3.dtd",
                           "share/xml/quillon/quillon-index.dtd",
                           "share/xml/quillon/modelica-3.6.md", "share/xml/quillon/catalog.xml",
                           "share/man/man1/quillon.1", "share/doc/quillon/examples/components.xsl",
                           "share/doc/quillon/examples/list-components.sh",
                           "share/doc/quillon/examples/rename.xsl"}) {
    EXPECT_TRUE(fs::exists(prefix + "/" + file)) << file;
  }
  // The word "struct" is needed because there is also a function called stat, which hides the
  // type's name.
  struct stat script {};
  ASSERT_EQ(stat((prefix + "/share/doc/quillon/examples/list-components.sh").c_str(), &script), 0);
  // The script is meant to be started directly once installed, so the owner must be allowed to
  // execute it. An installation as an ordinary data file would drop that permission.
  EXPECT_TRUE(script.st_mode & S_IXUSR);

  std::string valid = writeFile(dir, "valid.xml", document(""));
  // Passes the installed catalog in place of the default, which is the one in the source tree. The
  // identifiers must resolve from the catalog's new place too.
  CommandResult resolved = xmllintThroughCatalog(dir, valid, prefix + "/share/xml/quillon/catalog.xml");
  EXPECT_EQ(resolved.status, 0) << resolved.err;
  EXPECT_EQ(resolved.err, "");

  // One document per DTD is enough at this point, since the contents were checked elsewhere. The
  // first of v3Cases() is a plain construct case without ranges.
  std::string v3 = writeFile(dir, "v3.xml", v3Document(v3Cases().front()));
  CommandResult resolvedV3 = xmllintThroughCatalog(dir, v3, prefix + "/share/xml/quillon/catalog.xml");
  EXPECT_EQ(resolvedV3.status, 0) << resolvedV3.err;
  EXPECT_EQ(resolvedV3.err, "");

  // Completes the set: the third identifier, that of the index, is resolved through the installed
  // catalog as well.
  std::string index = writeFile(dir, "index.xml", indexDocument(""));
  CommandResult resolvedIndex =
      xmllintThroughCatalog(dir, index, prefix + "/share/xml/quillon/catalog.xml");
  EXPECT_EQ(resolvedIndex.status, 0) << resolvedIndex.err;
  EXPECT_EQ(resolvedIndex.err, "");
}

// ---------------------------------------------------------------------------
// The manual page.
// ---------------------------------------------------------------------------

TEST(ManualPage, FormatsWithoutWarnings) {
  REQUIRE_TOOL("groff");
  std::string dir = scratchDir();
  // -man selects the macros for manual pages, -ww turns on all warnings, and -z suppresses the
  // formatted page, so that the error stream is the result of interest.
  CommandResult result = run(dir, "groff -man -ww -z " + quote(kSourceDir + "/dtd/quillon.1"));
  EXPECT_EQ(result.status, 0);
  // groff can warn and still exit with 0, so the exit code by itself would let a badly formatted
  // page through.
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
  // The fixture has to be a valid output document first, so that a wrong listing points to the
  // script and not to its input.
  ASSERT_TRUE(isValidQuillonXml(path));
  // Started through "sh", so the test doesn't depend on the execute permission of the file in the
  // source tree; that of the installed copy is checked in WorksWhenInstalled.
  CommandResult result = run(dir, "sh " + quote(kSourceDir + "/examples/list-components.sh") + " " + quote(path));
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, kComponentsListing);
  EXPECT_EQ(result.err, "");

  // A document without any component is ordinary input, not an error: the script must print
  // nothing and still exit with 0.
  std::string empty = writeFile(dir, "empty.mo.xml", document(""));
  CommandResult none = run(dir, "sh " + quote(kSourceDir + "/examples/list-components.sh") + " " + quote(empty));
  EXPECT_EQ(none.status, 0) << none.err;
  EXPECT_EQ(none.out, "");
}

TEST(Examples, StylesheetListsEveryComponent) {
  REQUIRE_TOOL("xsltproc");
  std::string dir = scratchDir();
  std::string path = writeFile(dir, "model.mo.xml", document(kComponentsBody));
  // Already quoted here because both commands below use it, so it must not go through quote()
  // again.
  std::string stylesheet = quote(kSourceDir + "/examples/components.xsl");

  // --novalid keeps xsltproc from loading the DTD that the document names, so the listing has to
  // come out right without a catalog and without the DTD.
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
