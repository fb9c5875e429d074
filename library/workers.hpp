// The worker processes of a library run: forks of the run, each translating the files it
// is sent one at a time, so that a file that crashes its worker costs that file alone, and
// putting their documents in place a batch at a time.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "library_run.hpp"

namespace quillon::library {

/// What a worker does with the index of a file it is sent.
using Task = std::function<FileResult(std::size_t)>;

/// One worker process as the run sees it.
struct Worker {
  pid_t pid = -1;    ///< -1 when it could not be started
  int socket = -1;   ///< the run's end of the socket to the worker
  /// The files sent and not answered yet: the first is being translated, the others wait
  /// in the socket, so that the worker never waits for the run between two files.
  std::vector<std::size_t> files;
  /// The files translated whose documents wait, in temporary files, to be put in place.
  std::vector<std::size_t> written;
  /// It waits until the documents of `written` are in place before it begins its next file.
  bool committing = false;
  bool toldToCommit = false;  ///< told by sendCommit() since the last file it was sent
  std::chrono::steady_clock::time_point since;  ///< when it began its current step
  std::string received;     ///< bytes read from the socket that are not a whole answer yet
};

/// What a worker says: each file it is sent ends in a Result, or in Written and later in
/// Committed, the files in the order sent. The documents are put in place while the worker
/// translates the next files; it says Committing when it waits for that instead.
enum class AnswerKind : std::uint8_t {
  Result,      ///< the first of `files` is done: failed (or written where no batch applies)
  Written,     ///< the first of `files` is translated; its document waits to be put in place
  Committing,  ///< it waits until the documents of `written` are in place
  Committed,   ///< the first of `written` is done: its document is in place and on disk,
               ///< or it failed with the reason as outputFailure() words it
};

struct Answer {
  AnswerKind kind = AnswerKind::Result;
  FileResult file;
};

/// Makes room for `count` workers in the table that stopWorkers() reads. Call it before
/// starting any of them.
void reserveWorkers(std::size_t count);

/// Forks a worker that answers `task(index)` for each index it is sent; `others` are the
/// run's other workers, whose sockets the new process closes. The worker puts the
/// documents it has written in place a batch at a time, on a thread of its own, and holds
/// at most 2 * `batchFiles` waiting documents; a batch is put in place when it is full,
/// when it is old enough, or when the worker is told that no further file comes. A worker
/// that could not be started has pid -1 and leaves the reason in errno. Call it only
/// while this process has no other thread.
Worker startWorker(const Task& task, const std::vector<Worker>& others, std::size_t batchFiles);

/// Sends the worker the index of a file to translate after those it has; false when the
/// worker is gone.
bool sendFile(Worker& worker, std::size_t index);

/// Tells the worker that no further file comes for now, so that it puts the documents it
/// has written in place at once; false when the worker is gone.
bool sendCommit(Worker& worker);

/// Reads what the worker has sent, waiting until something is there, and appends each
/// whole answer to `answers` in order; false when the worker has ended (the answers it
/// sent before are in `answers` all the same).
bool receiveAnswers(Worker& worker, std::vector<Answer>& answers);

/// Tells the worker that no further file comes at all, so that it ends once it has
/// answered for what it has; endWorker() then waits for it. The run tells every worker
/// first, so that they end together.
void letGo(Worker& worker);

/// Waits for the worker to end, killing it first when `kill`, removes its temporary
/// files and closes its socket. Answers how it ended when that was not a plain exit:
/// "crashed (signal 11)", "ended unexpectedly (exit status 3)"; empty otherwise.
std::string endWorker(Worker& worker, bool kill);

/// Kills every worker of the run, waits for them and removes their temporary files.
/// Async-signal-safe: for the handler of a signal that ends the program.
void stopWorkers();

}  // namespace quillon::library
