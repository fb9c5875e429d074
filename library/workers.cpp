// Worker processes: started by fork alone (no exec), so that each shares the run's memory
// as it was, sources and settings included, and only file indices and results travel over
// a socket. A socket, not a pipe: sending on it never raises SIGPIPE.
#include "workers.hpp"

#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>

#include "commit_batch.hpp"
#include "temporary_files.hpp"

namespace quillon::library {

namespace {

// The pids of the run's workers, 0 for a free entry, for stopWorkers() in a signal
// handler. A pid leaves the table before its process is reaped, so that the handler never
// signals a pid that another process may have taken over.
std::atomic<std::atomic<pid_t>*> workerPids{nullptr};
std::atomic<std::size_t> workerPidCount{0};

void registerWorker(pid_t pid) {
  std::atomic<pid_t>* pids = workerPids.load();
  for (std::size_t i = 0; i < workerPidCount.load(); ++i) {
    pid_t expected = 0;
    if (pids[i].compare_exchange_strong(expected, pid)) return;
  }
}

void unregisterWorker(pid_t pid) {
  std::atomic<pid_t>* pids = workerPids.load();
  for (std::size_t i = 0; i < workerPidCount.load(); ++i) {
    pid_t expected = pid;
    if (pids[i].compare_exchange_strong(expected, 0)) return;
  }
}

bool readFully(int socket, void* data, std::size_t size) {
  auto* bytes = static_cast<char*>(data);
  while (size > 0) {
    ssize_t got = recv(socket, bytes, size, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    bytes += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

bool writeFully(int socket, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t sent = send(socket, bytes, size, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    bytes += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

// An answer on the socket: its kind and whether translated (one byte each), elements, the
// message's size and the digest's (eight bytes each), then the message and the digest.
struct AnswerHead {
  std::uint8_t kind;
  std::uint8_t translated;
  std::uint64_t elements;
  std::uint64_t messageSize;
  std::uint64_t digestSize;
};

bool writeAnswer(int socket, AnswerKind kind, const FileResult& result) {
  AnswerHead head;
  std::memset(&head, 0, sizeof head);  // no stray bytes of padding on the socket
  head.kind = static_cast<std::uint8_t>(kind);
  head.translated = result.translated;
  head.elements = result.elements;
  head.messageSize = result.message.size();
  head.digestSize = result.digest.size();
  std::string bytes(reinterpret_cast<const char*>(&head), sizeof head);
  bytes += result.message;
  bytes += result.digest;
  return writeFully(socket, bytes.data(), bytes.size());
}

// Whether the run has sent another file (or closed the socket) that waits to be read.
bool requestWaiting(int socket) {
  pollfd ready{socket, POLLIN, 0};
  return poll(&ready, 1, 0) > 0;
}

// Puts the documents of the files in `written` in place and answers for each.
bool commitWritten(int socket, CommitBatch& batch, std::vector<FileResult>& written) {
  if (!writeAnswer(socket, AnswerKind::Committing, {})) return false;
  std::vector<std::string> failures = batch.commit();
  for (std::size_t i = 0; i < written.size(); ++i) {
    FileResult& file = written[i];
    if (!failures[i].empty()) file = {false, 0, failures[i], {}};
    if (!writeAnswer(socket, AnswerKind::Committed, file)) return false;
  }
  written.clear();
  return true;
}

// The worker's life: a file index in, its result out, until the run closes the socket.
// The documents wait in their temporary files until the run has no further file ready
// for this worker or the batch is full; a worker that ends before it has committed them
// leaves its temporary files to the run, which removes them.
[[noreturn]] void serve(int socket, const Task& task, std::size_t batchFiles) {
  CommitBatch batch;
  std::vector<FileResult> written;  // in the order of the batch's files
  std::uint64_t index;
  for (;;) {
    const bool commitNow =
        !written.empty() && (written.size() >= batchFiles || !requestWaiting(socket));
    if (commitNow && !commitWritten(socket, batch, written)) break;
    if (!readFully(socket, &index, sizeof index)) break;
    const std::size_t before = batch.size();
    FileResult file = task(static_cast<std::size_t>(index));
    const bool waits = file.translated && batch.size() > before;
    if (waits) written.push_back(file);
    if (!writeAnswer(socket, waits ? AnswerKind::Written : AnswerKind::Result, file)) break;
  }
  // Neither the run's stream buffers nor its exit handlers belong to this process.
  _exit(0);
}

}  // namespace

void reserveWorkers(std::size_t count) {
  if (count <= workerPidCount.load()) return;
  std::atomic<pid_t>* old = workerPids.load();
  auto* pids = new std::atomic<pid_t>[count];
  for (std::size_t i = 0; i < count; ++i) pids[i].store(0);
  workerPidCount.store(0);
  workerPids.store(pids);
  workerPidCount.store(count);
  delete[] old;  // held no worker: each run ends its workers before it returns
}

Worker startWorker(const Task& task, const std::vector<Worker>& others, std::size_t batchFiles) {
  Worker worker;
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return worker;
  const pid_t run = getpid();
  const pid_t pid = fork();
  if (pid < 0) {
    int error = errno;
    close(ends[0]);
    close(ends[1]);
    errno = error;
    return worker;
  }
  if (pid == 0) {
    // The worker's copy of the table: its handler must not stop the other workers.
    workerPidCount.store(0);
    workerPids.store(nullptr);
    for (const Worker& other : others) {
      if (other.socket >= 0) close(other.socket);
    }
    close(ends[0]);
    // A run that ends without stopping its workers (SIGKILL) ends them too; their
    // handler removes their temporary files.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != run) _exit(0);
    serve(ends[1], task, batchFiles);
  }
  close(ends[1]);
  registerWorker(pid);
  worker.pid = pid;
  worker.socket = ends[0];
  return worker;
}

bool sendFile(Worker& worker, std::size_t index) {
  std::uint64_t sent = index;
  return writeFully(worker.socket, &sent, sizeof sent);
}

bool receiveAnswer(Worker& worker, Answer& answer) {
  AnswerHead head;
  if (!readFully(worker.socket, &head, sizeof head)) return false;
  if (head.kind > static_cast<std::uint8_t>(AnswerKind::Committed)) return false;
  answer.kind = static_cast<AnswerKind>(head.kind);
  answer.file.translated = head.translated != 0;
  answer.file.elements = static_cast<std::size_t>(head.elements);
  answer.file.message.assign(static_cast<std::size_t>(head.messageSize), '\0');
  answer.file.digest.assign(static_cast<std::size_t>(head.digestSize), '\0');
  return readFully(worker.socket, answer.file.message.data(), answer.file.message.size()) &&
         readFully(worker.socket, answer.file.digest.data(), answer.file.digest.size());
}

std::string endWorker(Worker& worker, bool kill) {
  close(worker.socket);  // an idle worker's loop ends on it
  if (kill) ::kill(worker.pid, SIGKILL);
  // Waits without reaping, so that the pid stays this worker's until it has left the table.
  siginfo_t info{};
  while (waitid(P_PID, static_cast<id_t>(worker.pid), &info, WEXITED | WNOWAIT) != 0 &&
         errno == EINTR) {
  }
  removeTemporaryFilesOf(worker.pid);
  unregisterWorker(worker.pid);
  while (waitpid(worker.pid, nullptr, 0) < 0 && errno == EINTR) {
  }
  worker.pid = -1;
  worker.socket = -1;
  if (info.si_code == CLD_KILLED || info.si_code == CLD_DUMPED) {
    return "crashed (signal " + std::to_string(info.si_status) + ")";
  }
  if (info.si_status != 0) {
    return "ended unexpectedly (exit status " + std::to_string(info.si_status) + ")";
  }
  return "";
}

void stopWorkers() {
  std::atomic<pid_t>* pids = workerPids.load();
  const std::size_t count = workerPidCount.load();
  for (std::size_t i = 0; i < count; ++i) {
    if (pid_t pid = pids[i].load(); pid > 0) kill(pid, SIGKILL);
  }
  for (std::size_t i = 0; i < count; ++i) {
    pid_t pid = pids[i].load();
    if (pid <= 0) continue;
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    removeTemporaryFilesOf(pid);
  }
}

}  // namespace quillon::library
