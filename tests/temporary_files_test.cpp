// The table of temporary files: it holds every file however many are written at once,
// and each process removes its own files, or those of a process that ended.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "output.hpp"
#include "run_support.hpp"

namespace quillon::test {
namespace {

class TemporaryFiles : public ProgramRun {};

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
