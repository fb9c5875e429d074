// Test helpers for running the built program in a temporary folder.
#include "run_support.hpp"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace quillon::test {

std::string readFile(const std::string& path) {
  // Binary mode keeps every byte as it is in the file. A file that cannot be opened reads as an
  // empty string.
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

void writeFile(const std::string& path, const std::string& content) {
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before the function returns. Earlier content is replaced.
  std::ofstream(path, std::ios::binary) << content;
}

bool exists(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0;
}

void ProgramRun::SetUp() {
  char name[] = "/tmp/quillon-run-XXXXXX";
  // mkdtemp writes the chosen name over the X's, hence the local array. On failure the assertion
  // leaves SetUp with `folder_` still empty, which TearDown checks before it removes anything.
  ASSERT_NE(mkdtemp(name), nullptr);
  folder_ = name;
}

void ProgramRun::TearDown() {
  if (!folder_.empty()) std::system(("rm -rf '" + folder_ + "'").c_str());
}

std::string ProgramRun::program() { return std::string("'") + QUILLON_BINARY + "'"; }

RunResult ProgramRun::quillon(const std::string& arguments, const std::string& input) {
  return shell(program() + " " + arguments, input);
}

RunResult ProgramRun::shell(const std::string& command, const std::string& input) {
  // The streams go next to the folder, not into it, so that they never count as output.
  std::string out = folder_ + ".stdout";
  std::string err = folder_ + ".stderr";
  // The braces make the redirections cover every command in a list such as "a; b", and && keeps
  // the command from running elsewhere when cd fails.
  std::string full = "cd '" + folder_ + "' && { " + command + " ; } " + input + " >'" + out +
                     "' 2>'" + err + "'";
  RunResult run;
  int raw = std::system(full.c_str());
  // This is the shell's status: when SIGTERM ends a program the shell waits for, the shell itself
  // can still exit normally, with 143 (128 + 15).
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = readFile(out);
  run.err = readFile(err);
  std::remove(out.c_str());
  std::remove(err.c_str());
  return run;
}

std::vector<std::string> ProgramRun::strayFiles(std::initializer_list<std::string> expected) const {
  std::vector<std::string> stray;
  DIR* folder = opendir(folder_.c_str());
  if (!folder) return stray;
  while (dirent* entry = readdir(folder)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    // Only extra names count; an expected name that is absent goes unreported.
    if (std::find(expected.begin(), expected.end(), name) == expected.end()) stray.push_back(name);
  }
  closedir(folder);
  return stray;
}

}  // namespace quillon::test
