// The library run's console: the progress line, the failures, the summary, the report.
#include "library_command.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "library_run.hpp"

namespace quillon {

namespace {

constexpr int kCompleted = 0;
constexpr int kFailed = 1;
constexpr int kCannotRead = 2;

// "12 s", "3 min 5 s": the time left at the rate so far.
std::string timeLeft(const library::Progress& progress) {
  if (progress.done == 0) return "?";
  double left = progress.seconds / progress.done * (progress.total - progress.done);
  long seconds = static_cast<long>(left + 0.5);
  if (seconds < 60) return std::to_string(seconds) + " s";
  return std::to_string(seconds / 60) + " min " + std::to_string(seconds % 60) + " s";
}

// Redraws the one progress line on standard error.
void drawProgress(const library::Progress& progress) {
  double rate = progress.seconds > 0 ? progress.done / progress.seconds : 0;
  char line[160];
  std::snprintf(line, sizeof line, "\r%zu/%zu files, %zu failed, %.0f files/s, %s left\033[K",
                progress.done, progress.total, progress.failed, rate,
                timeLeft(progress).c_str());
  std::cerr << line << std::flush;
}

// A message as one field of the report: no tabs or line breaks.
std::string field(std::string text) {
  for (char& c : text) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

bool writeReport(const std::string& path, const std::vector<library::Source>& sources,
                 const library::RunResult& run) {
  std::ofstream report(path, std::ios::binary);
  report << "path\tstatus\telements\tmessage\n";
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const library::FileResult& file = run.files[i];
    report << field(sources[i].path) << '\t' << (file.translated ? "translated" : "failed")
           << '\t' << file.elements << '\t' << field(file.message) << '\n';
  }
  report.close();
  return static_cast<bool>(report);
}

}  // namespace

int runAll(const Options& options, const std::string& dtdSystemId) {
  std::vector<library::Source> sources;
  try {
    sources = library::findSources(options.operands, options.outputDir);
  } catch (const library::UnreadablePath& e) {
    std::cerr << e.what() << std::endl;
    return kCannotRead;
  }
  library::RunSettings settings;
  settings.jobs = options.jobs ? options.jobs : library::availableProcessors();
  settings.timeLimit = options.timeLimit.value_or(kDefaultTimeLimit);
  settings.dtdSystemId = dtdSystemId;
  settings.language = options.language;

  const bool showProgress = !options.quiet && isatty(STDERR_FILENO);
  library::RunResult run;
  try {
    run = library::runLibrary(sources, settings,
                              showProgress ? drawProgress : std::function<void(const library::Progress&)>{});
  } catch (const library::CannotStartWorkers& e) {
    std::cerr << "quillon: " << e.what() << std::endl;
    return kFailed;
  }
  if (showProgress) std::cerr << "\r\033[K" << std::flush;
  if (!run.fewerWorkers.empty()) {
    std::cerr << "quillon: ran " << run.workers << " of "
              << std::min<std::size_t>(settings.jobs, sources.size())
              << " worker processes; no more could be started: " << run.fewerWorkers << "\n";
  }

  for (const library::FileResult& file : run.files) {
    if (!file.translated) std::cerr << file.message << "\n";
  }
  std::ostringstream summary;
  summary.setf(std::ios::fixed);
  summary.precision(1);
  summary << run.translated << " files translated, " << run.failed << " failed, "
          << run.elements << " elements written, " << run.seconds << " s";
  std::cout << summary.str() << std::endl;
  if (!options.report.empty() && !writeReport(options.report, sources, run)) {
    std::cerr << "Cannot write the report " << options.report << std::endl;
    return kFailed;
  }
  return run.failed == 0 ? kCompleted : kFailed;
}

}  // namespace quillon
