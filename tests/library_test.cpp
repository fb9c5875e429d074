// The library run (quillon --all) and the outputs of a single run (-o FILE, -o -): every
// document is the one a single run writes, byte for byte; the failures, the summary, the
// report and the exit status; nothing waits on standard input; an interrupted run leaves
// no temporary file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

#include "run_support.hpp"

namespace quillon::test {
namespace {

const char* const kValid = "model M \"m\"\n  Real x;\nequation\n  x = 1;\nend M;\n";
const char* const kOther = "package P\n  constant Real k = 2;\nend P;\n";
const char* const kBad = "model Bad\n  Real x\nend Bad;\n";
const char* const kModern = "model N\n  Real u if b;\nend N;\n";

class LibraryRun : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    for (const char* folder : {"lib", "lib/sub", "lib/sub/deeper", "lib/other", "lib/.hidden",
                               "elsewhere"}) {
      mkdir(path(folder).c_str(), 0777);
    }
    writeFile(path("lib/A.mo"), kValid);
    writeFile(path("lib/sub/B.mo"), kOther);
    writeFile(path("lib/other/B.mo"), kValid);
    writeFile(path("lib/sub/deeper/Bad.mo"), kBad);
    writeFile(path("lib/Größe.mo"), kOther);
    writeFile(path("lib/notes.txt"), "not Modelica");
    writeFile(path("lib/.hidden/H.mo"), kValid);
    writeFile(path("elsewhere/E.mo"), kValid);
    symlink("../elsewhere", path("lib/link").c_str());
  }

  const std::vector<std::string> translated = {"lib/A.mo", "lib/other/B.mo", "lib/sub/B.mo",
                                               "lib/Größe.mo"};
};

TEST_F(LibraryRun, WritesWhatSingleRunsWriteAndReportsTheFailures) {
  // Standard input stays open and empty for the whole run: a wait on it would hang until
  // the timeout.
  RunResult run = shell("mkfifo input; sleep 60 >input & writer=$!; timeout 20 " + program() +
                        " --all --report report.tsv lib <input; status=$?; kill $writer; "
                        "exit $status", "");
  ASSERT_EQ(run.status, 1) << run.err;
  EXPECT_TRUE(std::regex_match(
      run.out, std::regex("4 files translated, 1 failed, [0-9]+ elements written, [0-9.]+ s\n")))
      << run.out;
  std::vector<std::string> documents;
  for (const std::string& source : translated) documents.push_back(readFile(path(source + ".xml")));
  EXPECT_FALSE(exists(path("lib/sub/deeper/Bad.mo.xml")));
  EXPECT_FALSE(exists(path("lib/.hidden/H.mo.xml")));
  EXPECT_FALSE(exists(path("elsewhere/E.mo.xml")));

  // The same sources one at a time.
  RunResult single = quillon("lib/sub/deeper/Bad.mo");
  EXPECT_EQ(single.status, 1);
  const std::string prefix = "Parser/Lexer/Walker Exception: ";
  std::string failure = single.err.substr(prefix.size(), single.err.find('\n') - prefix.size());
  EXPECT_EQ(run.err, failure + "\n");
  for (std::size_t i = 0; i < translated.size(); ++i) {
    SCOPED_TRACE(translated[i]);
    std::remove(path(translated[i] + ".xml").c_str());
    ASSERT_EQ(quillon(translated[i]).status, 0);
    EXPECT_EQ(readFile(path(translated[i] + ".xml")), documents[i]);
  }

  std::string report = readFile(path("report.tsv"));
  EXPECT_EQ(report.substr(0, report.find('\n')), "path\tstatus\telements\tmessage");
  EXPECT_NE(report.find("lib/sub/deeper/Bad.mo\tfailed\t0\t" + failure + "\n"), std::string::npos)
      << report;
  EXPECT_TRUE(std::regex_search(report, std::regex("\nlib/Größe.mo\ttranslated\t[1-9][0-9]*\t\n")))
      << report;
  RunResult listing = shell("find . -name '*.tmp-*'");
  EXPECT_EQ(listing.out, "");
}

TEST_F(LibraryRun, OutputFolderMirrorsTheTreeInEveryNumberOfThreads) {
  ASSERT_EQ(quillon("--all --quiet lib").status, 1);
  for (const char* jobs : {"1", "3"}) {
    SCOPED_TRACE(jobs);
    std::string out = std::string("out") + jobs;
    RunResult run = quillon(std::string("--all --jobs ") + jobs + " --output-dir " + out + " lib");
    EXPECT_EQ(run.status, 1) << run.err;
    for (const std::string& source : translated) {
      std::string below = source.substr(4);  // without "lib/"
      EXPECT_EQ(readFile(path(out + "/" + below + ".xml")), readFile(path(source + ".xml")))
          << below;
    }
    EXPECT_FALSE(exists(path(out + "/sub/deeper/Bad.mo.xml")));
  }
}

// The folders of the outputs are made as they are needed, several levels at once; one
// that cannot be made fails the files that go into it, by its name, and no other.
TEST_F(LibraryRun, AnOutputFolderThatCannotBeMadeFailsItsFilesAlone) {
  writeFile(path("lib/sub/deeper/Good.mo"), kValid);
  RunResult made = quillon("--all --jobs 2 --output-dir new/er lib");
  EXPECT_EQ(made.status, 1) << made.err;
  EXPECT_NE(readFile(path("new/er/sub/deeper/Good.mo.xml")).find("</modelica>"),
            std::string::npos);
  mkdir(path("out").c_str(), 0777);
  writeFile(path("out/sub"), "a file where a folder would go");
  RunResult blocked = quillon("--all --jobs 2 --output-dir out lib");
  EXPECT_EQ(blocked.status, 1);
  EXPECT_NE(blocked.err.find("lib/sub/deeper/Good.mo: Cannot create folder out/sub/deeper: "
                             "Not a directory\n"),
            std::string::npos)
      << blocked.err;
  EXPECT_EQ(readFile(path("out/A.mo.xml")), readFile(path("new/er/A.mo.xml")));
  EXPECT_EQ(readFile(path("out/other/B.mo.xml")), readFile(path("new/er/other/B.mo.xml")));
}

TEST_F(LibraryRun, ReadsFilesAndFoldersInTheModeToo) {
  writeFile(path("lib/N.mo"), kModern);
  RunResult byDefault = quillon("--all lib/N.mo lib/A.mo");
  EXPECT_EQ(byDefault.status, 1);
  RunResult modern = quillon("--all --modelica=3.6 --output-dir out lib/N.mo lib/A.mo");
  EXPECT_EQ(modern.status, 0) << modern.err;
  EXPECT_NE(readFile(path("out/N.mo.xml")).find("quillon-v3.dtd"), std::string::npos);
  EXPECT_TRUE(exists(path("out/A.mo.xml")));
}

TEST_F(LibraryRun, AnUnreadablePathStopsTheRun) {
  RunResult run = quillon("--all lib missing");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("missing"), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_FALSE(exists(path("lib/A.mo.xml")));
}

// The folders are listed several at once: every file of a wide and deep tree is found,
// once.
TEST_F(LibraryRun, EveryFolderOfALargeTreeIsListed) {
  std::string expected;
  for (int top = 0; top < 12; ++top) {
    std::string folder = "tree/t" + std::to_string(top);
    for (int depth = 0; depth < 15; ++depth) {
      folder += "/d" + std::to_string(depth);
      ASSERT_EQ(shell("mkdir -p " + folder).status, 0);
      writeFile(path(folder + "/M.mo"), kValid);
      expected += folder + "/M.mo\tpassed\n";
    }
  }
  RunResult run = quillon("--all --check --jobs 3 --report report.tsv tree");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.substr(0, run.out.find(',')), "180 files passed") << run.out;
  std::string listed = shell("cut -f1,2 report.tsv | tail -n +2 | sort").out;
  EXPECT_EQ(listed, shell("printf '" + expected + "' | sort").out);
}

// A folder that cannot be opened, deep in the tree, stops the run before anything is
// written.
TEST_F(LibraryRun, AFolderThatCannotBeOpenedStopsTheRun) {
  if (geteuid() == 0) GTEST_SKIP() << "run as root, which opens every folder";
  ASSERT_EQ(shell("mkdir -p tree/a/b/c tree/d && cp lib/A.mo tree/a/b/c/ && cp lib/A.mo tree/d/").status, 0);
  ASSERT_EQ(chmod(path("tree/a/b").c_str(), 0), 0);
  RunResult locked = quillon("--all --output-dir out tree");
  chmod(path("tree/a/b").c_str(), 0777);
  EXPECT_EQ(locked.status, 2);
  EXPECT_EQ(locked.err, "Could not open folder: tree/a/b: Permission denied\n");
  EXPECT_FALSE(exists(path("out")));
}

// A run stopped by Ctrl-C or a termination request leaves no temporary file and no
// half-written document; the documents already written stay whole.
TEST_F(LibraryRun, AnInterruptedRunLeavesNoTemporaryFile) {
  std::string big = "model Big\n";
  for (int i = 0; i < 400000; ++i) big += "  Real x" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
  big += "end Big;\n";
  mkdir(path("big").c_str(), 0777);
  for (int i = 0; i < 4; ++i) writeFile(path("big/B" + std::to_string(i) + ".mo"), big);
  for (const char* signal : {"INT", "TERM"}) {
    SCOPED_TRACE(signal);
    // A shell starts a background command with SIGINT ignored, which the program keeps.
    // The signal comes once a document is being written (up to 10 s on).
    RunResult run = shell("env --default-signal " + program() +
                          " --all --jobs 2 big & for i in $(seq 1000); do"
                          " ls big/*.tmp-* >/dev/null 2>&1 && break; sleep 0.01; done; kill -" +
                          signal + " $!; wait $!; echo $?");
    // Ended by the signal, so the run was stopped on its way.
    EXPECT_EQ(run.out, std::string(signal) == "INT" ? "130\n" : "143\n");
    RunResult left = shell("find . -name '*.tmp-*'");
    EXPECT_EQ(left.out, "");
    RunResult documents = shell("for f in big/*.xml; do [ -e \"$f\" ] && tail -c 12 \"$f\"; done");
    std::string whole = documents.out;
    for (std::size_t at = whole.find("</modelica>"); at != std::string::npos;
         at = whole.find("</modelica>", at)) {
      whole.erase(at, 12);
    }
    EXPECT_EQ(whole, "") << "every document written ends with </modelica>";
  }
}

TEST_F(LibraryRun, SingleRunWritesWhereOutputSays) {
  ASSERT_EQ(quillon("lib/A.mo").status, 0);
  std::string document = readFile(path("lib/A.mo.xml"));
  std::remove(path("lib/A.mo.xml").c_str());

  RunResult named = quillon("-o named.xml lib/A.mo");
  EXPECT_EQ(named.status, 0) << named.err;
  EXPECT_EQ(readFile(path("named.xml")), document);
  EXPECT_FALSE(exists(path("lib/A.mo.xml")));

  RunResult piped = quillon("-o - lib/A.mo");
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(piped.out, document);
  EXPECT_TRUE(std::regex_match(piped.err, std::regex("\nThe tree just created contains: [0-9]+ "
                                                     "elements.\nSUCCESS! File:lib/A.mo\n")))
      << piped.err;
  EXPECT_FALSE(exists(path("lib/A.mo.xml")));

  RunResult failed = quillon("-o - lib/sub/deeper/Bad.mo");
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.out, "");
}

// Two sources for one document: an error naming both, before anything is written.
TEST_F(LibraryRun, TwoSourcesForOneDocumentAreAnErrorBeforeAnythingIsWritten) {
  for (const char* paths : {"lib/sub/B.mo lib/other/B.mo", "lib/sub lib/other"}) {
    SCOPED_TRACE(paths);
    RunResult run = quillon(std::string("--all --output-dir out ") + paths);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "Cannot write output file out/B.mo.xml: it is the output of both "
                       "lib/other/B.mo and lib/sub/B.mo\n");
    EXPECT_FALSE(exists(path("out")));
  }
}

TEST_F(LibraryRun, AFileNamedTwiceIsTranslatedOnce) {
  for (const char* options : {"", "--output-dir out "}) {
    SCOPED_TRACE(options);
    RunResult run = quillon(std::string("--all ") + options +
                            "lib/A.mo ./lib/A.mo lib/sub/../A.mo lib/A.mo");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::regex_match(run.out, std::regex("1 files translated, 0 failed, .*\n")))
        << run.out;
  }
}

// A document that would replace a source, also through a link, and a report that would:
// an error before anything is written.
TEST_F(LibraryRun, AnOutputThatIsASourceIsAnError) {
  writeFile(path("lib/A.mo.xml"), "a source too");
  const struct {
    const char* arguments;
    const char* err;
  } cases[] = {
      {"--all lib/A.mo lib/A.mo.xml",
       "Cannot write output file lib/A.mo.xml: it is the source file lib/A.mo.xml\n"},
      {"--all --report lib/sub/B.mo lib",
       "Cannot write output file lib/sub/B.mo: it is the source file lib/sub/B.mo\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    RunResult run = quillon(c.arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(readFile(path("lib/A.mo.xml")), "a source too");
    EXPECT_EQ(readFile(path("lib/sub/B.mo")), kOther);
  }
  std::remove(path("lib/A.mo.xml").c_str());
  ASSERT_EQ(symlink("../A.mo", path("lib/sub/B.mo.xml").c_str()), 0);
  RunResult linked = quillon("--all lib");
  EXPECT_EQ(linked.status, 1);
  EXPECT_EQ(linked.err,
            "Cannot write output file lib/sub/B.mo.xml: it is the source file lib/A.mo\n");
  EXPECT_EQ(readFile(path("lib/A.mo")), kValid);
  EXPECT_FALSE(exists(path("lib/other/B.mo.xml")));
}

// Documents of a library run go into pipes and through links as those of a single run.
TEST_F(LibraryRun, DocumentsGoIntoPipesAndThroughLinks) {
  ASSERT_EQ(quillon("-o A.xml lib/A.mo").status, 0);
  ASSERT_EQ(quillon("-o B.xml lib/sub/B.mo").status, 0);
  ASSERT_EQ(mkfifo(path("lib/A.mo.xml").c_str(), 0644), 0);
  ASSERT_EQ(symlink("../../elsewhere/B.xml", path("lib/sub/B.mo.xml").c_str()), 0);
  RunResult run = shell("timeout 10 cat lib/A.mo.xml >got & reader=$!; timeout 10 " + program() +
                        " --all lib/A.mo lib/sub/B.mo; status=$?; wait $reader; exit $status");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(readFile(path("got")), readFile(path("A.xml")));
  EXPECT_EQ(readFile(path("elsewhere/B.xml")), readFile(path("B.xml")));
  RunResult kinds = shell("test -p lib/A.mo.xml && test -L lib/sub/B.mo.xml");
  EXPECT_EQ(kinds.status, 0) << "the pipe and the link stay";
}

// A "*.mo" name that cannot be read (a dangling link, a loop of links) is a failure of
// its own, not left out.
TEST_F(LibraryRun, UnreadableFilesAreFailuresOfTheirOwn) {
  ASSERT_EQ(symlink("nowhere.mo", path("lib/dangling.mo").c_str()), 0);
  ASSERT_EQ(symlink("loop.mo", path("lib/loop.mo").c_str()), 0);
  RunResult run = quillon("--all --report report.tsv lib");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(std::regex_match(run.out, std::regex("4 files translated, 3 failed, .*\n")))
      << run.out;
  EXPECT_TRUE(std::regex_search(run.err, std::regex("(^|\n)lib/dangling.mo: [^\n]+\n"))) << run.err;
  EXPECT_TRUE(std::regex_search(run.err, std::regex("(^|\n)lib/loop.mo: [^\n]+\n"))) << run.err;
  std::string report = readFile(path("report.tsv"));
  EXPECT_NE(report.find("\nlib/dangling.mo\tfailed\t0\tlib/dangling.mo: "), std::string::npos)
      << report;
  EXPECT_NE(report.find("\nlib/loop.mo\tfailed\t0\tlib/loop.mo: "), std::string::npos) << report;
}

// The report is written like a document: a failure to write it leaves the older one whole
// and is an error with a message, and so is a summary that cannot be written.
TEST_F(LibraryRun, AReportOrSummaryThatCannotBeWrittenIsAnError) {
  mkdir(path("many").c_str(), 0777);
  for (int i = 0; i < 40; ++i) {
    writeFile(path("many/a-source-with-a-long-name-" + std::to_string(i) + ".mo"), "");
  }
  const std::string older(4000, 'r');
  writeFile(path("report.tsv"), older);
  RunResult limited =
      shell("trap '' XFSZ; ulimit -f 1; " + program() + " --all --report report.tsv many");
  EXPECT_EQ(limited.status, 1);
  EXPECT_EQ(limited.err, "Cannot write output file report.tsv: File too large\n");
  EXPECT_EQ(readFile(path("report.tsv")), older);
  EXPECT_TRUE(strayFiles({"lib", "elsewhere", "many", "report.tsv"}).empty());

  const struct {
    const char* command;
    const char* err;
  } cases[] = {
      {"--all --report /dev/full many",
       "Cannot write output file /dev/full: No space left on device\n"},
      {"--all --report lib many", "Cannot write output file lib: Is a directory\n"},
      {"--all many >/dev/full", "Cannot write to standard output: No space left on device\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    RunResult run = shell(program() + " " + c.command);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.err);
  }
}

// --files-from: exactly the files listed (also in a hidden folder), each keeping its listed
// name below --output-dir, whatever "/" or "./" it starts with; a listed file that cannot
// be read fails alone, and a name that leads out of the folder stops the run.
TEST_F(LibraryRun, FilesFromTranslatesExactlyTheListedFiles) {
  const std::string absolute = path("lib/Größe.mo");
  writeFile(path("list"), "lib/A.mo\n./lib/sub/B.mo\n\nlib/.hidden/H.mo\n" + absolute + "\nnone.mo\n");
  RunResult run = quillon("--all --files-from list --output-dir out --report report.tsv");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "none.mo: could not open the file\n");
  EXPECT_EQ(run.out.substr(0, run.out.find(" elements")), "4 files translated, 1 failed, 32");
  EXPECT_EQ(shell("cd out && find . -type f | LC_ALL=C sort").out,
            "./lib/.hidden/H.mo.xml\n./lib/A.mo.xml\n./lib/sub/B.mo.xml\n." + absolute + ".xml\n");
  ASSERT_EQ(quillon("--all --quiet lib").status, 1);
  EXPECT_EQ(readFile(path("out/lib/A.mo.xml")), readFile(path("lib/A.mo.xml")));

  // NUL-ended names from standard input, next to their sources without --output-dir.
  RunResult null = shell("printf 'lib/sub/B.mo\\0lib/other/B.mo' | " + program() +
                         " --all --files-from - --null --report nul.tsv");
  EXPECT_EQ(null.status, 0) << null.err;
  EXPECT_EQ(shell("cut -f 1,2 nul.tsv").out,
            "path\tstatus\nlib/other/B.mo\ttranslated\nlib/sub/B.mo\ttranslated\n");

  writeFile(path("up"), "lib/A.mo\nlib/../elsewhere/E.mo\n");
  RunResult up = quillon("--all --files-from up --output-dir out2");
  EXPECT_EQ(up.status, 1);
  EXPECT_EQ(up.err, "Cannot write output file out2/lib/../elsewhere/E.mo.xml: the listed name "
                    "lib/../elsewhere/E.mo leads out of out2\n");
  EXPECT_FALSE(exists(path("out2")));
  RunResult missing = quillon("--all --files-from nothing");
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err, "Could not open: nothing: No such file or directory\n");
}

// A library split over the jobs of GNU parallel, on this machine alone (-S :), three
// files a job: the same documents and, merged, the same report as one run.
TEST_F(LibraryRun, ListsSplitOverGnuParallelGiveWhatOneRunGives) {
  if (shell("command -v parallel").status != 0) {
    GTEST_SKIP() << "GNU parallel is not installed (./setup.sh installs it)";
  }
  for (int i = 0; i < 7; ++i) writeFile(path("lib/sub/C" + std::to_string(i) + ".mo"), kValid);
  ASSERT_EQ(quillon("--all --output-dir one --report one.tsv lib").status, 1);
  RunResult split = shell(
      "find lib -name '.*' -prune -o -name '*.mo' -print | LC_ALL=C sort | "
      "parallel --will-cite -S : --pipe -N 3 " + program() +
      " --all --files-from - --output-dir many --report 'part-{#}.tsv'; echo $? failed; "
      "{ head -n 1 part-1.tsv; tail -q -n +2 part-*.tsv | LC_ALL=C sort; } >many.tsv");
  // parallel's status: the number of jobs that failed, here the one with Bad.mo.
  EXPECT_EQ(split.out.substr(split.out.rfind('\n', split.out.size() - 2) + 1), "1 failed\n");
  EXPECT_GE(shell("ls part-*.tsv | wc -l").out, "4");
  EXPECT_EQ(shell("diff -r one many/lib 2>&1; echo $?").out, "0\n");
  EXPECT_NE(readFile(path("one.tsv")), "");
  EXPECT_EQ(readFile(path("many.tsv")), readFile(path("one.tsv")));
}

}  // namespace
}  // namespace quillon::test
