// Running the translation of many sources in a pool of worker processes: the run hands
// out file indices, collects the answers, replaces a worker that died or ran over the time
// limit, and reports progress. A file counts as translated only once its worker has put
// its document in place and on disk.
#include "library_run.hpp"

#include <poll.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <optional>
#include <ostream>

#include "hand_out.hpp"
#include "pipeline.hpp"
#include "temporary_files.hpp"
#include "workers.hpp"

namespace quillon::library {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kProgressInterval = std::chrono::milliseconds(100);

// The documents a worker commits at once, at most: enough that the flushes cost little
// beside the translations (on the corpus with 8 jobs, 1024 took 0.35 s where 256 took
// 0.44 s), few enough that the table of temporary files, which holds each waiting
// document of every worker, stays small with many workers.
constexpr std::size_t kMostBatchFiles = 1024;
constexpr std::size_t kFewestBatchFiles = 8;
constexpr std::size_t kWaitingDocuments = 16384;  // of all workers together

std::size_t batchFilesFor(std::size_t workers) {
  return std::clamp(kWaitingDocuments / workers, kFewestBatchFiles, kMostBatchFiles);
}

// Translates one source as a single run would, its console line discarded; with
// `settings.check` its document too. The settings' reader, if any, sees the document.
FileResult translateOne(const Source& source, const RunSettings& settings) {
  FileResult result;
  std::ifstream input(source.path, std::ios::binary);
  if (!input.is_open()) {
    result.message = cannotOpenFailure(source.path);
    return result;
  }
  std::ostream discarded(nullptr);
  try {
    std::unique_ptr<DocumentReader> reader = settings.reader ? settings.reader() : nullptr;
    if (settings.check) {
      result.elements = checkSyntax(input, source.path, settings.language, reader.get());
    } else {
      if (source.output != source.path + ".xml") createFoldersFor(source.output);
      result.elements = translate(input, source.path, source.output, settings.dtdSystemId,
                                  settings.language, discarded, reader.get());
    }
    if (reader) result.digest = reader->digest();
    result.translated = true;
  } catch (...) {
    result.message = describeCurrentFailure(source.path);
  }
  return result;
}

// Each worker holds one socket of the run's: room for them beside the usual files.
void allowOpenFilesFor(unsigned workers) {
  rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  rlim_t wanted = static_cast<rlim_t>(workers) + 64;
  if (limit.rlim_cur >= wanted || limit.rlim_cur == RLIM_INFINITY) return;
  limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
  setrlimit(RLIMIT_NOFILE, &limit);
}

class Run {
 public:
  Run(const std::vector<Source>& sources, const RunSettings& settings,
      const std::function<void(const Progress&)>& onProgress)
      : sources_(sources), settings_(settings), onProgress_(onProgress),
        task_([this](std::size_t at) { return translateOne(sources_[at], settings_); }) {
    result_.files.resize(sources.size());
    redone_.resize(sources.size());
  }

  RunResult run();

 private:
  void startWorkers(unsigned count);
  void handOutFiles();
  void handOut(Worker& worker);
  bool filesLeft() const { return handOut_ && handOut_->left() > 0; }
  void waitForWorkers();
  void collectAnswers(Worker& worker);
  bool take(Worker& worker, Answer& answer);
  void enforceTimeLimit();
  void retire(Worker& worker, bool kill, const std::string& reason);
  void redoOrFail(std::size_t at, const std::string& why);
  std::size_t workerIndex(const Worker& worker) const {
    return static_cast<std::size_t>(&worker - workers_.data());
  }
  static bool busy(const Worker& worker) { return !worker.files.empty() || !worker.written.empty(); }
  void record(std::size_t at, FileResult file);
  void failUnstarted();
  void reportProgress();
  int pollTimeout() const;

  const std::vector<Source>& sources_;
  const RunSettings& settings_;
  const std::function<void(const Progress&)>& onProgress_;
  const Task task_;
  RunResult result_;
  std::vector<Worker> workers_;       // a worker that ended has pid -1 until it is replaced
  std::optional<HandOut> handOut_;    // the files not sent to a worker yet
  std::vector<bool> redone_;          // translated again after their worker ended uncommitted
  std::size_t batchFiles_ = kMostBatchFiles;
  std::size_t done_ = 0;
  std::size_t failed_ = 0;
  std::string startError_;            // why the last worker that could not start did not
  const Clock::time_point start_ = Clock::now();
  Clock::time_point nextReport_ = start_ + kProgressInterval;
};

RunResult Run::run() {
  if (!sources_.empty()) {
    const unsigned wanted = std::max(1u, std::min<unsigned>(settings_.jobs, sources_.size()));
    batchFiles_ = batchFilesFor(wanted);
    // Two batches (one being committed, one being written) and the document being written
    // for each worker, and one of the run.
    reserveTemporaryFiles(wanted * (2 * batchFiles_ + 1) + 1);
    reserveWorkers(wanted);
    allowOpenFilesFor(wanted);
    startWorkers(wanted);
    result_.workers = static_cast<unsigned>(workers_.size());
    if (workers_.empty()) {
      throw CannotStartWorkers("cannot start a worker process: " + result_.fewerWorkers);
    }
    std::vector<std::uintmax_t> sizes;
    for (const Source& source : sources_) sizes.push_back(source.size);
    handOut_.emplace(sizes, workers_.size());
  }
  while (done_ < sources_.size()) {
    handOutFiles();
    waitForWorkers();
    enforceTimeLimit();
    if (Clock::now() >= nextReport_) reportProgress();
  }
  for (Worker& worker : workers_) {
    if (worker.pid > 0) letGo(worker);
  }
  for (Worker& worker : workers_) {
    if (worker.pid > 0) endWorker(worker, false);
  }
  reportProgress();
  for (const FileResult& file : result_.files) {
    (file.translated ? result_.translated : result_.failed) += 1;
    result_.elements += file.elements;
  }
  std::chrono::duration<double> elapsed = Clock::now() - start_;
  result_.seconds = elapsed.count();
  return result_;
}

void Run::startWorkers(unsigned count) {
  workers_.reserve(count);
  for (unsigned i = 0; i < count; ++i) {
    Worker worker = startWorker(task_, workers_, batchFiles_);
    if (worker.pid < 0) {
      result_.fewerWorkers = std::strerror(errno);
      startError_ = result_.fewerWorkers;
      return;
    }
    workers_.push_back(worker);
  }
}

// Keeps every worker busy: one file each, and a second one waiting while many files are
// left (not near the end, where it could wait behind a long file while another worker
// idles). Starts workers in place of those that ended while files are left.
void Run::handOutFiles() {
  std::size_t alive = 0;
  for (Worker& worker : workers_) {
    if (worker.pid < 0 && filesLeft()) {
      worker = startWorker(task_, workers_, batchFiles_);
      if (worker.pid < 0) startError_ = std::strerror(errno);
    }
    if (worker.pid > 0) ++alive;
  }
  if (alive == 0) {
    failUnstarted();
    return;
  }
  const std::size_t depth = handOut_->left() >= 2 * alive ? 2 : 1;
  for (std::size_t round = 1; round <= depth; ++round) {
    for (Worker& worker : workers_) {
      if (worker.pid > 0 && worker.files.size() < round && filesLeft()) handOut(worker);
    }
  }
  // A worker left without a file puts its documents in place now, not when its batch
  // would be due.
  for (Worker& worker : workers_) {
    const bool idle = worker.pid > 0 && worker.files.empty();
    if (!idle || worker.written.empty() || worker.toldToCommit) continue;
    if (!sendCommit(worker)) {
      retire(worker, false, "");
      continue;
    }
    worker.toldToCommit = true;
  }
}

// Sends the worker its next file. When the worker has ended, the file stays to be handed
// out to another.
void Run::handOut(Worker& worker) {
  const std::optional<std::size_t> next = handOut_->next(workerIndex(worker));
  if (!next) return;
  const std::size_t file = *next;
  if (!sendFile(worker, file)) {
    handOut_->giveBack(file);
    retire(worker, false, "");
    return;
  }
  if (worker.files.empty()) worker.since = Clock::now();
  worker.files.push_back(file);
  worker.toldToCommit = false;
}

// Waits until a worker answers or ends, a file runs over its time or the next progress
// report is due, and collects the answers.
void Run::waitForWorkers() {
  std::vector<pollfd> ready;
  std::vector<Worker*> owners;
  for (Worker& worker : workers_) {
    if (worker.pid < 0 || !busy(worker)) continue;
    ready.push_back({worker.socket, POLLIN, 0});
    owners.push_back(&worker);
  }
  if (ready.empty()) return;
  if (poll(ready.data(), ready.size(), pollTimeout()) <= 0) return;  // timeout, or EINTR
  for (std::size_t i = 0; i < ready.size(); ++i) {
    if (ready[i].revents != 0) collectAnswers(*owners[i]);
  }
}

void Run::collectAnswers(Worker& worker) {
  std::vector<Answer> answers;
  const bool alive = receiveAnswers(worker, answers);
  for (Answer& answer : answers) {
    if (!take(worker, answer)) return;
  }
  if (!alive) retire(worker, false, "");
}

// Takes in one answer of the worker; false when the worker did not keep to the order of
// its answers and was retired.
bool Run::take(Worker& worker, Answer& answer) {
  const bool expected = answer.kind == AnswerKind::Committing ||
                        !(answer.kind == AnswerKind::Committed ? worker.written : worker.files).empty();
  if (!expected) {
    retire(worker, false, "");
    return false;
  }
  // It goes on with its next step at once; the answers of documents put in place while
  // it translates (and does not wait for them) leave the time of that file running.
  if (answer.kind != AnswerKind::Committed || worker.committing) worker.since = Clock::now();
  switch (answer.kind) {
    case AnswerKind::Result:
      record(worker.files.front(), std::move(answer.file));
      worker.files.erase(worker.files.begin());
      break;
    case AnswerKind::Written:
      worker.written.push_back(worker.files.front());
      worker.files.erase(worker.files.begin());
      break;
    case AnswerKind::Committing:
      worker.committing = true;
      break;
    case AnswerKind::Committed: {
      const std::size_t at = worker.written.front();
      worker.written.erase(worker.written.begin());
      worker.committing = worker.committing && !worker.written.empty();
      if (!answer.file.translated) answer.file.message = sources_[at].path + ": " + answer.file.message;
      record(at, std::move(answer.file));
      break;
    }
  }
  return true;
}

void Run::enforceTimeLimit() {
  if (settings_.timeLimit == 0) return;
  const Clock::time_point now = Clock::now();
  for (Worker& worker : workers_) {
    if (worker.pid < 0 || !busy(worker)) continue;
    if (now - worker.since < std::chrono::seconds(settings_.timeLimit)) continue;
    retire(worker, true,
           "exceeded the time limit of " + std::to_string(settings_.timeLimit) + " s");
  }
}

// Ends the worker. The file it was translating fails with `reason`, or with the way the
// worker ended when no reason is given; the files waiting behind it go to other workers,
// and so does the file it was to begin when it ended while committing. Its documents not
// yet committed are translated again.
void Run::retire(Worker& worker, bool kill, const std::string& reason) {
  std::vector<std::size_t> files = std::move(worker.files);
  std::vector<std::size_t> written = std::move(worker.written);
  const bool committing = worker.committing;
  worker.files.clear();
  worker.written.clear();
  worker.committing = false;
  std::string ending = endWorker(worker, kill);
  handOut_->release(workerIndex(worker));
  const std::string why = !reason.empty() ? reason : !ending.empty() ? ending : "ended unexpectedly";
  for (std::size_t at : written) redoOrFail(at, why);
  if (files.empty()) return;
  for (auto file = files.rbegin(); file != (committing ? files.rend() : files.rend() - 1); ++file) {
    handOut_->giveBack(*file);
  }
  if (committing) return;
  FileResult failure;
  failure.message = sources_[files.front()].path + ": " + why;
  record(files.front(), std::move(failure));
}

// A document that was written but not committed when its worker ended (removed with the
// worker's temporary files) is translated once more; the second time it fails.
void Run::redoOrFail(std::size_t at, const std::string& why) {
  if (!redone_[at]) {
    redone_[at] = true;
    handOut_->giveBack(at);
    return;
  }
  FileResult failure;
  failure.message = sources_[at].path + ": " + why + " before its document was put in place";
  record(at, std::move(failure));
}

void Run::record(std::size_t at, FileResult file) {
  if (!file.translated) ++failed_;
  ++done_;
  result_.files[at] = std::move(file);
}

// No worker is left and none can be started: the files not handed out fail.
void Run::failUnstarted() {
  auto fail = [&](std::size_t at) {
    FileResult failure;
    failure.message =
        sources_[at].path + ": not translated: cannot start a worker process: " + startError_;
    record(at, std::move(failure));
  };
  for (std::size_t at : handOut_->takeAll()) fail(at);
}

void Run::reportProgress() {
  nextReport_ = Clock::now() + kProgressInterval;
  if (!onProgress_) return;
  std::chrono::duration<double> elapsed = Clock::now() - start_;
  onProgress_({done_, sources_.size(), failed_, elapsed.count()});
}

// Milliseconds until the next progress report or the earliest end of a file's time.
int Run::pollTimeout() const {
  Clock::time_point wake = nextReport_;
  if (settings_.timeLimit > 0) {
    for (const Worker& worker : workers_) {
      if (worker.pid < 0 || !busy(worker)) continue;
      wake = std::min(wake, worker.since + std::chrono::seconds(settings_.timeLimit));
    }
  }
  auto wait = std::chrono::ceil<std::chrono::milliseconds>(wake - Clock::now());
  return static_cast<int>(std::max<long long>(0, wait.count()));
}

}  // namespace

unsigned availableProcessors() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    int count = CPU_COUNT(&set);
    if (count > 0) return static_cast<unsigned>(count);
  }
  long count = sysconf(_SC_NPROCESSORS_ONLN);
  return count > 0 ? static_cast<unsigned>(count) : 1;
}

RunResult runLibrary(const std::vector<Source>& sources, const RunSettings& settings,
                     const std::function<void(const Progress&)>& onProgress) {
  return Run(sources, settings, onProgress).run();
}

}  // namespace quillon::library
