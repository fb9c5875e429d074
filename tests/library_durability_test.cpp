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
// descriptor or as a string), that descriptor as strace -y shows it ("6</a/b>"),
// `second` a rename's new name, and the lines of the record where it began and where it
// returned.
struct Call {
  std::string name;
  std::string path;
  std::string descriptor;
  std::string second;
  std::size_t start = 0;
  std::size_t end = 0;
};

// The calls of `strace -f -y` output that succeeded, in the order they returned. A call
// that another thread's call interrupted in the record ("<unfinished ...>", then
// "<... fsync resumed>") is joined again.
std::vector<Call> readCalls(const std::string& record) {
  static const std::regex call(
      R"re(^(\w+)\((?:(\d+<([^>]*)>)|"([^"]*)")(?:, "([^"]*)")?.*\) += (\d+)$)re");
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
    calls.push_back({match[1], match[3].matched ? match[3] : match[4], match[2], match[5], start,
                     number});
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

// A flush of `path`: its own fsync, or a syncfs of its file system (the test's folder is
// on one), the first that began at line `from` or later.
const Call* findFlush(const std::vector<Call>& calls, const std::string& path, std::size_t from) {
  for (const Call& c : calls) {
    if (c.start < from) continue;
    if ((c.name == "fsync" && c.path == path) || c.name == "syncfs") return &c;
  }
  return nullptr;
}

// The line of `record` where the descriptor `fd` (as strace -y shows it: "6</a/b>") was
// last opened before line `before`; npos when it was not.
std::size_t openedAt(const std::string& record, const std::string& fd, std::size_t before) {
  std::istringstream lines(record);
  std::string line;
  std::size_t at = std::string::npos;
  for (std::size_t number = 0; number < before && std::getline(lines, line); ++number) {
    const std::string returned = " = " + fd;
    if (line.find(" openat(") != std::string::npos && line.size() >= returned.size() &&
        line.compare(line.size() - returned.size(), std::string::npos, returned) == 0) {
      at = number;
    }
  }
  return at;
}

TEST_F(LibraryDurability, EachDocumentIsOnDiskBeforeItReplacesItsOutputAndBeforeTheSummary) {
  std::vector<std::string> outputs;
  for (int i = 0; i < 40; ++i) {
    const std::string source = path((i % 4 ? "lib/A" : "lib/sub/A") + std::to_string(i) + ".mo");
    writeFile(source, kValid);
    outputs.push_back(source + ".xml");
  }
  RunResult run = shell("strace -f -qq -y -o trace.txt "
                        "-e trace=sync_file_range,fsync,syncfs,rename,write,openat " +
                        program() + " --all --jobs 1 " + path("lib"));
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string record = readFile(path("trace.txt"));
  const std::vector<Call> calls = readCalls(record);

  const Call* summary = nullptr;
  const Call* firstWrite = nullptr;
  std::vector<const Call*> wholeFlushes;
  std::map<std::string, int> folderFlushes;
  for (const Call& c : calls) {
    const bool temporary = c.path.find(".tmp-") != std::string::npos;
    if (c.name == "write" && !temporary) summary = &c;
    if (c.name == "write" && temporary && !firstWrite) firstWrite = &c;
    if (c.name == "syncfs") wholeFlushes.push_back(&c);
    if (c.name == "fsync" && !temporary) ++folderFlushes[c.path];
  }
  ASSERT_NE(summary, nullptr) << "no summary in the record";
  ASSERT_NE(firstWrite, nullptr) << "no document in the record";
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
    const Call* flush = findFlush(calls, rename->path, writeOut->end + 1);
    ASSERT_NE(flush, nullptr) << "the file is flushed after its write-out began";
    EXPECT_LT(flush->end, rename->start) << "the data is on disk before the rename";
    const Call* folderFlush = findFlush(calls, folderOf(output), rename->end + 1);
    ASSERT_NE(folderFlush, nullptr) << "the folder is flushed after the rename";
    EXPECT_LT(folderFlush->end, summary->start) << "the rename is on disk before the summary";
  }
  // A flush of the whole file system reports the failed writes since its descriptor was
  // opened: it must be open before the first document is written.
  for (const Call* flush : wholeFlushes) {
    const std::string& fd = flush->descriptor;
    const std::size_t opened = openedAt(record, fd, flush->start);
    ASSERT_NE(opened, std::string::npos) << fd << " flushed, never opened";
    EXPECT_LT(opened, firstWrite->start) << fd << " opened after a document was written";
  }
  // One worker commits when no file waits for it: on a quiet machine once or twice near
  // the end, on a loaded one (when the run is slow to send the next file) a few times
  // more, never once per document.
  EXPECT_LE(wholeFlushes.size(), 20u) << "40 documents";
  EXPECT_LE(folderFlushes[path("lib")], 10) << "30 documents";
  EXPECT_LE(folderFlushes[path("lib/sub")], 5) << "10 documents";
}

// A source that fails to translate leaves no trace on the disk: no temporary file is
// made for its document and removed again, in a library run or alone; the good source
// beside it shows that the record holds the files that are made.
TEST_F(LibraryDurability, ASourceThatFailsMakesNoFile) {
  writeFile(path("lib/A.mo"), kValid);
  writeFile(path("lib/B.mo"), "model B\n  Real x;\nequation\n  x = ;\nend B;\n");
  const std::string trace = "strace -f -qq -o trace.txt -e trace=openat,open,creat,unlink ";
  const std::string runs[] = {" --all --jobs 1 lib", " lib/B.mo", " lib/A.mo"};
  for (const std::string& run : runs) {
    SCOPED_TRACE(run);
    EXPECT_EQ(shell(trace + program() + run).status, run == " lib/A.mo" ? 0 : 1);
    const std::string record = readFile(path("trace.txt"));
    EXPECT_EQ(record.find("lib/B.mo.xml"), std::string::npos) << record;
    const bool madeA = record.find("lib/A.mo.xml.tmp-") != std::string::npos;
    EXPECT_EQ(madeA, run != " lib/B.mo") << record;
  }
  EXPECT_FALSE(exists(path("lib/B.mo.xml")));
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
  RunResult run = shell("strace -f -qq -o /dev/null -e trace=fsync,syncfs "
                        "-e inject=fsync,syncfs:signal=KILL:when=1 " +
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
// whose folder's flush failed is in place but not reported as translated. Once a flush
// of the whole file system has failed, each file and folder is flushed on its own, which
// tells whose write failed. ("lib": each worker begins with a file in lib, so the flushes
// of the file system go through lib, and fail.)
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
                          "-e trace=fsync,syncfs -e inject=fsync,syncfs:error=EIO " + program() +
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

// A flush of the whole file system that fails (strace makes it fail; no other does)
// does not cost a document: each file and then each folder is flushed on its own, and the
// file system is not flushed as a whole again in that worker.
TEST_F(LibraryDurability, AFailedFlushOfTheFileSystemIsFollowedByAFlushOfEachFileAndFolder) {
  for (const char* name : {"lib/A.mo", "lib/B.mo", "lib/sub/C.mo"}) writeFile(path(name), kValid);
  RunResult run = shell("strace -f -qq -y -o trace.txt -e trace=fsync,syncfs "
                        "-e inject=syncfs:error=EIO " + program() + " --all --jobs 1 lib");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.substr(0, run.out.find(", ", run.out.find(" failed"))),
            "3 files translated, 0 failed");
  const std::string record = readFile(path("trace.txt"));
  std::istringstream lines(record);
  int wholeFlushes = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("syncfs(") == std::string::npos) continue;
    ++wholeFlushes;
    EXPECT_NE(line.find("= -1 EIO"), std::string::npos) << line;
  }
  EXPECT_EQ(wholeFlushes, 1) << record;
  std::map<std::string, int> flushes;  // the paths flushed, temporary files as "tmp"
  for (const Call& c : readCalls(record)) {
    const bool temporary = c.path.find(".tmp-") != std::string::npos;
    ++flushes[c.name + " " + (temporary ? "tmp" : c.path.substr(c.path.rfind('/') + 1))];
  }
  const std::map<std::string, int> expected = {{"fsync tmp", 3}, {"fsync lib", 1}, {"fsync sub", 1}};
  EXPECT_EQ(flushes, expected);
  for (const char* name : {"lib/A.mo.xml", "lib/B.mo.xml", "lib/sub/C.mo.xml"}) {
    EXPECT_EQ(readFile(path(name)).rfind("<?xml", 0), 0u) << name;
  }
}

}  // namespace
}  // namespace quillon::test
