// The library run: many sources translated in worker processes, each exactly as a single
// run translates it, and a file that crashes or hangs its worker costs that file alone.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "document_reader.hpp"
#include "language.hpp"
#include "sources.hpp"

namespace quillon::library {

struct RunSettings {
  unsigned jobs = 1;       ///< worker processes
  unsigned timeLimit = 0;  ///< seconds that one file may take; 0 for no limit
  std::string dtdSystemId;
  Language language = Language::Subset;
  bool check = false;      ///< translate in full but write no document
  /// When set, makes a reader for each file, in its worker, that sees the file's document
  /// as it is made; the reader's digest travels back with the file's result.
  std::function<std::unique_ptr<DocumentReader>()> reader;
};

/// How one source ended: translated with its element count, or failed with the
/// message in the form FILE:LINE:COLUMN: text (FILE: text when no position applies, as
/// in "FILE: crashed (signal 11)", "FILE: out of memory").
struct FileResult {
  bool translated = false;
  std::size_t elements = 0;
  std::string message;
  std::string digest;  ///< the reader's digest of a translated file's document
};

/// Where a run stands, for a progress line.
struct Progress {
  std::size_t done = 0;
  std::size_t total = 0;
  std::size_t failed = 0;
  double seconds = 0;
};

struct RunResult {
  std::vector<FileResult> files;  ///< one per source, in the order of the sources
  std::size_t translated = 0;
  std::size_t failed = 0;
  std::size_t elements = 0;
  double seconds = 0;
  unsigned workers = 0;       ///< worker processes started at the outset
  std::string fewerWorkers;   ///< why fewer than asked for started; empty when all did
};

/// No worker process could be started; what() says why. Nothing was translated.
class CannotStartWorkers : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Translates every source in `settings.jobs` worker processes forked from this one, each
/// one source at a time, so that at most that many documents are held at once. A worker
/// that dies (a signal) or runs over the time limit costs the file it was translating,
/// and another takes its place. When fewer workers than asked for can be started, the run
/// goes on with those it has; when none can, it throws CannotStartWorkers. `onProgress`,
/// when given, is called about ten times a second and once at the end. Call it only while
/// this process has no other thread.
RunResult runLibrary(const std::vector<Source>& sources, const RunSettings& settings,
                     const std::function<void(const Progress&)>& onProgress = {});

/// The number of processors this process may run on.
unsigned availableProcessors();

}  // namespace quillon::library
