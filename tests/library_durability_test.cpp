// Durability of a library run (quillon --all), read from the system calls it makes (strace
// records them): each document's data is on disk before it replaces its output, the
// rename is on disk before the summary, and the flushes come a batch at a time. A worker
// that ends before it has committed its documents never makes the run report one of them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <regex>
#include <sstream>
#include <cstdlib>
#include <string>
#include <vector>

#include "run_support.hpp"

namespace quillon::test {
namespace {

const char* const kValid = "model A\n  Real x;\nequation\n  x = 1;\nend A;\n";

// One system call of the record: the call, the first path it names (through a file
// descriptor or as a string), `second` a rename's new name, and the lines of the record
// where it began and where it returned.
struct Call {
  std::string name;
  std::string path;
  std::string second;
  std::size_t start = 0;
  std::size_t end = 0;
};

// The calls of `strace -f -y` output that succeeded, in the order they returned. A call
// that another thread's call interrupted in the record ("<unfinished ...>", then
// "<... fsync resumed>") is joined again.
std::vector<Call> readCalls(const std::string& record) {
  static const std::regex call(
      R"re(^(\w+)\((?:\d+<([^>]*)>|"([^"]*)")(?:, "([^"]*)")?.*\) += (\d+)$)re");
  static const std::regex unfinished(R"re(^(\d+) +(.*) <unfinished \.\.\.>$)re");
  static const std::regex resumed(R"re(^(\d+) +<\.\.\. \w+ resumed>(.*)$)re");
  static const std::regex whole(R"re(^(\d+) +(.*)$)re");
  std::vector<Call> calls;
  std::map<std::string, std::pair<std::string, std::size_t>> begun;  // thread: text, line
  std::istringstream lines(record);
  std::string line;
  std::smatch match;
  for (std::size_t number = 0; std::getline(lines, line); ++number) {
    std::string text;
    std::size_t start = number;
    if (std::regex_match(line, match, unfinished)) {
      begun[match[1]] = {match[2], number};
      continue;
    }
    if (std::regex_match(line, match, resumed)) {
      const auto& [head, began] = begun[match[1]];
      text = head + match[2].str();
      start = began;
    } else if (std::regex_match(line, match, whole)) {
      text = match[2];
    }
    if (!std::regex_match(text, match, call)) continue;
    calls.push_back({match[1], match[2].matched ? match[2] : match[3], match[4], start, number});
  }
  return calls;
}

std::string folderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

class LibraryDurability : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    if (shell("command -v strace").status != 0) {
      GTEST_SKIP() << "strace is not installed (./setup.sh installs it)";
    }
    // A container may forbid tracing even to root.
    if (shell("strace -f -qq -o /dev/null true").status != 0) {
      GTEST_SKIP() << "strace cannot trace here (ptrace is not permitted)";
    }
    mkdir(path("lib").c_str(), 0777);
    mkdir(path("lib/sub").c_str(), 0777);
    // LeakSanitizer cannot run under ptrace, and says so on standard error.
    if (kSanitized) setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  }

  // The first call `name` of `path` that began at line `from` or later, in any thread
  // (a worker flushes on several at once); nullptr when there is none.
  static const Call* find(const std::vector<Call>& calls, const std::string& name,
                          const std::string& path, std::size_t from = 0) {
    for (const Call& c : calls) {
      if (c.name == name && c.path == path && c.start >= from) return &c;
    }
    return nullptr;
  }
};

TEST_F(LibraryDurability, EachDocumentIsOnDiskBeforeItReplacesItsOutputAndBeforeTheSummary) {
  std::vector<std::string> outputs;
  for (int i = 0; i < 40; ++i) {
    const std::string source = path((i % 4 ? "lib/A" : "lib/sub/A") + std::to_string(i) + ".mo");
    writeFile(source, kValid);
    outputs.push_back(source + ".xml");
  }
  RunResult run = shell("strace -f -qq -y -o trace.txt -e trace=sync_file_range,fsync,rename,write " +
                        program() + " --all --jobs 1 " + path("lib"));
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<Call> calls = readCalls(readFile(path("trace.txt")));

  const Call* summary = nullptr;
  for (const Call& c : calls) {
    if (c.name == "write" && c.path.find(".tmp-") == std::string::npos) summary = &c;
  }
  ASSERT_NE(summary, nullptr) << "no summary in the record";
  std::map<std::string, int> folderFlushes;
  for (const Call& c : calls) {
    if (c.name == "fsync" && c.path.find(".tmp-") == std::string::npos) ++folderFlushes[c.path];
  }
  for (const std::string& output : outputs) {
    SCOPED_TRACE(output);
    const Call* rename = nullptr;
    for (const Call& c : calls) {
      if (c.name == "rename" && c.second == output) rename = &c;
    }
    ASSERT_NE(rename, nullptr) << "never renamed into place";
    // The temporary file's name is unique: mkstemp made it.
    const Call* writeOut = find(calls, "sync_file_range", rename->path);
    ASSERT_NE(writeOut, nullptr) << "the write-out starts as the file is closed";
    const Call* flush = find(calls, "fsync", rename->path, writeOut->end + 1);
    ASSERT_NE(flush, nullptr) << "the file is flushed after its write-out began";
    EXPECT_LT(flush->end, rename->start) << "the data is on disk before the rename";
    const Call* folderFlush = find(calls, "fsync", folderOf(output), rename->end + 1);
    ASSERT_NE(folderFlush, nullptr) << "the folder is flushed after the rename";
    EXPECT_LT(folderFlush->end, summary->start) << "the rename is on disk before the summary";
  }
  // One worker commits when no file waits for it: on a quiet machine once or twice near
  // the end, on a loaded one (when the run is slow to send the next file) a few times
  // more, never once per document.
  EXPECT_LE(folderFlushes[path("lib")], 10) << "30 documents";
  EXPECT_LE(folderFlushes[path("lib/sub")], 5) << "10 documents";
}

// The worker is killed while it waits for a.mo, a pipe, after it translated lib/A.mo:
// that document was not committed yet, and another worker translates it again.
TEST_F(LibraryDurability, DocumentsOfAWorkerThatEndedBeforeCommittingThemAreTranslatedAgain) {
  writeFile(path("lib/A.mo"), kValid);
  RunResult run = shell(
      "mkfifo z.mo; " + program() + " --all --jobs 1 --report report.tsv lib z.mo & run=$!; "
      "timeout 20 sh -c 'exec 3>z.mo && kill -KILL $(pgrep -P $0)' $run; wait $run");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "z.mo: crashed (signal 9)\n");
  const std::string report = readFile(path("report.tsv"));
  EXPECT_TRUE(std::regex_search(report, std::regex("\nlib/A.mo\ttranslated\t[1-9][0-9]*\t\n")))
      << report;
  std::string document = readFile(path("lib/A.mo.xml"));
  std::remove(path("lib/A.mo.xml").c_str());
  ASSERT_EQ(quillon("lib/A.mo").status, 0);
  EXPECT_EQ(readFile(path("lib/A.mo.xml")), document);
  EXPECT_EQ(shell("find . -name '*.tmp-*'").out, "");
}

// Every worker is killed at its first flush, in the commit: no document is reported that
// is not there. A file whose document was written is translated twice, then fails; a
// file that was being translated when its worker was killed (the documents are put in
// place while the worker goes on) fails as the file of a worker that died. No output or
// temporary file is left.
TEST_F(LibraryDurability, AWorkerKilledWhileCommittingNeverLeavesADocumentReportedThatIsNotThere) {
  for (const char* name : {"lib/A.mo", "lib/B.mo", "lib/sub/C.mo"}) writeFile(path(name), kValid);
  RunResult run = shell("strace -f -qq -o /dev/null -e trace=fsync "
                        "-e inject=fsync:signal=KILL:when=1 " +
                        program() + " --all --jobs 2 lib");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out.substr(0, run.out.find(" elements")), "0 files translated, 3 failed, 0");
  const std::regex failures(
      "lib/A.mo: crashed \\(signal 9\\)( before its document was put in place)?\n"
      "lib/B.mo: crashed \\(signal 9\\)( before its document was put in place)?\n"
      "lib/sub/C.mo: crashed \\(signal 9\\)( before its document was put in place)?\n");
  EXPECT_TRUE(std::regex_match(run.err, failures)) << run.err;
  EXPECT_EQ(shell("find . -name '*.xml' -o -name '*.tmp-*'").out, "");
}

// A flush that fails (strace makes it fail) costs its documents, with the reason, while
// the worker goes on: a document whose own flush failed leaves its output as it was; one
// whose folder's flush failed is in place but not reported as translated.
TEST_F(LibraryDurability, AFailedFlushIsTheFailureOfItsDocuments) {
  struct Case {
    const char* failing;  // the path whose flushes fail, "" for all
    const char* out;
    const char* err;
    const char* oldOutput;  // lib/A.mo.xml afterwards
  };
  const Case cases[] = {
      {"", "0 files translated, 3 failed",
       "lib/A.mo: Cannot write output file lib/A.mo.xml: Input/output error\n"
       "lib/B.mo: Cannot write output file lib/B.mo.xml: Input/output error\n"
       "lib/sub/C.mo: Cannot write output file lib/sub/C.mo.xml: Input/output error\n",
       "old\n"},
      {"lib", "1 files translated, 2 failed",
       "lib/A.mo: Cannot write output file lib/A.mo.xml: Input/output error\n"
       "lib/B.mo: Cannot write output file lib/B.mo.xml: Input/output error\n",
       nullptr},
  };
  for (const char* name : {"lib/A.mo", "lib/B.mo", "lib/sub/C.mo"}) writeFile(path(name), kValid);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing);
    writeFile(path("lib/A.mo.xml"), "old\n");
    std::remove(path("lib/B.mo.xml").c_str());
    std::remove(path("lib/sub/C.mo.xml").c_str());
    const std::string only = *c.failing ? "-P " + path(c.failing) + " " : "";
    RunResult run = shell("strace -f -qq -o /dev/null " + only +
                          "-e trace=fsync -e inject=fsync:error=EIO " + program() +
                          " --all --jobs 2 lib");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out.substr(0, run.out.find(", ", run.out.find(" failed"))), c.out);
    EXPECT_EQ(run.err, c.err);
    if (c.oldOutput) {
      EXPECT_EQ(readFile(path("lib/A.mo.xml")), c.oldOutput);
      EXPECT_EQ(shell("find . -name '*.tmp-*' -o -name '*.xml' | sort").out, "./lib/A.mo.xml\n");
    } else {
      EXPECT_EQ(readFile(path("lib/A.mo.xml")).rfind("<?xml", 0), 0u) << "in place";
      EXPECT_EQ(shell("find . -name '*.tmp-*'").out, "");
    }
  }
}

}  // namespace
}  // namespace quillon::test
