// Documents put in place a batch at a time: many files flushed to disk together, so that
// the disk is made to wait once for the batch and not twice for each document.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace quillon {

/// The file systems that the documents of a process go to, each flushed as a whole
/// (syncfs) through a folder on it that is held open from before the process wrote its
/// first document there: the flush then reports every write on that file system that
/// failed since, even one that another process's flush has reported already. Once such
/// a flush has failed, where the kernel cannot be trusted to report failures (before
/// Linux 5.8), and on file systems other than the local ones Linux flushes itself, a
/// file system is flushed a file and a folder at a time instead, so that each failure is
/// known by its file. Safe to use from several threads.
class FileSystems {
 public:
  FileSystems() = default;
  ~FileSystems();
  FileSystems(const FileSystems&) = delete;
  FileSystems& operator=(const FileSystems&) = delete;

  /// Watches the file system `device` through the folder of `file`, on it, unless it is
  /// watched already. Call it before anything is written to a new file on that file
  /// system.
  void watch(dev_t device, const std::string& file);
  /// Flushes the file system `device` to disk as a whole: true when every write to it
  /// since it was first watched is on disk; false when it is to be flushed a file at a
  /// time instead (it is not watched, the flush failed now or before).
  bool flushWhole(dev_t device);

 private:
  struct Watched {
    dev_t device;
    int folder;    // -1 when it could not be opened
    bool trusted;  // no whole flush of it has failed
  };

  std::mutex mutex_;
  std::vector<Watched> watched_;
};

/// Starts the write-out to disk of finished files (sync_file_range) and closes them, on a
/// thread of its own, so that the thread that writes the documents does not wait while
/// the kernel prepares the disk's writes; where no thread can be started, at once. The
/// thread is woken once several files wait, or when one of them is waited for. Each file
/// handed in gets a ticket, by which the batch learns when it is closed.
class WriteOuts {
 public:
  WriteOuts() = default;
  /// Finishes with the files handed in, then ends the thread.
  ~WriteOuts();
  WriteOuts(const WriteOuts&) = delete;
  WriteOuts& operator=(const WriteOuts&) = delete;

  /// Takes the open file `fd`, written to its end, to start its write-out and close it;
  /// answers its ticket.
  std::size_t start(int fd);
  /// Waits until the file of `ticket` is closed; answers 0 or the error of closing it.
  int closed(std::size_t ticket);

 private:
  void serve();
  /// Starts the write-out of `fd` and closes it; answers 0 or the error of closing.
  static int finish(int fd);

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<int> waiting_;  // files handed in and not closed yet, in order
  std::size_t handedIn_ = 0;
  std::size_t closed_ = 0;   // the files of the first `closed_` tickets are closed
  std::map<std::size_t, int> errors_;  // ticket, error of closing its file
  bool tried_ = false;       // to start the thread
  bool stopping_ = false;
  std::thread thread_;
};

/// Finished temporary files, each to replace its output; commit() puts them in place: it
/// flushes every file, renames each over its output, and flushes each folder that got
/// one. Until then an output is as it was; from then on it is whole on disk. The file
/// systems that `fileSystems` can flush as a whole are flushed once for all their files,
/// and once for all their folders; the others a file and a folder at a time. A file whose
/// write-out `writeOuts` started is committed once it is closed. The files not committed
/// are removed when it ends.
class PendingFiles {
 public:
  explicit PendingFiles(FileSystems* fileSystems = nullptr, WriteOuts* writeOuts = nullptr)
      : fileSystems_(fileSystems), writeOuts_(writeOuts) {}
  PendingFiles(PendingFiles&& other) noexcept;
  PendingFiles& operator=(PendingFiles&& other) noexcept;
  ~PendingFiles();

  /// Takes the finished temporary file `temporary`, named in the table of temporary files
  /// at `slot`, which is to replace `output` on the file system `device`, and whose
  /// write-out has the ticket `writeOut` of the WriteOuts.
  void add(std::string temporary, std::string output, char* slot, dev_t device,
           std::size_t writeOut);
  /// The files taken and not committed yet.
  std::size_t size() const { return files_.size(); }
  /// Puts every file taken in place; answers for each, in the order taken, an empty
  /// string or the failure as outputFailure() words it. A file that failed is removed,
  /// and its output left as it was, except when only the flush of its folder failed.
  std::vector<std::string> commit();

 private:
  struct File {
    std::string temporary;
    std::string output;
    char* slot;
    dev_t device;
    std::size_t writeOut;
  };

  /// Waits until every file is closed; one that could not be closed has failed.
  void waitForWriteOuts(std::vector<std::string>& failures);
  /// Flushes as a whole each file system that holds a file without a failure; answers
  /// the files without a failure on those that could not be, to be flushed one by one.
  std::vector<std::size_t> flushFileSystems(const std::vector<std::string>& failures);
  void flushFiles(std::vector<std::string>& failures);
  void renameFiles(std::vector<std::string>& failures);
  void flushFolders(std::vector<std::string>& failures);
  void forgetAll();

  FileSystems* fileSystems_;
  WriteOuts* writeOuts_;
  std::vector<File> files_;
};

/// While a CommitBatch exists in a process, TemporaryFile::commit() there only starts
/// writing its file out and leaves it to the batch, which puts the files in place when
/// told to. One batch at a time in a process; the thread that writes the documents is
/// the one that uses it. The files taken out of it must be committed before it ends.
class CommitBatch {
 public:
  CommitBatch();
  /// Removes the files that were not committed.
  ~CommitBatch();
  CommitBatch(const CommitBatch&) = delete;
  CommitBatch& operator=(const CommitBatch&) = delete;

  /// The batch of this process; nullptr when there is none.
  static CommitBatch* current();

  /// Watches the file system of a temporary file about to be written: see FileSystems.
  void watch(dev_t device, const std::string& file) { fileSystems_.watch(device, file); }
  /// Takes a finished temporary file, still open as `fd`: starts its write-out, closes it
  /// and puts it in the batch (see PendingFiles::add).
  void add(std::string temporary, std::string output, char* slot, dev_t device, int fd) {
    pending_.add(std::move(temporary), std::move(output), slot, device, writeOuts_.start(fd));
  }
  std::size_t size() const { return pending_.size(); }
  /// Takes the files out of the batch, to be committed apart (on another thread, say).
  PendingFiles take();
  /// Puts the files of the batch in place, as PendingFiles::commit() does.
  std::vector<std::string> commit() { return pending_.commit(); }

 private:
  // Both outlive every batch taken: see the class comment.
  FileSystems fileSystems_;
  WriteOuts writeOuts_;
  PendingFiles pending_{&fileSystems_, &writeOuts_};
};

/// The folder that holds `path`: "." for a bare name, "/" for a name at the root.
std::string folderOf(const std::string& path);

/// Flushes the folder that holds `path` to disk, so that a rename in it lasts; answers 0
/// or the error.
int flushFolderOf(const std::string& path);

}  // namespace quillon
