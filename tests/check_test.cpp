// quillon --check: the syntax check that writes nothing. Each failure is one line in the
// compiler form, the message the default run gives; the exit status is a run's; a
// folder checked with --all is left exactly as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>

#include "run_support.hpp"

namespace quillon::test {
namespace {

const char* const kGood = "model A\n  Real x;\nend A;\n";
const char* const kLexical = "model B\n  Real x = 1 $ 2;\nend B;\n";
const char* const kParse = "model C\n  Real x\nend C;\n";
const char* const kWalker = "model W\n  import *;\nend W;\n";

class Check : public ProgramRun {
 protected:
  // Every entry below the test's folder with its size and modification time, so that a
  // file written, replaced or added anywhere shows.
  std::map<std::string, std::string> folderState() const {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> state;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder_)) {
      struct stat status;
      if (lstat(entry.path().c_str(), &status) != 0) {
        state[entry.path().string()] = "gone";
        continue;
      }
      state[entry.path().string()] = std::to_string(status.st_size) + " " +
                                     std::to_string(status.st_mtim.tv_sec) + "." +
                                     std::to_string(status.st_mtim.tv_nsec);
    }
    return state;
  }
};

TEST_F(Check, SingleSourceReportsOneCompilerLineAndNothingElse) {
  struct Case {
    const char* what;
    const char* source;  // nullptr: no such file
    int status;
    const char* err;
  };
  const Case cases[] = {
      {"good", kGood, 0, ""},
      {"lexical error", kLexical, 1, "a.mo:2:14: error: unexpected char: '$'\n"},
      {"parse error", kParse, 1, "a.mo:3:1: error: unexpected token: end\n"},
      {"walker error", kWalker, 1, "a.mo:2:3: error: unexpected end of subtree\n"},
      {"missing file", nullptr, 2, "a.mo: error: could not open the file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(path("a.mo").c_str());
    if (c.source) writeFile(path("a.mo"), c.source);
    // Standard input holds a key: a run that waited for one would take it and the check
    // below would not see it left over.
    writeFile(path("key"), "key");
    RunResult run = shell(program() + " --check a.mo; echo \"left:$(cat)\"", "<key");
    EXPECT_EQ(run.out, "left:key\n");
    EXPECT_EQ(run.err, c.err);
    RunResult plain = quillon("--check a.mo");
    EXPECT_EQ(plain.status, c.status);
    EXPECT_TRUE(strayFiles({"a.mo", "key"}).empty()) << "no document, no temporary file";
  }
}

// The message after "error: " is the one the default run prints after its own place.
TEST_F(Check, MessageIsTheDefaultRunsOwn) {
  writeFile(path("a.mo"), kParse);
  RunResult run = quillon("a.mo");
  RunResult check = quillon("--check a.mo");
  EXPECT_EQ(run.err, "Parser/Lexer/Walker Exception: a.mo:3:1: unexpected token: end\n"
                     "ERROR! File:a.mo\n");
  EXPECT_EQ(check.err, "a.mo:3:1: error: unexpected token: end\n");
}

TEST_F(Check, ModelicaThreeSixReadsTheWholeLanguage) {
  writeFile(path("a.mo"), "model N\n  Real u if b;\nend N;\n");
  EXPECT_EQ(quillon("--check a.mo").status, 1);
  RunResult modern = quillon("--check --modelica=3.6 a.mo");
  EXPECT_EQ(modern.status, 0) << modern.err;
  EXPECT_EQ(modern.err, "");
  EXPECT_EQ(modern.out, "");
}

TEST_F(Check, AllOverAFolderListsTheFailuresSortedAndWritesNothing) {
  ASSERT_EQ(mkdir(path("lib").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(path("lib/sub").c_str(), 0755), 0);
  writeFile(path("lib/Good.mo"), kGood);
  writeFile(path("lib/sub/Also.mo"), kGood);
  writeFile(path("lib/sub/Parse.mo"), kParse);
  writeFile(path("lib/Lexical.mo"), kLexical);
  // A link to no file: listed, and cannot be opened.
  ASSERT_EQ(symlink("nowhere.mo", path("lib/Gone.mo").c_str()), 0);
  const auto before = folderState();
  RunResult run = quillon("--check --all lib --jobs 2");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "lib/Gone.mo: error: could not open the file\n"
            "lib/Lexical.mo:2:14: error: unexpected char: '$'\n"
            "lib/sub/Parse.mo:3:1: error: unexpected token: end\n");
  EXPECT_TRUE(std::regex_match(run.out, std::regex("2 files passed, 3 failed, [0-9]+\\.[0-9] s\n")))
      << run.out;
  EXPECT_EQ(folderState(), before) << "a file was written";
}

TEST_F(Check, AllReportsStatusPerFileAndTheStatusOfARun) {
  writeFile(path("Good.mo"), kGood);
  writeFile(path("Walker.mo"), kWalker);
  RunResult good = quillon("--check --all Good.mo --quiet");
  EXPECT_EQ(good.status, 0) << good.err;
  EXPECT_EQ(good.err, "");
  RunResult report = quillon("--check --all Good.mo Walker.mo --report=r.tsv");
  EXPECT_EQ(report.status, 1);
  EXPECT_EQ(readFile(path("r.tsv")),
            "path\tstatus\telements\tmessage\n"
            "Good.mo\tpassed\t4\t\n"
            "Walker.mo\tfailed\t0\tWalker.mo:2:3: error: unexpected end of subtree\n");
  RunResult missing = quillon("--check --all Good.mo missing");
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err, "quillon: error: Could not open: missing: No such file or directory\n");
  EXPECT_TRUE(strayFiles({"Good.mo", "Walker.mo", "r.tsv"}).empty());
}

TEST_F(Check, WritingOptionsAreUsageErrors) {
  writeFile(path("a.mo"), kGood);
  struct Case {
    const char* arguments;
    const char* message;
  };
  const Case cases[] = {
      {"--check a.mo -o out.xml", "option --check writes no document, not with -o or --output-dir"},
      {"--check --all a.mo --output-dir out",
       "option --check writes no document, not with -o or --output-dir"},
      {"--check --to-modelica a.mo", "option --check reads sources, not with --to-modelica"},
      {"--check a.mo b.mo", "option --check takes one SOURCE; for several, --check --all PATH..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    RunResult run = quillon(c.arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), std::string("quillon: ") + c.message);
    EXPECT_TRUE(strayFiles({"a.mo"}).empty());
  }
}

}  // namespace
}  // namespace quillon::test
