// Fuzz target: the whole pipeline, lexer to written document, on arbitrary bytes, in
// both languages. Every input must end in a translated document or in one of the reported failures;
// a crash, a sanitizer report or an unknown exception is a finding.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "pipeline.hpp"

namespace {

// The document goes to a file of this process in memory-backed storage when there is
// one, so that runs do not wear a disk.
std::string outputPath() {
  const char* folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  return std::string(folder) + "/quillon-fuzz-" + std::to_string(getpid()) + ".xml";
}

// Translates the input in `language`; answers whether a document was written.
bool translates(const std::string& source, quillon::Language language) {
  static const std::string output = outputPath();
  std::istringstream input(source);
  bool written = true;
  try {
    quillon::translate(input, "fuzz.mo", output, "quillon-v2.dtd", language);
  } catch (...) {
    written = false;
    std::string report = quillon::describeCurrentException();
    if (report == "Exception: unknown error") {
      std::fprintf(stderr, "unexpected exception type\n");
      std::abort();
    }
  }
  std::remove(output.c_str());
  return written;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::cout.setstate(std::ios::failbit);  // the element count of every run is noise here
  return 0;
}

// Each input runs in the default language and in Modelica 3.6, which reads everything
// the default reads: a file that only the default translates is a finding too.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string source(reinterpret_cast<const char*>(data), size);
  const bool bySubset = translates(source, quillon::Language::Subset);
  const bool byModelica36 = translates(source, quillon::Language::Modelica36);
  if (bySubset && !byModelica36) {
    std::fprintf(stderr, "the default translates this input, --modelica=3.6 does not\n");
    std::abort();
  }
  return 0;
}
