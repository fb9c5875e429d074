// The library run's console: the progress line, the failures, the summary, the report.
#include "library_command.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "check_command.hpp"
#include "digest.hpp"
#include "index_document.hpp"
#include "library_run.hpp"
#include "output.hpp"

namespace quillon {

namespace {

// Runs a whole library translation from sources to exit status. runAll collects the sources and
// refuses a clash or a report that would land on a source before any work starts, then hands the
// list to runLibrary with drawProgress as its callback. The result comes back as one entry per
// source, from which the failures, the summary and the report are made. Progress and problems go
// to standard error and the summary to standard output, so the two can be redirected apart. The
// three codes here are what runAll returns.
constexpr int kCompleted = 0;
constexpr int kFailed = 1;
constexpr int kCannotRead = 2;

// "12 s", "3 min 5 s": the time left at the rate so far.
std::string timeLeft(const library::Progress& progress) {
  // Nothing done means no rate yet, and the division below would be by zero.
  if (progress.done == 0) return "?";
  // Expects done to be no larger than total. With 20 of 150 files done in 10 s, half a second each
  // for the 130 left gives 65, shown as "1 min 5 s".
  double left = progress.seconds / progress.done * (progress.total - progress.done);
  long seconds = static_cast<long>(left + 0.5);
  if (seconds < 60) return std::to_string(seconds) + " s";
  return std::to_string(seconds / 60) + " min " + std::to_string(seconds % 60) + " s";
}

// Redraws the one progress line on standard error.
void drawProgress(const library::Progress& progress) {
  double rate = progress.seconds > 0 ? progress.done / progress.seconds : 0;
  char line[160];
  // "\r" goes back to the start of the line and "\033[K" erases from the end of the new text, so a
  // shorter line leaves no remains of a longer one. There is no line break, so the next call draws
  // over this one.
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

// The failure of the source at `path` as the console and the report show it: with
// --check in the compiler form.
std::string failureLine(const Options& options, const std::string& path,
                        const library::FileResult& file) {
  return options.check ? compilerForm(path, file.message) : file.message;
}

std::string reportText(const Options& options, const std::vector<library::Source>& sources,
                       const library::RunResult& run) {
  const char* success = options.check ? "passed" : "translated";
  std::string report = "path\tstatus\telements\tmessage\n";
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const library::FileResult& file = run.files[i];
    const std::string message = file.translated ? "" : failureLine(options, sources[i].path, file);
    report += field(sources[i].path) + '\t' + (file.translated ? success : "failed") + '\t' +
              std::to_string(file.elements) + '\t' + field(message) + '\n';
  }
  return report;
}

// "N files translated, M failed, E elements written, S s"; with --check
// "N files passed, M failed, S s", since nothing is written.
std::string summaryText(const Options& options, const library::RunResult& run) {
  std::ostringstream summary;
  summary.setf(std::ios::fixed);
  summary.precision(1);
  if (options.check) {
    summary << run.translated << " files passed, " << run.failed << " failed, ";
  } else {
    summary << run.translated << " files translated, " << run.failed << " failed, "
            << run.elements << " elements written, ";
  }
  summary << run.seconds << " s\n";
  return summary.str();
}

// Writes `text` to `outputName` ("-" for standard output); false, with the message on
// standard error, when that fails.
bool writeOutput(const std::string& outputName, const std::string& text) {
  try {
    OutputFile output(outputName);
    output.commit(text);
    return true;
  } catch (const std::exception& e) {
    std::cerr << e.what() << std::endl;
    return false;
  }
}

// The report and the index go to a file, also one named "-".
std::string reportFile(const std::string& report) { return report == "-" ? "./-" : report; }

// A report or index that would replace one of the sources; empty when there is none.
std::string reportProblem(const std::string& report, const std::vector<library::Source>& sources) {
  // Expects the name as reportFile gives it, since that is the name written later. The first
  // source that matches decides the message.
  for (const library::Source& source : sources) {
    if (writesOnto(report, source.path)) {
      return outputFailure(report, "it is the source file " + source.path);
    }
  }
  return "";
}

// Resolves the names of every translated file's classes and writes the index; false,
// with the message on standard error, when that fails.
bool writeIndexFile(const std::string& indexName, Language language,
                    const std::vector<library::Source>& sources, const library::RunResult& run) {
  try {
    std::vector<index::FileDigest> digests;
    std::vector<std::string> failed;
    for (std::size_t i = 0; i < sources.size(); ++i) {
      const library::FileResult& file = run.files[i];
      if (file.translated) {
        digests.push_back(index::deserialize(file.digest));
      } else {
        failed.push_back(sources[i].path);
      }
    }
    index::writeIndex(index::resolveRun(digests, failed), language, indexName);
    return true;
  } catch (const std::exception& e) {
    std::cerr << e.what() << std::endl;
    return false;
  }
}

// The sources that the operands name, or that the list of --files-from names.
std::vector<library::Source> sourcesOf(const Options& options) {
  if (options.filesFrom.empty()) return library::findSources(options.operands, options.outputDir);
  const char end = options.null ? '\0' : '\n';
  if (options.filesFrom == "-") {
    return library::listedSources(library::readNames(std::cin, end), options.outputDir);
  }
  std::ifstream list(options.filesFrom, std::ios::binary);
  if (!list.is_open()) {
    throw library::UnreadablePath("Could not open: " + options.filesFrom + ": " + std::strerror(errno));
  }
  std::vector<std::string> names = library::readNames(list, end);
  if (list.bad()) throw library::UnreadablePath("Cannot read file " + options.filesFrom);
  return library::listedSources(names, options.outputDir);
}

}  // namespace

int runAll(const Options& options, const std::string& dtdSystemId) {
  std::vector<library::Source> sources;
  try {
    sources = sourcesOf(options);
  } catch (const library::UnreadablePath& e) {
    // It names its path itself; with --check, as a compiler reports a fatal error.
    std::cerr << (options.check ? "quillon: error: " : "") << e.what() << std::endl;
    return kCannotRead;
  } catch (const library::ClashingOutputs& e) {
    std::cerr << e.what() << std::endl;
    return kFailed;
  }
  const std::string report = options.report.empty() ? "" : reportFile(options.report);
  const std::string indexName = options.index.empty() ? "" : reportFile(options.index);
  for (const std::string& output : {report, indexName}) {
    std::string problem = output.empty() ? "" : reportProblem(output, sources);
    if (!problem.empty()) {
      std::cerr << problem << std::endl;
      return kFailed;
    }
  }
  library::RunSettings settings;
  settings.jobs = options.jobs ? options.jobs : library::availableProcessors();
  settings.timeLimit = options.timeLimit.value_or(kDefaultTimeLimit);
  settings.dtdSystemId = dtdSystemId;
  settings.language = options.language;
  settings.check = options.check;
  if (!indexName.empty()) {
    settings.reader = [] { return std::make_unique<index::DigestReader>(); };
  }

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

  // One write for all of them: standard error writes each piece at once.
  std::string failures;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const library::FileResult& file = run.files[i];
    if (!file.translated) failures += failureLine(options, sources[i].path, file) + "\n";
  }
  std::cerr << failures;
  bool written = writeOutput("-", summaryText(options, run));
  if (!report.empty()) written = writeOutput(report, reportText(options, sources, run)) && written;
  if (!indexName.empty()) written = writeIndexFile(indexName, options.language, sources, run) && written;
  return run.failed == 0 && written ? kCompleted : kFailed;
}

}  // namespace quillon
