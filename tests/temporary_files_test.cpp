// The table of temporary files: it holds every file however many are written at once,
// and each process removes its own files, or those of a process that ended. A file is
// made with the permission bits of a new file, and the umask is left alone.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "output.hpp"
#include "run_support.hpp"

namespace quillon::test {

// Every call of umask() in this test program, which the definition below takes over from
// the C library.
std::atomic<int> umaskCalls{0};

}  // namespace quillon::test

extern "C" mode_t umask(mode_t mask) {
  ++quillon::test::umaskCalls;
  return static_cast<mode_t>(syscall(SYS_umask, mask));
}

namespace quillon::test {
namespace {

class TemporaryFiles : public ProgramRun {};

// The umask is the program's, for all its threads: changing it even for a moment would
// give a file that another thread makes meanwhile no mask at all.
TEST_F(TemporaryFiles, AFileGetsTheBitsOfANewFileAndLeavesTheUmaskAlone) {
  for (mode_t mask : {mode_t{022}, mode_t{027}, mode_t{0}}) {
    const mode_t before = umask(mask);
    umaskCalls = 0;
    TemporaryFile file(path("new.xml"));
    file.commit();
    EXPECT_EQ(umaskCalls, 0) << "umask " << mask;
    struct stat status {};
    ASSERT_EQ(stat(path("new.xml").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0666 & ~mask) << "umask " << mask;
    ASSERT_EQ(unlink(path("new.xml").c_str()), 0);
    umask(before);
  }
}

// Files made for one output at once each get a name of their own.
TEST_F(TemporaryFiles, FilesForOneOutputHaveNamesOfTheirOwn) {
  std::vector<std::unique_ptr<TemporaryFile>> files;
  for (int i = 0; i < 200; ++i) files.push_back(std::make_unique<TemporaryFile>(path("one.xml")));
  const std::vector<std::string> names = strayFiles({});
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 200u);
  for (const std::string& name : names) EXPECT_EQ(name.size(), std::string("one.xml.tmp-XXXXXX").size());
}

TEST_F(TemporaryFiles, ManyFilesAtOnceAreAllRemoved) {
  std::vector<std::unique_ptr<TemporaryFile>> files;
  for (int i = 0; i < 600; ++i) {
    files.push_back(std::make_unique<TemporaryFile>(path("out" + std::to_string(i) + ".xml")));
  }
  ASSERT_EQ(strayFiles({}).size(), 600u);
  removeTemporaryFiles();
  EXPECT_EQ(strayFiles({}), std::vector<std::string>{});
}

// A forked process writes a file and ends without removing it, as a crash would.
TEST_F(TemporaryFiles, AProcessRemovesItsOwnFilesOrThoseOfOneThatEnded) {
  reserveTemporaryFiles(4);
  std::unique_ptr<TemporaryFile> own = std::make_unique<TemporaryFile>(path("own.xml"));
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    new TemporaryFile(path("child.xml"));  // never released: the process just ends
    _exit(0);
  }
  ASSERT_EQ(waitpid(child, nullptr, 0), child);
  ASSERT_EQ(strayFiles({}).size(), 2u);

  removeTemporaryFilesOf(child);
  std::vector<std::string> left = strayFiles({});
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].rfind("own.xml.tmp-", 0), 0u) << left[0];

  // A file of another process that goes on is that process's to remove.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TemporaryFile file(path("child.xml"));
    ssize_t written = write(ready[1], "x", 1);
    pause();  // until killed
    _exit(written == 1 ? 0 : 1);
  }
  char byte;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  removeTemporaryFiles();
  left = strayFiles({});
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].rfind("child.xml.tmp-", 0), 0u) << left[0];
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  removeTemporaryFilesOf(child);
  EXPECT_EQ(strayFiles({}), std::vector<std::string>{});
  close(ready[0]);
  close(ready[1]);
}

}  // namespace
}  // namespace quillon::test
