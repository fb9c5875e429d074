// A library run (quillon --all) where one file goes wrong beyond a syntax error: its worker
// crashes, it runs out of memory, over the time limit or over a file-size limit, or not
// every worker process can be started. That file fails with a line of its own and the run
// goes on to its summary, its report and status 1, leaving no temporary file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <regex>
#include <string>

#include "run_support.hpp"

namespace quillon::test {
namespace {

const char* const kValid = "model A\n  Real x;\nequation\n  x = 1;\nend A;\n";
const char* const kBad = "model B\n  Real x\nend B;\n";
const char* const kBadFailure = "lib/B.mo:3:1: unexpected token: end\n";

// Under the sanitizer: a SIGSEGV ends the worker as it would without it (instead of a
// report and exit status 1), and the leak check at exit, which needs a process of its own,
// is off where processes are limited.
const char* const kSignalsAsWithoutSanitizer = "ASAN_OPTIONS=handle_segv=0 ";
const char* const kNoLeakCheck = "ASAN_OPTIONS=detect_leaks=0 ";

// A class of `count` elements in one array: about 200 bytes of memory per element.
std::string manyElements(int count) {
  std::string text = "model M Real x[" + std::to_string(count) + "] = {0";
  for (int i = 1; i < count; ++i) text += ", 0";
  return text + "}; end M;\n";
}

class LibraryFaults : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    mkdir(path("lib").c_str(), 0777);
    writeFile(path("lib/A.mo"), kValid);
    writeFile(path("lib/B.mo"), kBad);
  }

  // The run went on past the file that went wrong: lib/A.mo has the document a single
  // run writes, lib/B.mo failed as usual, and no temporary file is left.
  void expectTheRunWentOn(const RunResult& run, const std::string& firstFailure) {
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, firstFailure + kBadFailure);
    EXPECT_TRUE(std::regex_match(
        run.out, std::regex("1 files translated, 2 failed, [0-9]+ elements written, [0-9.]+ s\n")))
        << run.out;
    std::string document = readFile(path("lib/A.mo.xml"));
    std::remove(path("lib/A.mo.xml").c_str());
    ASSERT_EQ(quillon("lib/A.mo").status, 0);
    EXPECT_EQ(readFile(path("lib/A.mo.xml")), document);
    EXPECT_EQ(shell("find . -name '*.tmp-*'").out, "");
  }
};

// The worker reads a.mo, a pipe, and is killed while it waits for the pipe's data.
TEST_F(LibraryFaults, ACrashCostsItsFileAlone) {
  struct Case {
    const char* signal;
    int number;
  };
  for (const Case& c : {Case{"SEGV", 11}, Case{"KILL", 9}}) {
    SCOPED_TRACE(c.signal);
    RunResult run = shell(
        std::string("rm -f a.mo report.tsv; mkfifo a.mo; ulimit -c 0; ") +
        kSignalsAsWithoutSanitizer + program() +
        " --all --jobs 1 --time-limit=60 --report report.tsv a.mo lib & run=$!; "
        "timeout 20 sh -c 'exec 3>a.mo && kill -" + c.signal + " $(pgrep -P $0)' $run; "
        "wait $run");
    const std::string failure = "a.mo: crashed (signal " + std::to_string(c.number) + ")";
    expectTheRunWentOn(run, failure + "\n");
    EXPECT_NE(readFile(path("report.tsv")).find("\na.mo\tfailed\t0\t" + failure + "\n"),
              std::string::npos)
        << readFile(path("report.tsv"));
  }
}

// Killed while it writes the document: the run removes the worker's temporary file.
TEST_F(LibraryFaults, AWorkerKilledWhileWritingLeavesNoTemporaryFile) {
  std::string big = "model Big\n";
  for (int i = 0; i < 400000; ++i) big += "  Real x" + std::to_string(i) + ";\n";
  writeFile(path("big.mo"), big + "end Big;\n");
  RunResult run = shell(
      program() + " --all --jobs 1 big.mo lib & run=$!; "
      "for i in $(seq 2000); do [ -n \"$(find . -name 'big.mo.xml.tmp-*')\" ] && break; "
      "sleep 0.01; done; kill -KILL $(pgrep -P $run); wait $run");
  expectTheRunWentOn(run, "big.mo: crashed (signal 9)\n");
  EXPECT_FALSE(exists(path("big.mo.xml")));
}

// A pipe that no one writes: opening it never returns.
TEST_F(LibraryFaults, AFileThatNeverEndsFailsAtTheTimeLimit) {
  RunResult run = shell("mkfifo a.mo; timeout 60 " + program() + " --all --time-limit=1 a.mo lib");
  expectTheRunWentOn(run, "a.mo: exceeded the time limit of 1 s\n");
}

TEST_F(LibraryFaults, RunningOutOfMemoryCostsItsFileAlone) {
  if (kSanitized) GTEST_SKIP() << "an address-space limit does not apply under the sanitizer";
  // A million elements need about 200 MB; 100 MB of address space is short.
  writeFile(path("big.mo"), manyElements(1000000));
  RunResult run = shell("ulimit -v 100000; " + program() + " --all --jobs 1 big.mo lib");
  expectTheRunWentOn(run, "big.mo: out of memory\n");
}

// With a limit of 20 KB, writing the document of 100,000 elements fails with EFBIG
// instead of the signal ending the run.
TEST_F(LibraryFaults, AFileSizeLimitCostsItsFileAlone) {
  writeFile(path("big.mo"), manyElements(100000));
  RunResult run = shell("ulimit -f 20; " + program() + " --all --jobs 2 big.mo lib");
  expectTheRunWentOn(run, "big.mo: Cannot write output file big.mo.xml: File too large\n");
  EXPECT_FALSE(exists(path("big.mo.xml")));
}

// Limits on the number of processes bind a user other than root only: the case runs as a
// user of its own that no other process is likely to have.
TEST_F(LibraryFaults, JobsThatCannotAllStartNeverAbortTheRun) {
  const std::string limitedUser = std::to_string(40000 + getpid() % 20000);
  const std::string asLimitedUser =
      "setpriv --reuid=" + limitedUser + " --regid=" + limitedUser + " --clear-groups ";
  const bool canLimitProcesses =
      geteuid() == 0 && shell(asLimitedUser + "test -x " + program()).status == 0;
  writeFile(path("lib/C.mo"), kValid);
  shell("chmod -R a+rwX .");
  struct Case {
    const char* name;
    std::string command;
    bool needsProcessLimit;
    const char* errShape;
  };
  const Case cases[] = {
      {"64 workers under a 4 GB address-space limit",
       "ulimit -v 4000000; " + program() + " --all --jobs 64 lib", false, kBadFailure},
      {"room for two workers of three",
       kNoLeakCheck + asLimitedUser + "bash -c 'ulimit -u 3; exec " + program() +
           " --all --jobs 40 lib'",
       true,
       "quillon: ran 2 of 3 worker processes; no more could be started: Resource temporarily "
       "unavailable\nlib/B.mo:3:1: unexpected token: end\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (kSanitized && !c.needsProcessLimit) continue;  // the address-space limit
    if (c.needsProcessLimit && !canLimitProcesses) {
      std::cout << "skipped: " << c.name << " (needs root and setpriv)\n";
      continue;
    }
    RunResult run = shell(c.command);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.errShape);
    EXPECT_TRUE(std::regex_match(
        run.out, std::regex("2 files translated, 1 failed, [0-9]+ elements written, [0-9.]+ s\n")))
        << run.out;
    EXPECT_TRUE(exists(path("lib/C.mo.xml")));
    shell("rm -f lib/*.xml");
  }
  if (!canLimitProcesses) return;
  RunResult none = shell(kNoLeakCheck + asLimitedUser + "bash -c 'ulimit -u 1; exec " +
                         program() + " --all lib'");
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err, "quillon: cannot start a worker process: Resource temporarily unavailable\n");
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(shell("find . -name '*.xml*'").out, "");
}

}  // namespace
}  // namespace quillon::test
