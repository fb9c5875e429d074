// Signals from outside: every signal whose default ends the program, caught, removes the
// temporary files of a single run and of a library run (whose workers stop with it), then
// ends the program as the signal would have. A signal that was ignored when the program
// started stays ignored. A file-size limit is an error message, not a silent death.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "run_support.hpp"

namespace quillon::test {
namespace {

struct Signal {
  const char* name;
  int number;
};

const Signal kEndingSignals[] = {{"HUP", 1},   {"INT", 2},   {"QUIT", 3},  {"USR1", 10},
                                 {"USR2", 12}, {"PIPE", 13}, {"ALRM", 14}, {"TERM", 15}};

// Waits (at most 20 s) until a temporary file exists in the folder.
const char* const kAwaitTemporaryFile =
    "for i in $(seq 2000); do [ -n \"$(find . -name '*.tmp-*')\" ] && break; sleep 0.01; done; ";

class Signals : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    std::string big = "model Big\n";
    for (int i = 0; i < 400000; ++i) big += "  Real x" + std::to_string(i) + ";\n";
    big += "end Big;\n";
    for (const char* name : {"B0.mo", "B1.mo", "B2.mo"}) writeFile(path(name), big);
  }
};

// The program starts with every signal at its default (a shell starts a background
// command with SIGINT and SIGQUIT ignored), and gets the signal once it writes a document.
// The shell prints the exit status, then the workers that still exist.
TEST_F(Signals, EverySignalThatEndsTheProgramRemovesTheTemporaryFiles) {
  const std::string runs[] = {"B0.mo", "--all --jobs 2 B0.mo B1.mo B2.mo"};
  for (const std::string& arguments : runs) {
    for (const Signal& signal : kEndingSignals) {
      SCOPED_TRACE(arguments + ", SIG" + signal.name);
      RunResult run = shell(std::string("ulimit -c 0; env --default-signal ") + program() + " " +
                            arguments + " >/dev/null & run=$!; " + kAwaitTemporaryFile +
                            "workers=$(pgrep -P $run); kill -" + signal.name +
                            " $run; wait $run; echo $?; "
                            "for w in $workers; do kill -0 $w 2>/dev/null && echo $w; done");
      EXPECT_EQ(run.out, std::to_string(128 + signal.number) + "\n");
      EXPECT_EQ(strayFiles({"B0.mo", "B1.mo", "B2.mo"}), std::vector<std::string>{});
    }
  }
}

// The way back writes its text through a temporary file too, once the whole text is
// printed; the signal comes the moment that file exists (another try when it was missed).
TEST_F(Signals, ATerminatedWayBackRemovesItsTemporaryFile) {
  ASSERT_EQ(quillon("B0.mo").status, 0);
  RunResult run = shell("for try in 1 2 3 4 5; do rm -f back.mo; env --default-signal " +
                        program() + " --to-modelica -o back.mo B0.mo.xml & run=$!; "
                        "while kill -0 $run 2>/dev/null; do set -- *.tmp-*; "
                        "if [ -e \"$1\" ]; then kill -TERM $run; break; fi; done; "
                        "wait $run; status=$?; [ $status = 143 ] && break; done; echo $status");
  EXPECT_EQ(run.out, "143\n");
  EXPECT_EQ(strayFiles({"B0.mo", "B1.mo", "B2.mo", "B0.mo.xml", "back.mo"}),
            std::vector<std::string>{});
}

// As under nohup: the hangup does not end the run, which writes its document.
TEST_F(Signals, ASignalIgnoredAtTheStartStaysIgnored) {
  for (const std::string arguments : {"B0.mo", "--all B0.mo"}) {
    SCOPED_TRACE(arguments);
    RunResult run = shell("trap '' HUP; " + program() + " " + arguments + " >/dev/null & run=$!; " +
                          kAwaitTemporaryFile + "kill -HUP $run; wait $run; echo $?");
    EXPECT_EQ(run.out, "0\n");
    EXPECT_EQ(strayFiles({"B0.mo", "B1.mo", "B2.mo", "B0.mo.xml"}), std::vector<std::string>{});
    EXPECT_NE(readFile(path("B0.mo.xml")).find("</modelica>"), std::string::npos);
    std::remove(path("B0.mo.xml").c_str());
  }
}

// The caller did not ignore SIGXFSZ: the program does, so that writing past the limit
// fails with EFBIG and the run reports it.
TEST_F(Signals, AFileSizeLimitIsAnErrorMessage) {
  RunResult run = shell("ulimit -f 20; " + program() + " B0.mo");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "Exception: Cannot write output file B0.mo.xml: File too large\nERROR! File:B0.mo\n");
  EXPECT_EQ(strayFiles({"B0.mo", "B1.mo", "B2.mo"}), std::vector<std::string>{});
}

}  // namespace
}  // namespace quillon::test
