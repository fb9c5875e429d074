// The library run: many sources translated on threads of one process, each exactly as a
// single run translates it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "language.hpp"
#include "sources.hpp"

namespace quillon::library {

struct RunSettings {
  unsigned jobs = 1;
  std::string dtdSystemId;
  Language language = Language::Subset;
};

/// How one source ended: translated with its element count, or failed with the
/// message in the form FILE:LINE:COLUMN: text (FILE: text when no position applies).
struct FileResult {
  bool translated = false;
  std::size_t elements = 0;
  std::string message;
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
};

/// Translates every source on `settings.jobs` threads, each thread one source at a time,
/// so that at most that many documents are held at once. `onProgress`, when given, is
/// called from the calling thread about ten times a second and once at the end.
RunResult runLibrary(const std::vector<Source>& sources, const RunSettings& settings,
                     const std::function<void(const Progress&)>& onProgress = {});

/// The number of processors this process may run on.
unsigned availableProcessors();

}  // namespace quillon::library
