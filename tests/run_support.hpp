// Test helpers for running the built program as a user would: in a folder of its own,
// with standard input from /dev/null, collecting its exit status and both streams.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace quillon::test {

/// Whether the tests run under AddressSanitizer, which reserves far more address space
/// than a limit on it (ulimit -v) leaves.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

struct RunResult {
  int status = -1;  ///< the exit status, or -1 when a signal ended the run
  std::string out;
  std::string err;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& content);
bool exists(const std::string& path);

/// A fixture with a fresh temporary folder, removed after the test, in which the
/// program runs.
class ProgramRun : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// Runs the program with `arguments` (quoted for the shell as needed) in the folder.
  RunResult quillon(const std::string& arguments, const std::string& input = "</dev/null");
  /// Runs a shell command in the folder; `input` redirects its standard input.
  RunResult shell(const std::string& command, const std::string& input = "</dev/null");
  /// The program's path, quoted for the shell.
  static std::string program();

  /// The path of `name` inside the folder.
  std::string path(const std::string& name) const { return folder_ + "/" + name; }
  /// Names in the folder other than `expected`, such as left-over temporary files.
  std::vector<std::string> strayFiles(std::initializer_list<std::string> expected) const;

  std::string folder_;
};

}  // namespace quillon::test
