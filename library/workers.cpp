// Worker processes: started by fork alone (no exec), so that each shares the run's memory
// as it was, sources and settings included, and only file indices and results travel over
// a socket. A socket, not a pipe: sending on it never raises SIGPIPE.
#include "workers.hpp"

#include <malloc.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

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

// Appends the answer to `bytes`.
void addAnswer(std::string& bytes, AnswerKind kind, const FileResult& result) {
  AnswerHead head;
  std::memset(&head, 0, sizeof head);  // no stray bytes of padding on the socket
  head.kind = static_cast<std::uint8_t>(kind);
  head.translated = result.translated;
  head.elements = result.elements;
  head.messageSize = result.message.size();
  head.digestSize = result.digest.size();
  bytes.append(reinterpret_cast<const char*>(&head), sizeof head);
  bytes += result.message;
  bytes += result.digest;
}

enum class Parsed { Whole, Partial, Malformed };

// Reads the answer that starts at `at` in `bytes` into `answer` and moves `at` past it,
// when it is there whole.
Parsed parseAnswer(const std::string& bytes, std::size_t& at, Answer& answer) {
  AnswerHead head;
  if (bytes.size() - at < sizeof head) return Parsed::Partial;
  std::memcpy(&head, bytes.data() + at, sizeof head);
  if (head.kind > static_cast<std::uint8_t>(AnswerKind::Committed)) return Parsed::Malformed;
  const std::size_t messageSize = static_cast<std::size_t>(head.messageSize);
  const std::size_t digestSize = static_cast<std::size_t>(head.digestSize);
  const std::size_t rest = bytes.size() - at - sizeof head;
  if (head.messageSize > rest || head.digestSize > rest - messageSize) return Parsed::Partial;
  answer.kind = static_cast<AnswerKind>(head.kind);
  answer.file.translated = head.translated != 0;
  answer.file.elements = static_cast<std::size_t>(head.elements);
  answer.file.message = bytes.substr(at + sizeof head, messageSize);
  answer.file.digest = bytes.substr(at + sizeof head + messageSize, digestSize);
  at += sizeof head + messageSize + digestSize;
  return Parsed::Whole;
}

// Sent in place of a file index: no further file comes for now.
constexpr std::uint64_t kCommitNow = UINT64_MAX;

// The worker's answers go out whole, from its two threads.
class Answers {
 public:
  explicit Answers(int socket) : socket_(socket) {}
  bool send(const std::string& bytes) {
    std::lock_guard<std::mutex> lock(sending_);
    return writeFully(socket_, bytes.data(), bytes.size());
  }
  bool send(AnswerKind kind, const FileResult& result) {
    std::string bytes;
    addAnswer(bytes, kind, result);
    return send(bytes);
  }

 private:
  const int socket_;
  std::mutex sending_;
};

// Puts the documents of `files` in place and answers for all of them at once; `written`
// are their results, in the same order.
bool commitFiles(Answers& answers, PendingFiles& files, std::vector<FileResult>& written) {
  std::vector<std::string> failures = files.commit();
  std::string bytes;
  for (std::size_t i = 0; i < written.size(); ++i) {
    FileResult& file = written[i];
    if (!failures[i].empty()) file = {false, 0, failures[i], {}};
    addAnswer(bytes, AnswerKind::Committed, file);
  }
  return answers.send(bytes);
}

// A thread of the worker that puts batches of documents in place while the worker goes
// on translating: the flushes wait on the disk, not the worker. It starts with the first
// batch, by when the run has started its workers (a thread counts against a limit on
// processes too); where it cannot start, each batch is committed as it is handed over.
class Committer {
 public:
  explicit Committer(Answers& answers) : answers_(answers) {}
  /// Commits what it was handed over, then ends the thread.
  ~Committer() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ending_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }

  /// Hands over the files of a batch and their results, to be committed in turn. Without
  /// a thread, commits them at once, and says first that the worker waits for that.
  void handOver(PendingFiles files, std::vector<FileResult> written) {
    if (!tried_) start();
    if (!thread_.joinable()) {
      const bool sent = answers_.send(AnswerKind::Committing, {}) &&
                        commitFiles(answers_, files, written);
      sendFailed_ = !sent || sendFailed_;
      return;
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      documents_ += files.size();
      batches_.push_back({std::move(files), std::move(written)});
    }
    changed_.notify_all();
  }
  /// The documents handed over and not committed yet.
  std::size_t documents() {
    std::lock_guard<std::mutex> lock(mutex_);
    return documents_;
  }
  /// Waits until every document handed over is committed.
  void waitForAll() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return documents_ == 0; });
  }
  /// Whether an answer could not be sent: the run is gone.
  bool sendFailed() {
    std::lock_guard<std::mutex> lock(mutex_);
    return sendFailed_;
  }

 private:
  struct Batch {
    PendingFiles files;
    std::vector<FileResult> written;
  };

  void start() {
    tried_ = true;
    try {
      thread_ = std::thread([this] { commitBatches(); });
    } catch (const std::system_error&) {
      // commits on the worker's own thread
    }
  }

  void commitBatches() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return ending_ || !batches_.empty(); });
      if (batches_.empty()) return;
      Batch batch = std::move(batches_.front());
      batches_.pop_front();
      lock.unlock();
      const bool sent = commitFiles(answers_, batch.files, batch.written);
      lock.lock();
      sendFailed_ = !sent || sendFailed_;
      documents_ -= batch.written.size();
      changed_.notify_all();
    }
  }

  Answers& answers_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Batch> batches_;
  std::size_t documents_ = 0;
  bool ending_ = false;
  bool sendFailed_ = false;
  bool tried_ = false;  // to start the thread
  std::thread thread_;
};

// A batch younger than this waits for more documents while the committer has nothing to
// do. Each commit makes the file system's journal commit, and while it does, every worker
// that creates or renames a file waits: on the corpus with 8 jobs, batches of 20 ms made
// the run 2.5 times as slow as batches of 200 ms, which were as fast as one batch at the
// end.
constexpr auto kBatchAge = std::chrono::milliseconds(200);

// A worker translates one file after another, and what one file frees the next one
// wants again: memory handed back to the system after each file (the allocator does so
// for a free block of 128 KiB at the top of its heap, or any block it mapped apart)
// comes back page by page, each page faulted in and cleared, which made a fifth of a
// library run. The worker keeps it instead, up to the most one file needed.
void keepFreedMemory() {
  constexpr int kKeptBytes = 256 << 20;      // freed memory kept at the top of the heap
  constexpr int kLargestMapped = 32 << 20;   // blocks from this size on mapped apart
  mallopt(M_TRIM_THRESHOLD, kKeptBytes);
  mallopt(M_MMAP_THRESHOLD, kLargestMapped);
}

// The worker's life: a file index in, its result out, until the run closes the socket.
// The documents wait in their temporary files until they are handed over to the
// committer: when the run says that no further file comes for now, when the batch is
// full, or when it is old enough and the committer idle. The worker waits for the
// committer (and says so) only when it holds a batch's worth of documents already. A
// worker that ends before its documents are committed leaves their temporary files to
// the run, which removes them.
[[noreturn]] void serve(int socket, const Task& task, std::size_t batchFiles) {
  Answers answers(socket);
  {
    CommitBatch batch;
    Committer committer(answers);
    std::vector<FileResult> written;  // in the order of the batch's files
    std::chrono::steady_clock::time_point opened;  // when the first of them was written
    std::uint64_t index = 0;
    for (;;) {
      if (!written.empty()) {
        const std::size_t handedOver = committer.documents();
        const bool old = std::chrono::steady_clock::now() - opened >= kBatchAge;
        const bool handOver = written.size() >= batchFiles || index == kCommitNow ||
                              (handedOver == 0 && old);
        if (handOver && handedOver + written.size() > batchFiles) {
          if (!answers.send(AnswerKind::Committing, {})) break;
          committer.handOver(batch.take(), std::move(written));
          committer.waitForAll();
        } else if (handOver) {
          committer.handOver(batch.take(), std::move(written));
        }
        if (handOver) written.clear();
      }
      // The run asks an idle worker to commit, most often at its end: the memory kept for
      // the next file goes back now, while the commit waits on the disk, and not when the
      // worker exits after it.
      if (index == kCommitNow) malloc_trim(0);
      if (committer.sendFailed() || !readFully(socket, &index, sizeof index)) break;
      if (index == kCommitNow) continue;
      const std::size_t before = batch.size();
      FileResult file = task(static_cast<std::size_t>(index));
      const bool waits = file.translated && batch.size() > before;
      if (waits && written.empty()) opened = std::chrono::steady_clock::now();
      if (waits) written.push_back(file);
      if (!answers.send(waits ? AnswerKind::Written : AnswerKind::Result, file)) break;
    }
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
    keepFreedMemory();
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

bool sendCommit(Worker& worker) {
  return writeFully(worker.socket, &kCommitNow, sizeof kCommitNow);
}

bool receiveAnswers(Worker& worker, std::vector<Answer>& answers) {
  char bytes[1 << 16];
  ssize_t got;
  do {
    got = recv(worker.socket, bytes, sizeof bytes, 0);
  } while (got < 0 && errno == EINTR);
  if (got > 0) worker.received.append(bytes, static_cast<std::size_t>(got));
  std::size_t at = 0;
  Parsed parsed;
  for (Answer answer; (parsed = parseAnswer(worker.received, at, answer)) == Parsed::Whole;) {
    answers.push_back(std::move(answer));
  }
  worker.received.erase(0, at);
  return got > 0 && parsed != Parsed::Malformed;
}

void letGo(Worker& worker) { shutdown(worker.socket, SHUT_WR); }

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
  worker.received.clear();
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
