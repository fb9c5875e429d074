// Starting quillon-to-modelica in place of this process.
#include "printer_program.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <vector>

namespace quillon {

namespace {

constexpr const char* kProgram = "quillon-to-modelica";

// The folder of the running program, with its final slash; empty when unknown.
std::string programFolder() {
  std::vector<char> path(4096);
  ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length <= 0) return "";
  std::string folder(path.data(), static_cast<std::size_t>(length));
  return folder.substr(0, folder.rfind('/') + 1);
}

// Beside the program in the build tree, in libexec once installed.
std::string printerPath() {
  const std::string folder = programFolder();
  for (const std::string& candidate :
       {folder + kProgram, folder + "../libexec/quillon/" + kProgram}) {
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return folder + kProgram;
}

}  // namespace

int runPrinterProgram(const std::string& documentPath, const std::string& outputPath,
                      const std::string& sourcePath) {
  const std::string path = printerPath();
  // DOCUMENT [OUTPUT [SOURCE]], an empty OUTPUT for standard output.
  std::vector<const char*> arguments{kProgram, documentPath.c_str()};
  if (!outputPath.empty() || !sourcePath.empty()) arguments.push_back(outputPath.c_str());
  if (!sourcePath.empty()) arguments.push_back(sourcePath.c_str());
  arguments.push_back(nullptr);
  std::cout.flush();
  execv(path.c_str(), const_cast<char* const*>(arguments.data()));
  std::cerr << "quillon: cannot run " << path << ": " << std::strerror(errno) << std::endl;
  return 1;
}

}  // namespace quillon
