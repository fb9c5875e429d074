// Bad inputs and faults of the environment, each with the exit status and the shape of
// the report it must end in. A failed run leaves no output file, not even a temporary
// one, and an output file written before stays as it was; a completed run writes a
// valid document.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <random>
#include <regex>
#include <string>

#include "run_support.hpp"
#include "xml_validation.hpp"

namespace quillon::test {
namespace {

// Reserves the whole length first, so 100,000 appends never move the text. A count of 0 gives an
// empty string; a negative one must not be passed, because it turns into a huge unsigned size in
// the reserve.
std::string repeat(const std::string& text, int count) {
  std::string out;
  out.reserve(text.size() * count);
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

// The seed is fixed and the C++ standard defines the generator's sequence, so every run sees the
// same bytes and a failure can be repeated. Each byte is the low eight bits of one draw.
std::string randomBytes(std::size_t size) {
  std::mt19937 generator(20261221);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(generator() & 0xFF);
  return bytes;
}

// One row of the tables below. Rows that stop after the fourth field run the program on "src.mo"
// without a shell line of their own.
struct Case {
  const char* name;
  std::string source;      // written to "src.mo" unless `command` names another file
  int status;
  const char* errShape;    // a regular expression for the whole of standard error
  std::string command = "src.mo";  // arguments, or a shell command line with the program
  bool asShell = false;    // `command` is a shell line where $Q stands for the program
};

// Leaves line, column and message open, for rows where only the kind of report matters. The shape
// must match the whole report, so anything printed before or after it fails the row.
const char* const kSyntaxError =
    R"(Parser/Lexer/Walker Exception: src\.mo:\d+:\d+: [^\n]+\nERROR! File:src\.mo\n)";
// The line is fixed at 1 because these sources have no line break. The column and the token where
// the limit is hit stay open.
const char* const kTooDeep =
    R"(Parser/Lexer/Walker Exception: src\.mo:1:\d+: nesting deeper than 1000 levels at "[^"]+"\nERROR! File:src\.mo\n)";
const char* const kNoError = "";

std::vector<Case> failingCases() {
  // Positions in the shapes count from 1: in the unclosed string the quote is at column 9 and its
  // 12 characters fill 10 to 21, so the input ends at 22. The NUL row passes its length, 15, since
  // a plain C string would stop at the NUL. The full disk row ignores XFSZ so that a write past
  // the file size limit returns an error; by default the signal would kill the program before it
  // could report.
  std::vector<Case> cases = {
      {"NUL byte", std::string("model M\0 end M;", 15), 1,
       R"(Parser/Lexer/Walker Exception: src\.mo:1:8: unexpected char: 0x00\nERROR! File:src\.mo\n)"},
      {"byte 1 in a string", "model M \"a\x01\" end M;", 1, kSyntaxError},
      {"string open at end of input", "model M \"never closed", 1,
       R"(Parser/Lexer/Walker Exception: src\.mo:1:22: expecting ''"'', found 'EOF'\nERROR! File:src\.mo\n)"},
      {"block comment open at end of input", "model M /* never closed", 1, kSyntaxError},
      {"random binary data", randomBytes(65536), 1, kSyntaxError},
      {"100,000 nested parentheses",
       "model M equation x = " + repeat("(", 100000) + "1" + repeat(")", 100000) + "; end M;", 1,
       kTooDeep},
      {"100,000 nested if-equations",
       "model M equation " + repeat("if c then ", 100000) + "x = 1;" +
           repeat(" end if;", 100000) + " end M;",
       1, kTooDeep},
      {"a sum of 100,000 terms", "model M equation x = a" + repeat(" + a", 100000) + "; end M;",
       1, kTooDeep},
      {"iterator argument", "model M equation x = sum(v[i] for i in 1:3); end M;", 1,
       R"(Parser/Lexer/Walker Exception: src\.mo:1:31: unexpected AST node: for\nERROR! File:src\.mo\n)"},
      {"DTD identifier with a double quote", "", 1,
       "Invalid DTD system identifier \\(it holds a double quote\\): a\"b\n", "src.mo 'a\"b'"},
      {"full disk", "within " + std::string(4000, 'w') + ";", 1,
       R"(Exception: Cannot write output file src\.mo\.xml: File too large\nERROR! File:src\.mo\n)",
       "trap '' XFSZ; ulimit -f 1; $Q src.mo", true},
      {"a full device", "", 1,
       R"(Exception: Cannot write output file /dev/full: No space left on device\nERROR! File:src\.mo\n)",
       "-o /dev/full src.mo"},
      {"standard output full", "", 1,
       R"(\nThe tree just created contains: 2 elements\.\n)"
       R"(Exception: Cannot write to standard output: No space left on device\nERROR! File:src\.mo\n)",
       "$Q -o - src.mo >/dev/full", true},
  };
  // XML 1.0 allows only tab, line feed and carriage return below U+0020. Unlike byte 1 above,
  // these bytes end in the report without the "Parser/Lexer/Walker" prefix, placed at the string's
  // opening quote, column 9. Byte 27, for instance, is reported as U+001B.
  for (int byte : {3, 7, 8, 11, 12, 27, 31}) {
    cases.push_back({"control character in a string", "model M \"a" + std::string(1, char(byte)) +
                         "\" end M;", 1,
                     R"(Exception: src\.mo:1:9: text holds the character U\+00[01][0-9A-F], which an XML document cannot carry\nERROR! File:src\.mo\n)"});
  }
  // An endless source fails at its first bad byte, without reading on.
  cases.push_back({"endless NUL bytes", "", 1,
                   R"(Parser/Lexer/Walker Exception: /dev/zero:1:1: unexpected char: 0x00\nERROR! File:/dev/zero\n)",
                   kSanitized ? "timeout 60 $Q /dev/zero" : "ulimit -v 200000; $Q /dev/zero", true});
  // AddressSanitizer reserves far more address space than such a limit grants, so a sanitized
  // build could not even start under it. The endless source above uses a timeout there for the
  // same reason.
  if (!kSanitized) {
    // A class of a million elements needs about 200 MB; 100 MB of address space is short.
    cases.push_back({"memory exhausted", "model M Real x[1000000] = {0" + repeat(", 0", 999999) +
                         "}; end M;", 1,
                     R"(Exception: std::bad_alloc\nERROR! File:src\.mo\n)",
                     "ulimit -v 100000; $Q src.mo", true});
  }
  return cases;
}

class FaultTable : public ProgramRun {
 protected:
  // Only the first $Q is replaced. A shell row must hold one, otherwise the search finds nothing
  // and replace throws.
  RunResult run(const Case& c) {
    if (!c.asShell) return quillon(c.command);
    std::string line = c.command;
    line.replace(line.find("$Q"), 2, program());
    return shell(line);
  }
};

TEST_F(FaultTable, FailuresEndInAReportAndTouchNoOutput) {
  for (const Case& c : failingCases()) {
    SCOPED_TRACE(c.name);
    // Both files are written anew for each row, so no row depends on what the one before it left
    // behind.
    writeFile(path("src.mo"), c.source);
    writeFile(path("src.mo.xml"), "earlier output");
    RunResult result = run(c);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out.find("SUCCESS"), std::string::npos) << result.out;
    EXPECT_TRUE(std::regex_match(result.err, std::regex(c.errShape))) << result.err;
    EXPECT_EQ(readFile(path("src.mo.xml")), "earlier output");
    EXPECT_EQ(strayFiles({"src.mo", "src.mo.xml"}), std::vector<std::string>{});
  }
}

TEST_F(FaultTable, OddButValidInputsTranslate) {
  const Case cases[] = {
      {"empty file", "", 0, kNoError},
      {"invalid UTF-8 read as Latin-1", "model M \"caf\xe9 \xb0" "C\" end M;", 0, kNoError},
      {"lone carriage returns", "model M\r  Real x;\rend M;\r", 0, kNoError},
      {"a 1 MB line", "model M \"" + std::string(1 << 20, 'a') + "\" end M;", 0, kNoError},
      {"a 1 MB identifier", "model M Real " + std::string(1 << 20, 'x') + "; end M;", 0, kNoError},
      {"a million siblings", "model M Real x[1000000] = {0" + repeat(", 0", 999999) + "}; end M;",
       0, kNoError},
  };
  std::vector<Case> all(std::begin(cases), std::end(cases));
  // The class after the first is parsed on a thread of its own, with the stack the first
  // one has, even where the limit of the stack is none.
  all.push_back({"nesting near the limit in a later class, the stack unlimited",
                 "model A Real x; end A;\nmodel M equation x = " + repeat("(", 990) + "1" +
                     repeat(")", 990) + "; end M;",
                 0, kNoError, "ulimit -s unlimited 2>/dev/null; $Q src.mo", true});
  if (!kSanitized) {
    // 100 MB from a pipe, read in 40 MB of address space: only the class being read is
    // held, never the whole input.
    all.push_back({"a 100 MB pipe", "", 0, kNoError,
                   "rm src.mo; mkfifo src.mo; "
                   "(awk 'BEGIN { for (i = 0; i < 20000; ++i) { print \"model M Real x; end M;\"; "
                   "for (j = 0; j < 80; ++j) print \"// a comment that takes up some room\" } }' "
                   ">src.mo &); ulimit -v 40000; $Q src.mo",
                   true});
  }
  for (const Case& c : all) {
    SCOPED_TRACE(c.name);
    writeFile(path("src.mo"), c.source);
    RunResult result = run(c);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_NE(result.out.find("SUCCESS! File:src.mo\n"), std::string::npos) << result.out;
    EXPECT_TRUE(isValidQuillonXml(path("src.mo.xml")));
    EXPECT_EQ(strayFiles({"src.mo", "src.mo.xml"}), std::vector<std::string>{});
  }
}

// Each level of a nested if-equation nests the document three elements deeper; the
// indentation stops growing past 256 blanks, so the file grows linearly with the input.
TEST_F(FaultTable, DeepNestingKeepsIndentationBounded) {
  // Below the limit of 1000 levels that the failing rows run into, yet deep enough to pass 256
  // blanks even at one blank per level.
  const int levels = 900;
  writeFile(path("src.mo"), "model M equation " + repeat("if c then ", levels) + "x = 1;" +
                                repeat(" end if;", levels) + " end M;");
  RunResult result = quillon("src.mo");
  ASSERT_EQ(result.status, 0) << result.err;
  std::string xml = readFile(path("src.mo.xml"));
  std::size_t widest = 0;
  for (std::size_t start = 0; start < xml.size();) {
    std::size_t end = xml.find('\n', start);
    if (end == std::string::npos) end = xml.size();
    // If only blanks remain up to the end of the text, the search returns npos and the difference
    // is huge; the minimum with the line's length below corrects that.
    std::size_t blanks = xml.find_first_not_of(' ', start) - start;
    widest = std::max(widest, std::min(blanks, end - start));
    start = end + 1;
  }
  // Equality checks both sides: the indentation reaches the cap and never exceeds it.
  EXPECT_EQ(widest, 256u);
  EXPECT_TRUE(isValidQuillonXml(path("src.mo.xml")));
}

TEST_F(FaultTable, ReadsLatin1AndCarriageReturnsFaithfully) {
  writeFile(path("src.mo"), "model M\r  Real x \"caf\xe9\";\rend M;");
  ASSERT_EQ(quillon("src.mo").status, 0);
  std::string xml = readFile(path("src.mo.xml"));
  EXPECT_NE(xml.find("value=\"caf\xc3\xa9\""), std::string::npos) << xml;
  EXPECT_NE(xml.find("ident=\"x\" scolumn=\"8\" sline=\"2\""), std::string::npos) << xml;
}

TEST_F(FaultTable, WritesCharactersBeyondTheBasicPlaneAndEscapes) {
  // a four-byte UTF-8 character, then characters an attribute value must escape
  writeFile(path("src.mo"), "model M \"\xf0\x9f\x98\x80 <&> \\\"q\\\"\tt\" end M;");
  ASSERT_EQ(quillon("src.mo").status, 0);
  std::string xml = readFile(path("src.mo.xml"));
  // The source's backslashes stay as written and only the quotes after them are escaped. The tab
  // becomes a character reference because an XML parser would turn a raw tab in an attribute value
  // into a blank.
  EXPECT_NE(xml.find("value=\"\xf0\x9f\x98\x80 &lt;&amp;> \\&quot;q\\&quot;&#x9;t\""),
            std::string::npos)
      << xml;
  EXPECT_TRUE(isValidQuillonXml(path("src.mo.xml")));
}

TEST_F(FaultTable, SourcePathWithBlanksAndNonAsciiBytes) {
  const std::string name = "my model \xc3\xa9t\xc3\xa9.mo";
  writeFile(path(name), "model M \"doc\" end M;");
  // The single quotes keep the shell from splitting the name at its blank.
  RunResult result = quillon("'" + name + "'");
  EXPECT_EQ(result.status, 0) << result.err;
  // Comparing from the last SUCCESS to the end also shows that nothing is printed after it.
  // Without a SUCCESS, substr throws and the test fails.
  EXPECT_EQ(result.out.substr(result.out.rfind("SUCCESS")), "SUCCESS! File:" + name + "\n");
  EXPECT_TRUE(isValidQuillonXml(path(name + ".xml")));
}

// Many classes, written one by one while the next is built: a disk that fills at any of
// them still ends in the report after the whole count, and leaves no output.
TEST_F(FaultTable, AFullDiskWhileLaterClassesAreWrittenStillCountsEveryElement) {
  std::string source;
  for (int i = 0; i < 1000; ++i) {
    source += "model M" + std::to_string(i) + "\n" + repeat("  Real x = 1;\n", 40) + "end M" +
              std::to_string(i) + ";\n";
  }
  writeFile(path("src.mo"), source);
  RunResult whole = quillon("-o whole.xml src.mo");
  ASSERT_EQ(whole.status, 0) << whole.err;
  ASSERT_GT(readFile(path("whole.xml")).size(), 3000000u);  // several rounds of writing

  for (int kib : {1, 1200, 2500}) {
    SCOPED_TRACE(kib);
    writeFile(path("src.mo.xml"), "earlier output");
    RunResult full = shell("trap '' XFSZ; ulimit -f " + std::to_string(kib) + "; " + program() +
                           " src.mo");
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.out, whole.out.substr(0, whole.out.find("SUCCESS")));
    EXPECT_EQ(full.err,
              "Exception: Cannot write output file src.mo.xml: File too large\n"
              "ERROR! File:src.mo\n");
    EXPECT_EQ(readFile(path("src.mo.xml")), "earlier output");
    EXPECT_EQ(strayFiles({"src.mo", "src.mo.xml", "whole.xml"}), std::vector<std::string>{});
  }
}

TEST_F(FaultTable, FolderAsSourceOrAsOutput) {
  ASSERT_EQ(mkdir(path("folder.mo").c_str(), 0755), 0);
  RunResult source = quillon("folder.mo");
  EXPECT_EQ(source.status, 2);
  EXPECT_EQ(source.err, "Could not open file: folder.mo\n");

  // An empty source translates, as the table above shows, so the failure below can come only from
  // the folder that holds the output's name.
  writeFile(path("src.mo"), "");
  ASSERT_EQ(mkdir(path("src.mo.xml").c_str(), 0755), 0);
  RunResult output = quillon("src.mo");
  EXPECT_EQ(output.status, 1);
  EXPECT_TRUE(std::regex_match(
      output.err, std::regex(R"(Exception: Cannot write output file src\.mo\.xml: Is a directory\nERROR! File:src\.mo\n)")))
      << output.err;
  // folder.mo.xml is not among the allowed names, so a document written for the folder would fail
  // here.
  EXPECT_EQ(strayFiles({"folder.mo", "src.mo", "src.mo.xml"}), std::vector<std::string>{});
}

}  // namespace
}  // namespace quillon::test
