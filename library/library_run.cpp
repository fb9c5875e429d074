// Running the translation of many sources on a pool of threads.
#include "library_run.hpp"

#include <sched.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <ostream>
#include <thread>

#include "pipeline.hpp"

namespace quillon::library {

namespace {

using Clock = std::chrono::steady_clock;

// Translates one source as a single run would, its console line discarded.
FileResult translateOne(const Source& source, const RunSettings& settings) {
  FileResult result;
  std::ifstream input(source.path, std::ios::binary);
  if (!input.is_open()) {
    result.message = source.path + ": could not open the file";
    return result;
  }
  std::ostream discarded(nullptr);
  try {
    if (source.output != source.path + ".xml") createFoldersFor(source.output);
    result.elements = translate(input, source.path, source.output, settings.dtdSystemId,
                                settings.language, discarded);
    result.translated = true;
  } catch (...) {
    result.message = describeCurrentFailure(source.path);
  }
  return result;
}

}  // namespace

unsigned availableProcessors() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    int count = CPU_COUNT(&set);
    if (count > 0) return static_cast<unsigned>(count);
  }
  unsigned count = std::thread::hardware_concurrency();
  return count > 0 ? count : 1;
}

RunResult runLibrary(const std::vector<Source>& sources, const RunSettings& settings,
                     const std::function<void(const Progress&)>& onProgress) {
  RunResult run;
  run.files.resize(sources.size());
  const Clock::time_point start = Clock::now();
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> failed{0};
  std::size_t done = 0;  // guarded by `lock`
  std::mutex lock;
  std::condition_variable finished;

  auto work = [&] {
    for (std::size_t at = next++; at < sources.size(); at = next++) {
      run.files[at] = translateOne(sources[at], settings);
      if (!run.files[at].translated) ++failed;
      std::lock_guard<std::mutex> guard(lock);
      ++done;
      finished.notify_one();
    }
  };
  const unsigned jobs = std::max(1u, std::min<unsigned>(settings.jobs, sources.size()));
  std::vector<std::thread> threads;
  for (unsigned i = 0; i < jobs; ++i) threads.emplace_back(work);

  auto report = [&](std::size_t count) {
    if (!onProgress) return;
    std::chrono::duration<double> elapsed = Clock::now() - start;
    onProgress({count, sources.size(), failed.load(), elapsed.count()});
  };
  {
    // At most ten reports a second, and one when the last file is done.
    std::unique_lock<std::mutex> guard(lock);
    Clock::time_point nextReport = Clock::now();
    while (done < sources.size()) {
      nextReport += std::chrono::milliseconds(100);
      finished.wait_until(guard, nextReport, [&] { return done == sources.size(); });
      std::size_t count = done;
      guard.unlock();
      report(count);
      guard.lock();
    }
  }
  for (std::thread& thread : threads) thread.join();

  for (const FileResult& file : run.files) {
    (file.translated ? run.translated : run.failed) += 1;
    run.elements += file.elements;
  }
  std::chrono::duration<double> elapsed = Clock::now() - start;
  run.seconds = elapsed.count();
  return run;
}

}  // namespace quillon::library
