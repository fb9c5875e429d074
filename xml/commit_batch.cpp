// Committing a batch of documents: the data of every file on disk first, then the
// renames, then the folders, so that a crash at any moment leaves each output as it was
// or whole.
#include "commit_batch.hpp"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <system_error>
#include <thread>
#include <utility>

#include "output.hpp"
#include "temporary_files.hpp"

namespace quillon {

namespace {

CommitBatch* currentBatch = nullptr;

// The files that wait before the write-out thread is woken for them. Waking a sleeping
// thread costs the worker some 10 us (on a virtual machine, a call to the host): woken
// for every file, the thread made a one-job run of the corpus 8 % slower than woken for
// 16.
constexpr std::size_t kWriteOutsAtOnce = 16;

// Flushes waiting on the disk at once: a disk serves many waiting flushes with one write
// of its cache, where flushes one after the other wait for one write each.
constexpr std::size_t kFlushesAtOnce = 16;

// Runs step(i) for every i below `count`, on up to kFlushesAtOnce threads; on this one
// alone when no other can be started.
void inParallel(std::size_t count, const std::function<void(std::size_t)>& step) {
  std::atomic<std::size_t> next{0};
  auto steps = [&] {
    for (std::size_t i = next++; i < count; i = next++) step(i);
  };
  std::vector<std::thread> helpers;
  try {
    while (helpers.size() + 1 < std::min(count, kFlushesAtOnce)) helpers.emplace_back(steps);
  } catch (const std::system_error&) {
    // the threads started share the steps
  }
  steps();
  for (std::thread& helper : helpers) helper.join();
}

// Flushes `folder` to disk; answers 0 or the error.
int flushFolder(const std::string& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  // Some file systems cannot flush a folder and say so with EINVAL; nothing more to do there.
  int error = fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
  close(fd);
  return error;
}

// Whether syncfs reports the failed writes on its file system: Linux does from 5.8 on.
bool syncfsReportsFailures() {
  static const bool reports = [] {
    utsname system{};
    if (uname(&system) != 0) return false;
    char* end = nullptr;
    const long major = std::strtol(system.release, &end, 10);
    const long minor = *end == '.' ? std::strtol(end + 1, nullptr, 10) : 0;
    return major > 5 || (major == 5 && minor >= 8);
  }();
  return reports;
}

// Whether a flush of the whole file system of `folder` (open) puts every file on it on
// the disk and reports every failed write: so for the local file systems that Linux
// flushes itself. A network or FUSE file system may leave the flush to a server that
// does not do it, so there each file gets its own.
bool flushesWhole(int folder) {
  constexpr unsigned long kWholeFlushes[] = {
      EXT4_SUPER_MAGIC,  // ext2 and ext3 too
      XFS_SUPER_MAGIC, BTRFS_SUPER_MAGIC, F2FS_SUPER_MAGIC, TMPFS_MAGIC,
  };
  struct statfs system;
  if (fstatfs(folder, &system) != 0) return false;
  const auto type = static_cast<unsigned long>(system.f_type);
  return std::find(std::begin(kWholeFlushes), std::end(kWholeFlushes), type) !=
         std::end(kWholeFlushes);
}

}  // namespace

std::string folderOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

int flushFolderOf(const std::string& path) { return flushFolder(folderOf(path)); }

FileSystems::~FileSystems() {
  for (const Watched& watched : watched_) {
    if (watched.folder >= 0) close(watched.folder);
  }
}

void FileSystems::watch(dev_t device, const std::string& file) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const Watched& watched : watched_) {
    if (watched.device == device) return;
  }
  const int fd = syncfsReportsFailures()
                     ? open(folderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                     : -1;
  watched_.push_back({device, fd, fd >= 0 && flushesWhole(fd)});
}

bool FileSystems::flushWhole(dev_t device) {
  int folder = -1;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Watched& watched : watched_) {
      if (watched.device == device && watched.trusted) folder = watched.folder;
    }
  }
  if (folder < 0) return false;
  // Its folder stays open until the end, so it can be used without the lock.
  if (syncfs(folder) == 0) return true;
  std::lock_guard<std::mutex> lock(mutex_);
  for (Watched& watched : watched_) {
    if (watched.device == device) watched.trusted = false;
  }
  return false;
}

WriteOuts::~WriteOuts() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

std::size_t WriteOuts::start(int fd) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!tried_) {
    tried_ = true;
    try {
      thread_ = std::thread([this] { serve(); });
    } catch (const std::system_error&) {
      // each file is finished here
    }
  }
  const std::size_t ticket = handedIn_++;
  if (!thread_.joinable()) {
    if (int error = finish(fd)) errors_.emplace(ticket, error);
    ++closed_;
    return ticket;
  }
  waiting_.push_back(fd);
  const bool wake = waiting_.size() >= kWriteOutsAtOnce;
  lock.unlock();
  if (wake) changed_.notify_all();
  return ticket;
}

int WriteOuts::closed(std::size_t ticket) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (closed_ <= ticket) changed_.notify_all();  // it may sleep while fewer files wait
  changed_.wait(lock, [&] { return closed_ > ticket; });
  auto error = errors_.find(ticket);
  if (error == errors_.end()) return 0;
  const int code = error->second;
  errors_.erase(error);
  return code;
}

// Finishes the files in the order handed in, until told to stop with none left.
void WriteOuts::serve() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
    if (waiting_.empty()) return;
    const int fd = waiting_.front();
    waiting_.pop_front();
    lock.unlock();
    const int error = finish(fd);
    lock.lock();
    if (error) errors_.emplace(closed_, error);
    ++closed_;
    changed_.notify_all();
  }
}

int WriteOuts::finish(int fd) {
  // A failure to write shows in the flush; starting the write-out only saves it time.
  (void)sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  return close(fd) != 0 && errno != EINTR ? errno : 0;
}

CommitBatch::CommitBatch() { currentBatch = this; }

CommitBatch::~CommitBatch() { currentBatch = nullptr; }

CommitBatch* CommitBatch::current() { return currentBatch; }

PendingFiles CommitBatch::take() {
  return std::exchange(pending_, PendingFiles(&fileSystems_, &writeOuts_));
}

PendingFiles::PendingFiles(PendingFiles&& other) noexcept
    : fileSystems_(other.fileSystems_),
      writeOuts_(other.writeOuts_),
      files_(std::exchange(other.files_, {})) {}

PendingFiles& PendingFiles::operator=(PendingFiles&& other) noexcept {
  if (this != &other) {
    forgetAll();
    fileSystems_ = other.fileSystems_;
    writeOuts_ = other.writeOuts_;
    files_ = std::exchange(other.files_, {});
  }
  return *this;
}

PendingFiles::~PendingFiles() { forgetAll(); }

void PendingFiles::add(std::string temporary, std::string output, char* slot, dev_t device,
                       std::size_t writeOut) {
  files_.push_back({std::move(temporary), std::move(output), slot, device, writeOut});
}

std::vector<std::string> PendingFiles::commit() {
  std::vector<std::string> failures(files_.size());
  waitForWriteOuts(failures);
  flushFiles(failures);
  renameFiles(failures);
  flushFolders(failures);
  forgetAll();
  return failures;
}

void PendingFiles::waitForWriteOuts(std::vector<std::string>& failures) {
  if (!writeOuts_) return;
  for (std::size_t i = 0; i < files_.size(); ++i) {
    if (int error = writeOuts_->closed(files_[i].writeOut)) {
      failures[i] = outputFailure(files_[i].output, std::strerror(error));
    }
  }
}

std::vector<std::size_t> PendingFiles::flushFileSystems(const std::vector<std::string>& failures) {
  std::map<dev_t, bool> flushed;  // file system, whether flushed as a whole
  std::vector<std::size_t> apart;
  for (std::size_t i = 0; i < files_.size(); ++i) {
    if (!failures[i].empty()) continue;
    auto [at, added] = flushed.emplace(files_[i].device, false);
    if (added) at->second = fileSystems_ && fileSystems_->flushWhole(files_[i].device);
    if (!at->second) apart.push_back(i);
  }
  return apart;
}

// Their write-out began as each was closed; by now most of it is done. A flush of the
// whole file system writes the rest and what holds the files together, once for all of
// them; where that cannot be trusted, each file gets its own flush, which is what reports
// an error in writing it.
void PendingFiles::flushFiles(std::vector<std::string>& failures) {
  const std::vector<std::size_t> apart = flushFileSystems(failures);
  inParallel(apart.size(), [&](std::size_t k) {
    const std::size_t i = apart[k];
    int fd = open(files_[i].temporary.c_str(), O_RDONLY | O_CLOEXEC);
    int error = fd < 0 ? errno : fsync(fd) == 0 ? 0 : errno;
    if (fd >= 0) close(fd);
    if (error) failures[i] = outputFailure(files_[i].output, std::strerror(error));
  });
}

void PendingFiles::renameFiles(std::vector<std::string>& failures) {
  for (std::size_t i = 0; i < files_.size(); ++i) {
    if (!failures[i].empty()) continue;
    File& file = files_[i];
    if (std::rename(file.temporary.c_str(), file.output.c_str()) != 0) {
      failures[i] = outputFailure(file.output, std::strerror(errno));
      continue;
    }
    file.temporary.clear();  // it is the output now
  }
}

// Each file system once, or where that cannot be trusted each folder once, however many
// of the batch's documents it holds.
void PendingFiles::flushFolders(std::vector<std::string>& failures) {
  std::map<std::string, int> errors;  // folder, error of its flush
  const std::vector<std::size_t> apart = flushFileSystems(failures);
  for (std::size_t i : apart) errors.emplace(folderOf(files_[i].output), 0);
  std::vector<std::pair<const std::string, int>*> folders;
  for (auto& folder : errors) folders.push_back(&folder);
  inParallel(folders.size(), [&](std::size_t i) {
    folders[i]->second = flushFolder(folders[i]->first);
  });
  for (std::size_t i : apart) {
    int error = errors[folderOf(files_[i].output)];
    if (error) failures[i] = outputFailure(files_[i].output, std::strerror(error));
  }
}

// Removes each file unless it has become the output, and frees its place in the table.
void PendingFiles::forgetAll() {
  for (File& file : files_) {
    if (!file.temporary.empty()) unlink(file.temporary.c_str());
    releaseTemporaryFile(file.slot);
  }
  files_.clear();
}

}  // namespace quillon
