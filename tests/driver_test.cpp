// The program as a user runs it: arguments, console reports, exit statuses, the output
// file, and the ways a run can fail without leaving a broken or partial file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "options.hpp"
#include "run_support.hpp"
#include "xml_validation.hpp"

namespace quillon::test {
namespace {

// Reads `line`, split at blanks, as the arguments after the program name.
Options parsed(const std::string& line) {
  // The leading word fills argv[0], where a program finds its own name, so the words of `line`
  // start at argv[1]. Splitting with `>>` knows no quotes: an argument that is empty or holds a
  // blank cannot be written in these tables.
  std::vector<std::string> words{"quillon"};
  std::istringstream in(line);
  for (std::string word; in >> word;) words.push_back(word);
  // The pointers are taken only once `words` is complete. A push_back after that could move the
  // strings and leave argv pointing at freed memory; for a short word such as "a.mo" the
  // characters usually lie inside the string object itself. `words` has to outlive the call of
  // parseOptions.
  std::vector<const char*> argv;
  for (const std::string& word : words) argv.push_back(word.c_str());
  return parseOptions(static_cast<int>(argv.size()), argv.data());
}

// The options as one line: what is set, then the operands in brackets.
std::string dump(const Options& o) {
  // The order is the fixed one below, not that of the command line, so "lib -j2 --all other"
  // becomes "all jobs=2 [lib other]". Each item ends with its own blank, which sets it off from
  // the next one or from the bracket. An option without a line here is invisible to the tables:
  // the row with --check expects only "all index=map.xml [lib]".
  std::string text;
  if (o.help) text += "help ";
  if (o.toModelica) text += "to-modelica ";
  if (o.all) text += "all ";
  if (o.quiet) text += "quiet ";
  if (o.language == Language::Modelica36) text += "3.6 ";
  if (!o.output.empty()) text += "output=" + o.output + " ";
  // Zero stands for no --jobs given and prints nothing. It cannot be mistaken for a number from
  // the user, because "-j 0" is refused with a UsageError.
  if (o.jobs) text += "jobs=" + std::to_string(o.jobs) + " ";
  if (!o.outputDir.empty()) text += "dir=" + o.outputDir + " ";
  if (!o.report.empty()) text += "report=" + o.report + " ";
  if (!o.index.empty()) text += "index=" + o.index + " ";
  if (!o.filesFrom.empty()) text += "files-from=" + o.filesFrom + " ";
  if (o.null) text += "null ";
  text += "[";
  for (std::size_t i = 0; i < o.operands.size(); ++i) text += (i ? " " : "") + o.operands[i];
  return text + "]";
}

// Both tables use this row type, and the table decides which meaning of `expected` holds.
struct CommandLine {
  const char* arguments;
  const char* expected;  // dump() of the options, or the UsageError's message
};

// GNU habits: options anywhere among the operands, "--" ends them, "--name=value" and
// "--name value", "-oFILE" and "-o FILE", a lone "-" is an operand.
const CommandLine kCommandLines[] = {
    {"a.mo", "[a.mo]"},
    {"a.mo my.dtd ignored", "[a.mo my.dtd ignored]"},
    {"--to-modelica doc.xml -o out.mo", "to-modelica output=out.mo [doc.xml]"},
    {"--all lib --jobs 4", "all jobs=4 [lib]"},
    {"a.mo --modelica=3.6", "3.6 [a.mo]"},
    {"a.mo --modelica 3.6 my.dtd", "3.6 [a.mo my.dtd]"},
    {"a.mo -- --weird.dtd", "[a.mo --weird.dtd]"},
    {"-- -a.mo -o x", "[-a.mo -o x]"},
    {"-", "[-]"},
    {"-o - a.mo", "output=- [a.mo]"},
    {"-oout.xml a.mo", "output=out.xml [a.mo]"},
    {"a.mo --output out.xml", "output=out.xml [a.mo]"},
    {"a.mo --output=out.xml", "output=out.xml [a.mo]"},
    {"lib -j2 --all other", "all jobs=2 [lib other]"},
    {"a --all --output-dir=out b --report r.tsv --quiet c",
     "all quiet dir=out report=r.tsv [a b c]"},
    {"a.mo --help", "help [a.mo]"},
    {"--all --files-from=- --null --output-dir out", "all dir=out files-from=- null []"},
    {"lib --index map.xml --all", "all index=map.xml [lib]"},
    {"--check --all --index=map.xml lib", "all index=map.xml [lib]"},
};

// Messages are compared whole, so a new wording in the parser needs the same change here. Some
// rows also fix which complaint wins: --help does not hide an unknown option after it, and
// "--files-from list --null" is told that --all is missing. A short option may be reported by its
// long name, as "-j 0" is by --jobs.
const CommandLine kBadCommandLines[] = {
    {"a.mo -o", "option -o needs a file name"},
    {"a.mo --output", "option --output needs a file name"},
    {"a.mo --output=", "option --output needs a file name"},
    {"a.mo --modelica", "option --modelica takes the version 3.6 (--modelica=3.6)"},
    {"a.mo --modelica=3.5", "option --modelica takes the version 3.6 (--modelica=3.6)"},
    {"a.mo --frobnicate", "unknown option --frobnicate"},
    {"a.mo -x", "unknown option -x"},
    {"--help --frobnicate", "unknown option --frobnicate"},
    {"a.mo --help=yes", "option --help takes no value"},
    {"lib --jobs 2", "options --jobs, --output-dir, --report, --time-limit, --quiet, --files-from "
                     "and --null need --all"},
    {"--files-from list --null", "options --jobs, --output-dir, --report, --time-limit, "
                                 "--quiet, --files-from and --null need --all"},
    {"--all --null lib", "option --null is for the names of --files-from"},
    {"--all --files-from list lib", "option --files-from names the files; no PATH goes with it"},
    {"--all --files-from", "option --files-from needs a file name"},
    {"lib --index map.xml", "option --index is for a library run: --all --index FILE PATH..."},
    {"--check lib --index map.xml",
     "option --index is for a library run: --all --index FILE PATH..."},
    {"--all lib --index", "option --index needs a file name"},
    {"lib --all -j 0", "option --jobs takes a number of processes from 1 to 4096, not 0"},
    {"doc.xml --to-modelica --modelica=3.6",
     "option --modelica is for translating a source, not with --to-modelica"},
};

// Folds both outcomes into one string, so that a table row needs a single comparison. Only
// UsageError is turned into text; an exception of another type goes on to the test framework and
// fails the test.
std::string parsedOrMessage(const char* arguments) {
  try {
    return dump(parsed(arguments));
  } catch (const UsageError& e) {
    return e.what();
  }
}

// Each line is read by a fresh call, so these also show that one call leaves nothing
// behind for the next.
TEST(CommandLine, OptionsStandAnywhereAmongTheOperands) {
  for (const CommandLine& c : kCommandLines) {
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(parsedOrMessage(c.arguments), c.expected);
  }
  for (const CommandLine& c : kBadCommandLines) {
    SCOPED_TRACE(c.arguments);
    // Needed beside the comparison below, which sees only a string and could not tell a thrown
    // message from a dump() with the same text. The arguments are therefore parsed twice.
    EXPECT_THROW(parsed(c.arguments), UsageError);
    EXPECT_EQ(parsedOrMessage(c.arguments), c.expected);
  }
}

// With this variable set, GNU getopt stops at the first operand. Read that way, the line would
// give "all [lib --jobs 4]", with the option left among the operands. The result is stored first
// and compared after the variable is gone, so the setting does not reach the code that follows.
TEST(CommandLine, OptionsAfterOperandsAlsoWhenPosixlyCorrectIsSet) {
  setenv("POSIXLY_CORRECT", "1", 1);
  std::string read = parsedOrMessage("--all lib --jobs 4");
  unsetenv("POSIXLY_CORRECT");
  EXPECT_EQ(read, "all jobs=4 [lib]");
}

using Driver = ProgramRun;

// The message goes to standard error and standard output stays empty, a split that the failure
// tests below check as well.
TEST_F(Driver, NoArgumentsIsAnErrorWithoutWaiting) {
  RunResult run = quillon("");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "Incorrect number of arguments\n");
  EXPECT_EQ(run.out, "");
}

// Status 2 marks a source that cannot be opened, while a source that opens and then fails gives 1.
// The whole of standard error is compared, so this report has no "ERROR! File:" line after it.
TEST_F(Driver, MissingFileCannotBeOpened) {
  RunResult run = quillon("missing.mo");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "Could not open file: missing.mo\n");
  EXPECT_EQ(run.out, "");
}

// The shell's `<&-` starts the program with descriptor 0 closed, so a read from it fails at once
// instead of blocking. Both kinds of failure are run: a source that cannot be opened (status 2)
// and one with a syntax error (status 1).
TEST_F(Driver, WaitAfterAnErrorEndsWhenStandardInputIsClosed) {
  writeFile(path("bad.mo"), "model");
  RunResult missing = quillon("missing.mo", "<&-");
  EXPECT_EQ(missing.status, 2);
  RunResult failed = quillon("bad.mo", "<&-");
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.err.find("ERROR! File:bad.mo\n"), std::string::npos) << failed.err;
}

// On Linux a folder can be opened for reading and only the read fails, so a successful open does
// not show that there is a source. The report has to be the same as for a missing file, and no
// output may appear next to the folder.
TEST_F(Driver, FolderAsSourceCannotBeOpened) {
  ASSERT_EQ(mkdir(path("models.mo").c_str(), 0755), 0);
  RunResult run = quillon("models.mo");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "Could not open file: models.mo\n");
  EXPECT_FALSE(exists(path("models.mo.xml")));
}

// The two elements are `modelica` and the `quillon` inside it, which are there even without a
// class. Counts expected further down build on this: each class adds one for its definition and
// one for each component.
TEST_F(Driver, EmptyFileCompletes) {
  writeFile(path("a.mo"), "");
  RunResult run = quillon("a.mo");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "\nThe tree just created contains: 2 elements.\nSUCCESS! File:a.mo\n");
  EXPECT_EQ(run.err, "");
  std::string xml = readFile(path("a.mo.xml"));
  EXPECT_NE(xml.find("<!DOCTYPE modelica SYSTEM \"https://quillon.example/dtd/quillon-v2.dtd\">"),
            std::string::npos)
      << xml;
  EXPECT_NE(xml.find("<quillon file=\"a.mo\"/>"), std::string::npos) << xml;
  EXPECT_TRUE(isValidQuillonXml(path("a.mo.xml")));
  // The list names what may be in the folder after the run, so a temporary file left behind by the
  // writer would fail here.
  EXPECT_TRUE(strayFiles({"a.mo", "a.mo.xml"}).empty());
}

// The source has no extension and lies in a subfolder: ".xml" is added to the path as given, the
// output lands beside the source, and the file attribute keeps the folder part.
TEST_F(Driver, OutputNameAppendsXmlToTheWholePath) {
  ASSERT_EQ(mkdir(path("sub").c_str(), 0755), 0);
  writeFile(path("sub/a"), "");
  RunResult run = quillon("sub/a");
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(exists(path("sub/a.xml")));
  EXPECT_NE(readFile(path("sub/a.xml")).find("file=\"sub/a\""), std::string::npos);
  EXPECT_TRUE(isValidQuillonXml(path("sub/a.xml")));
}

// No my.dtd is created here, so the run has to succeed without such a file; the name is only
// carried into the DOCTYPE. The two operands after it must neither fail the run nor change that
// name.
TEST_F(Driver, SecondArgumentNamesTheDtdAndFurtherArgumentsAreIgnored) {
  writeFile(path("a.mo"), "within P.Q;\n");
  RunResult run = quillon("a.mo my.dtd ignored also-ignored");
  EXPECT_EQ(run.status, 0) << run.err;
  std::string xml = readFile(path("a.mo.xml"));
  EXPECT_NE(xml.find("<!DOCTYPE modelica SYSTEM \"my.dtd\">"), std::string::npos) << xml;
  EXPECT_NE(xml.find("within=\"P.Q\""), std::string::npos) << xml;
  EXPECT_TRUE(isValidQuillonXml(path("a.mo.xml")));
}

// An argument after SOURCE that begins with "-" is an option; a DTD identifier that
// begins with "-" goes after "--".
TEST_F(Driver, OptionsAfterTheSourceAndDtdIdentifiersAfterDoubleDash) {
  // The first two runs write the same a.mo.xml, so each result is read before the next run
  // replaces it. The last two use -o and close the circle: the one-line class comes back in the
  // printer's own layout, on three lines.
  writeFile(path("a.mo"), "model M Real x; end M;\n");
  RunResult modern = quillon("a.mo --modelica=3.6");
  EXPECT_EQ(modern.status, 0) << modern.err;
  EXPECT_NE(readFile(path("a.mo.xml")).find("SYSTEM \"https://quillon.example/dtd/quillon-v3.dtd\""),
            std::string::npos);
  RunResult dashed = quillon("a.mo -- -my.dtd");
  EXPECT_EQ(dashed.status, 0) << dashed.err;
  EXPECT_NE(readFile(path("a.mo.xml")).find("SYSTEM \"-my.dtd\""), std::string::npos);
  RunResult named = quillon("a.mo -o named.xml");
  EXPECT_EQ(named.status, 0) << named.err;
  RunResult back = quillon("--to-modelica named.xml -o back.mo");
  EXPECT_EQ(back.status, 0) << back.err;
  EXPECT_EQ(readFile(path("back.mo")), "model M\n  Real x;\nend M;\n");
}

TEST_F(Driver, SyntaxErrorReportsPositionAndLeavesNoOutput) {
  writeFile(path("bad.mo"), "within;\nmodel\n");
  RunResult run = quillon("bad.mo");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "Parser/Lexer/Walker Exception: bad.mo:3:1: expecting IDENT, found ''\n"
            "ERROR! File:bad.mo\n");
  EXPECT_FALSE(exists(path("bad.mo.xml")));
}

TEST_F(Driver, LexerErrorReportsFileLineAndColumn) {
  // Columns count from 1: after two blanks the '$' stands in column 3.
  writeFile(path("bad.mo"), "within A;\n  $");
  RunResult run = quillon("bad.mo");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "Parser/Lexer/Walker Exception: bad.mo:2:3: unexpected char: '$'\n"
            "ERROR! File:bad.mo\n");
  EXPECT_FALSE(exists(path("bad.mo.xml")));
}

TEST_F(Driver, WalkerErrorReportsPositionAndLeavesNoOutput) {
  writeFile(path("w.mo"), "model M\n  import *;\nend M;\n");
  RunResult run = quillon("w.mo");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "Parser/Lexer/Walker Exception: w.mo:2:3: unexpected end of subtree\n"
            "ERROR! File:w.mo\n");
  EXPECT_FALSE(exists(path("w.mo.xml")));
}

TEST_F(Driver, FailedRunLeavesAnExistingOutputUntouched) {
  writeFile(path("a.mo"), "within A B;");
  // The earlier text shows that a failed run neither empties nor removes the old output; checking
  // only that the file exists would miss a truncated one.
  writeFile(path("a.mo.xml"), "earlier output");
  RunResult run = quillon("a.mo");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(readFile(path("a.mo.xml")), "earlier output");
}

// The identifier is written between double quotes in the DOCTYPE, so a double quote inside it
// would end it early. The shell's single quotes pass the character through unchanged. The source
// is valid, which leaves the identifier as the only cause of failure, and the empty standard
// output shows that not even the element count is reached.
TEST_F(Driver, DtdIdentifierWithAQuoteIsRejectedBeforeAnythingIsWritten) {
  writeFile(path("a.mo"), "");
  RunResult run = quillon("a.mo 'x\"y.dtd'");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "Invalid DTD system identifier (it holds a double quote): x\"y.dtd\n");
  EXPECT_FALSE(exists(path("a.mo.xml")));
}

TEST_F(Driver, OutputThatCannotBeCreatedIsAnOrderlyFailure) {
  writeFile(path("a.mo"), "");
  ASSERT_EQ(mkdir(path("a.mo.xml").c_str(), 0755), 0);  // the output path is a folder
  RunResult run = quillon("a.mo");
  EXPECT_EQ(run.status, 1);
  // Only the beginning is compared, since the system's reason follows the colon. The table of
  // failures in several classes checks the full text, "Is a directory".
  EXPECT_NE(run.err.find("Exception: Cannot write output file a.mo.xml: "), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("\nERROR! File:a.mo\n"), std::string::npos) << run.err;
  EXPECT_TRUE(strayFiles({"a.mo", "a.mo.xml"}).empty());
}

TEST_F(Driver, FullDiskIsAFailureAndLeavesNoPartialFile) {
  // A long within name makes the document larger than the one-block file size limit.
  writeFile(path("a.mo"), "within " + std::string(4000, 'w') + ";");
  writeFile(path("a.mo.xml"), "earlier output");
  // Exceeding the file size limit raises SIGXFSZ, which would kill the program. The empty trap
  // makes the shell ignore the signal, the program inherits that, and the write fails with "File
  // too large" instead. The size of a block depends on the shell, but the 4000 letters exceed both
  // 512 and 1024 bytes.
  RunResult run = shell("trap '' XFSZ; ulimit -f 1; " + program() + " a.mo");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("Cannot write output file a.mo.xml: File too large"), std::string::npos)
      << run.err;
  EXPECT_EQ(readFile(path("a.mo.xml")), "earlier output");
  EXPECT_TRUE(strayFiles({"a.mo", "a.mo.xml"}).empty());
}

TEST_F(Driver, TextXmlCannotCarryFailsTheRun) {
  writeFile(path("bell\a.mo"), "");
  // The shell's printf turns \a into the same bell byte that the C++ literal above holds, and the
  // double quotes keep the name one argument. XML 1.0 has no way to write U+0007, not even as a
  // character reference, and the path has to go into the file attribute. The source itself is
  // empty and valid.
  RunResult run = quillon("\"$(printf 'bell\\a.mo')\"");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("U+0007"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("ERROR! File:bell\a.mo\n"), std::string::npos) << run.err;
  EXPECT_FALSE(exists(path("bell\a.mo.xml")));
}

TEST_F(Driver, PathBytesAreKeptAsUtf8OrLatin1) {
  struct Case {
    std::string name;
    std::string fileAttribute;  // as UTF-8 in the written document
  };
  // Both rows expect the same attribute. The bytes c3 a9 are é in UTF-8; a lone e9 followed by '.'
  // is no valid UTF-8, so it is read as Latin-1, where it is é too, and written as c3 a9.
  const Case cases[] = {
      {"caf\xc3\xa9.mo", "caf\xc3\xa9.mo"},  // valid UTF-8 stays as it is
      {"caf\xe9.mo", "caf\xc3\xa9.mo"},      // a Latin-1 byte becomes its character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileAttribute);
    writeFile(path(c.name), "");
    // The pattern hands the name's raw bytes to the program without spelling them in the command,
    // and the C locale lets the shell match a byte that is no valid UTF-8.
    RunResult run = shell("LC_ALL=C; " + program() + " caf*.mo");
    EXPECT_EQ(run.status, 0) << run.err;
    std::string xml = readFile(path(c.name + ".xml"));
    EXPECT_NE(xml.find("file=\"" + c.fileAttribute + "\""), std::string::npos) << xml;
    EXPECT_TRUE(isValidQuillonXmlText(xml));  // a path the library cannot open
    // The source must go before the next row. With two files matching caf*.mo, the second name
    // would be passed as the DTD identifier.
    std::remove(path(c.name).c_str());
    std::remove(path(c.name + ".xml").c_str());
  }
}

// Classes are walked and written one at a time, yet the report is the one a run gives
// that parses the whole file before it walks and writes: a syntax error anywhere comes
// before a walker error in an earlier class, a walker error before a failure to write,
// and the element count of all classes before that failure. No file is left behind.
TEST_F(Driver, FailuresInSeveralClassesAreReportedInTheOrderOfTheStages) {
  // The parser accepts this class and the walker refuses it at `for`, which stands in column 31.
  // On the second line of a source the same class gives 2:31.
  const std::string walkerError = "model A equation x = sum(v[i] for i in 1:3); end A;\n";
  const std::string good = "model C Real x; end C;\n";
  std::string big = "model Big";
  for (int i = 0; i < 3000; ++i) big += " Real x" + std::to_string(i) + ";";
  big += " end Big;\n";
  // A class large enough to be walked while it is parsed and written while it is walked.
  std::string huge = "model Huge";
  for (int i = 0; i < 30000; ++i) huge += " Real x" + std::to_string(i) + ";";
  const std::string walkerErrorInHuge = " equation x = sum(v[i] for i in 1:3);";
  const std::string hugeWithWalkerError = huge + walkerErrorInHuge + " end Huge;\n";
  // find() gives the zero-based offset of the blank before `for`; one more reaches the 'f' and
  // another makes it a column counted from 1. In `walkerError` the blank is at offset 29, which
  // gives column 31.
  const std::string walkerErrorColumn = std::to_string(hugeWithWalkerError.find(" for ") + 2);
  const std::string hugeWithBothErrors = huge + walkerErrorInHuge + " y = ; end Huge;\n";
  // The offset is that of '=', the ';' stands two further on, and columns count from 1, hence 3.
  // The position is computed because the class is one very long line.
  const std::string syntaxErrorColumn = std::to_string(hugeWithBothErrors.find("= ;") + 3);
  // The end is added last, since the two faulty variants above were copied from the open class so
  // that their equations stand before it.
  huge += " end Huge;\n";
  struct Case {
    const char* name;
    std::string source;
    const char* shell;  // how the program runs; $Q is the program
    bool outputIsFolder;
    std::string out;
    std::string err;
  };
  // `out` tells how far a run came: the count line appears only when every class was parsed and
  // walked and just the writing failed. The counts are two for the document plus the classes; with
  // `big` and `good` that is 2 + 3001 + 2 = 3005, and with `huge` 2 + 30001 + 2 = 30005. `err`
  // leaves out the closing "ERROR! File:" line, which the loop adds.
  const Case cases[] = {
      {"walker error, then syntax error", walkerError + "model B equation x = ; end B;\n",
       "$Q a.mo", false, "", "Parser/Lexer/Walker Exception: a.mo:2:22: unexpected token: ;\n"},
      {"walker error, then lexer error", walkerError + "model D Real x = 1.; end D;\n",
       "$Q a.mo", false, "", "Parser/Lexer/Walker Exception: a.mo:2:20: unexpected char: ';'\n"},
      {"a written class, then walker error", good + walkerError, "$Q a.mo", false, "",
       "Parser/Lexer/Walker Exception: a.mo:2:31: unexpected AST node: for\n"},
      {"output cannot be written, then walker error", walkerError + good, "$Q a.mo", true, "",
       "Parser/Lexer/Walker Exception: a.mo:1:31: unexpected AST node: for\n"},
      {"disk full in the first class, then walker error", big + walkerError,
       "trap '' XFSZ; ulimit -f 1; $Q a.mo", false, "",
       "Parser/Lexer/Walker Exception: a.mo:2:31: unexpected AST node: for\n"},
      {"output cannot be written", good + good, "$Q a.mo", true,
       "\nThe tree just created contains: 6 elements.\n",
       "Exception: Cannot write output file a.mo.xml: Is a directory\n"},
      {"disk full in the first class", big + good, "trap '' XFSZ; ulimit -f 1; $Q a.mo", false,
       "\nThe tree just created contains: 3005 elements.\n",
       "Exception: Cannot write output file a.mo.xml: File too large\n"},
      {"disk full in a class written while it is walked", huge + good,
       "trap '' XFSZ; ulimit -f 1; $Q a.mo", false,
       "\nThe tree just created contains: 30005 elements.\n",
       "Exception: Cannot write output file a.mo.xml: File too large\n"},
      {"walker error at the end of a class written while it is walked",
       hugeWithWalkerError + good, "$Q a.mo", false, "",
       "Parser/Lexer/Walker Exception: a.mo:1:" + walkerErrorColumn +
           ": unexpected AST node: for\n"},
      {"walker error, then syntax error, in a class walked while it is parsed",
       hugeWithBothErrors + good, "$Q a.mo", false, "",
       "Parser/Lexer/Walker Exception: a.mo:1:" + syntaxErrorColumn + ": unexpected token: ;\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(path("a.mo"), c.source);
    if (c.outputIsFolder) {
      ASSERT_EQ(mkdir(path("a.mo.xml").c_str(), 0755), 0);
    }
    std::string line = c.shell;
    // Each row has to contain $Q: without it find() returns npos and replace() throws
    // out_of_range.
    line.replace(line.find("$Q"), 2, program());
    RunResult run = shell(line);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err + "ERROR! File:a.mo\n");
    if (c.outputIsFolder) {
      // rmdir succeeds only on an empty folder, so this shows that the output path was neither
      // replaced by a file nor filled. It also clears the path for the next row and for the check
      // below, which allows nothing but a.mo.
      EXPECT_EQ(rmdir(path("a.mo.xml").c_str()), 0) << "the folder was replaced";
    }
    EXPECT_TRUE(strayFiles({"a.mo"}).empty());
  }
}

// Where an output already exists, -o FILE (of a translation and of --to-modelica)
// writes only where it belongs: into a device or a pipe, through a symbolic link, over a
// regular file with its permission bits kept; never over the source.
class Outputs : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    writeFile(path("a.mo"), kModel);
    // A fatal failure in SetUp keeps the test body from running, so no test compares against a
    // missing document. The document records its source as a.mo, whatever -o names, which is why
    // later translations of a.mo can be compared with it byte for byte.
    ASSERT_EQ(quillon("-o document.xml a.mo").status, 0);
    document = readFile(path("document.xml"));
  }

  static mode_t modeOf(const std::string& file) {
    struct stat status;
    // lstat describes a link itself, where stat would follow it and S_ISLNK could never hold. A
    // file that is not there gives 0, which passes none of the S_IS... checks. The value holds the
    // file type and the permission bits, so callers mask it with 07777 for the latter.
    return lstat(file.c_str(), &status) == 0 ? status.st_mode : 0;
  }

  static constexpr const char* kModel = "model M\n  Real x;\nend M;\n";
  std::string document;  // what a.mo translates to
};

TEST_F(Outputs, DevicesAndPipesAreWrittenIntoNeverReplaced) {
  // Writing a temporary file and renaming it over the output would put a regular file in place of
  // the device, if the user may do that. The type is therefore checked again after each run.
  RunResult null = quillon("-o /dev/null a.mo");
  EXPECT_EQ(null.status, 0) << null.err;
  EXPECT_TRUE(S_ISCHR(modeOf("/dev/null")));
  RunResult back = quillon("--to-modelica -o /dev/null document.xml");
  EXPECT_EQ(back.status, 0) << back.err;
  EXPECT_TRUE(S_ISCHR(modeOf("/dev/null")));

  const struct {
    const char* command;
    std::string expected;
  } pipes[] = {
      {"-o pipe a.mo", document},
      {"--to-modelica -o pipe document.xml", kModel},
  };
  ASSERT_EQ(mkfifo(path("pipe").c_str(), 0644), 0);
  for (const auto& c : pipes) {
    SCOPED_TRACE(c.command);
    // Bounded waits: a program that does not write into the pipe leaves the reader waiting.
    RunResult run = shell("timeout 10 cat pipe >got & reader=$!; timeout 10 " + program() + " " +
                          c.command + "; status=$?; wait $reader; exit $status");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(S_ISFIFO(modeOf(path("pipe"))));
    EXPECT_EQ(readFile(path("got")), c.expected);
  }
  EXPECT_TRUE(strayFiles({"a.mo", "document.xml", "pipe", "got"}).empty());
}

// A document larger than one piece reaches standard output or a pipe whole once it is
// complete, and not at all when the run fails in a later class.
TEST_F(Outputs, ALargeDocumentReachesADeviceWholeOrNotAtAll) {
  std::string big = "model Big";
  for (int i = 0; i < 5000; ++i) big += " Real x" + std::to_string(i) + ";";
  big += " end Big;\n";
  writeFile(path("big.mo"), big);
  writeFile(path("late.mo"), big + "model B equation x = ; end B;\n");
  ASSERT_EQ(quillon("-o big.xml big.mo").status, 0);
  const std::string whole = readFile(path("big.xml"));
  // Keeps the sample meaningful: 4u << 16 is 262144 bytes, more than the 65536 a Linux pipe holds
  // by default, so the writer has to go on while the reader empties the pipe.
  ASSERT_GT(whole.size(), 4u << 16);

  RunResult piped = quillon("-o - big.mo");
  EXPECT_EQ(piped.status, 0) << piped.err;
  // Compared as a truth value so that a failure prints a size and not two large documents.
  // Equality also shows that the element count and the SUCCESS line do not get mixed into a
  // document on standard output.
  EXPECT_TRUE(piped.out == whole) << "a document of " << piped.out.size() << " bytes";
  ASSERT_EQ(mkfifo(path("pipe").c_str(), 0644), 0);
  RunResult fifo = shell("timeout 10 cat pipe >got & reader=$!; timeout 10 " + program() +
                         " -o pipe big.mo; status=$?; wait $reader; exit $status");
  EXPECT_EQ(fifo.status, 0) << fifo.err;
  EXPECT_TRUE(readFile(path("got")) == whole) << "a document of " << readFile(path("got")).size();

  RunResult failed = quillon("-o - late.mo");
  EXPECT_EQ(failed.status, 1);
  EXPECT_TRUE(failed.out.empty()) << failed.out.size() << " bytes on standard output";
  EXPECT_NE(failed.err.find("late.mo:2:22: unexpected token: ;"), std::string::npos) << failed.err;
}

// (The translation's cases are in the fault table.)
TEST_F(Outputs, ToModelicaOntoAFullDeviceOrStandardOutputIsAnErrorWithAMessage) {
  // Every write to /dev/full fails with "No space left on device". In the second row the shell
  // opens the device as standard output, so the program sees no file name and its message names
  // the stream. Where output is buffered, such an error may first show when the buffer is flushed,
  // so the status has to take that into account.
  const struct {
    const char* command;
    const char* err;
  } cases[] = {
      {"--to-modelica -o /dev/full document.xml",
       "Cannot write output file /dev/full: No space left on device\n"},
      {"--to-modelica document.xml >/dev/full",
       "Cannot write to standard output: No space left on device\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    RunResult run = shell(program() + " " + c.command);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.err);
  }
  EXPECT_TRUE(S_ISCHR(modeOf("/dev/full")));
}

TEST_F(Outputs, ToModelicaWritesDashToStandardOutput) {
  RunResult run = quillon("--to-modelica -o - document.xml");
  EXPECT_EQ(run.status, 0) << run.err;
  // The exact match means that nothing but the Modelica text reaches standard output.
  EXPECT_EQ(run.out, kModel);
  EXPECT_FALSE(exists(path("-")));
}

// The source itself, also through a symbolic link, is refused before anything is read
// or written.
TEST_F(Outputs, TheSourceItselfIsRefused) {
  // Through the links, two different names lead to one file, so comparing the names would not be
  // enough. The rows put the link on the output side and, for a translation, on the source side as
  // well; each message repeats the names as they were given.
  ASSERT_EQ(symlink("a.mo", path("link.mo").c_str()), 0);
  ASSERT_EQ(symlink("document.xml", path("link.xml").c_str()), 0);
  const struct {
    const char* arguments;
    const char* err;
  } cases[] = {
      {"-o a.mo a.mo",
       "Exception: Cannot write output file a.mo: it is the source file a.mo\nERROR! File:a.mo\n"},
      {"-o link.mo a.mo",
       "Exception: Cannot write output file link.mo: it is the source file a.mo\n"
       "ERROR! File:a.mo\n"},
      {"-o a.mo link.mo",
       "Exception: Cannot write output file a.mo: it is the source file link.mo\n"
       "ERROR! File:link.mo\n"},
      {"--to-modelica -o document.xml document.xml",
       "Cannot write output file document.xml: it is the document document.xml\n"},
      {"--to-modelica -o link.xml document.xml",
       "Cannot write output file link.xml: it is the document document.xml\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    RunResult run = quillon(c.arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
    // Checked after every row, so that damage is reported under the arguments that caused it. The
    // links are looked at too, since replacing one by a regular file would leave the source's text
    // intact.
    EXPECT_EQ(readFile(path("a.mo")), kModel);
    EXPECT_EQ(readFile(path("document.xml")), document);
    EXPECT_TRUE(S_ISLNK(modeOf(path("link.mo"))));
    EXPECT_TRUE(S_ISLNK(modeOf(path("link.xml"))));
  }
  EXPECT_TRUE(strayFiles({"a.mo", "document.xml", "link.mo", "link.xml"}).empty());
}

// A link is written through to its target, which is replaced (or made) while the link
// stays; a replaced file keeps its permission bits.
TEST_F(Outputs, LinksAreWrittenThroughAndPermissionsKept) {
  ASSERT_EQ(mkdir(path("sub").c_str(), 0755), 0);
  writeFile(path("target.xml"), "older");
  ASSERT_EQ(chmod(path("target.xml").c_str(), 0640), 0);
  // A relative target counts from the folder of the link, not from the working folder: sub/hop
  // leads to target.xml beside sub. Resolved from the working folder, "../target.xml" would lie
  // outside the test's folder. With link.xml in front, the program has to follow two links in a
  // row.
  ASSERT_EQ(symlink("../target.xml", path("sub/hop").c_str()), 0);  // relative to sub/
  ASSERT_EQ(symlink("sub/hop", path("link.xml").c_str()), 0);
  ASSERT_EQ(symlink("made.mo", path("dangling.mo").c_str()), 0);
  writeFile(path("private.xml"), "older");
  // chmod sets the bits exactly, whatever the umask left at creation. Neither 0640 nor 0600 is the
  // 0644 that a new file gets under the common umask 022, so a replacement with default
  // permissions would be noticed.
  ASSERT_EQ(chmod(path("private.xml").c_str(), 0600), 0);

  RunResult translated = quillon("-o link.xml a.mo");
  EXPECT_EQ(translated.status, 0) << translated.err;
  EXPECT_TRUE(S_ISLNK(modeOf(path("link.xml"))));
  EXPECT_TRUE(S_ISLNK(modeOf(path("sub/hop"))));
  EXPECT_EQ(readFile(path("target.xml")), document);
  EXPECT_EQ(modeOf(path("target.xml")) & 07777, 0640u);

  RunResult back = quillon("--to-modelica -o dangling.mo document.xml");
  EXPECT_EQ(back.status, 0) << back.err;
  // The link had no target before the run: made.mo has to be created where the link points, and
  // the link itself must stay.
  EXPECT_TRUE(S_ISLNK(modeOf(path("dangling.mo"))));
  EXPECT_EQ(readFile(path("made.mo")), kModel);

  RunResult replaced = quillon("-o private.xml a.mo");
  EXPECT_EQ(replaced.status, 0) << replaced.err;
  EXPECT_EQ(readFile(path("private.xml")), document);
  EXPECT_EQ(modeOf(path("private.xml")) & 07777, 0600u);
  EXPECT_TRUE(strayFiles({"a.mo", "document.xml", "sub", "target.xml", "link.xml", "dangling.mo",
                          "made.mo", "private.xml"})
                  .empty());
}

}  // namespace
}  // namespace quillon::test
