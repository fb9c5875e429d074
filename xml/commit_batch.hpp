// Documents put in place a batch at a time: many files flushed to disk together, so that
// the disk is made to wait once for the batch and not twice for each document.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace quillon {

/// The file systems that the documents of a process go to, each flushed as a whole
/// (syncfs) through a folder on it that is held open from before the process wrote its
/// first document there: the flush then reports every write on that file system that
/// failed since, even one that another process's flush has reported already. Once such
/// a flush has failed, or where the kernel cannot be trusted to report failures (before
/// Linux 5.8), a file system is flushed a file and a folder at a time instead, so that
/// each failure is known by its file. Safe to use from several threads.
class FileSystems {
 public:
  FileSystems() = default;
  ~FileSystems();
  FileSystems(const FileSystems&) = delete;
  FileSystems& operator=(const FileSystems&) = delete;

  /// Watches the file system `device` through `folder`, on it, unless it is watched
  /// already. Call it before anything is written to a new file on that file system.
  void watch(dev_t device, const std::string& folder);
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

/// Finished temporary files, each to replace its output; commit() puts them in place: it
/// flushes every file, renames each over its output, and flushes each folder that got
/// one. Until then an output is as it was; from then on it is whole on disk. The file
/// systems that `fileSystems` can flush as a whole are flushed once for all their files,
/// and once for all their folders; the others a file and a folder at a time. The files
/// not committed are removed when it ends.
class PendingFiles {
 public:
  explicit PendingFiles(FileSystems* fileSystems = nullptr) : fileSystems_(fileSystems) {}
  PendingFiles(PendingFiles&& other) noexcept;
  PendingFiles& operator=(PendingFiles&& other) noexcept;
  ~PendingFiles();

  /// Takes the finished temporary file `temporary`, named in the table of temporary files
  /// at `slot`, which is to replace `output` on the file system `device`.
  void add(std::string temporary, std::string output, char* slot, dev_t device);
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
  };

  /// Flushes as a whole each file system that holds a file without a failure; answers
  /// the files without a failure on those that could not be, to be flushed one by one.
  std::vector<std::size_t> flushFileSystems(const std::vector<std::string>& failures);
  void flushFiles(std::vector<std::string>& failures);
  void renameFiles(std::vector<std::string>& failures);
  void flushFolders(std::vector<std::string>& failures);
  void forgetAll();

  FileSystems* fileSystems_;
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
  void watch(dev_t device, const std::string& folder) { fileSystems_.watch(device, folder); }
  void add(std::string temporary, std::string output, char* slot, dev_t device) {
    pending_.add(std::move(temporary), std::move(output), slot, device);
  }
  std::size_t size() const { return pending_.size(); }
  /// Takes the files out of the batch, to be committed apart (on another thread, say).
  PendingFiles take();
  /// Puts the files of the batch in place, as PendingFiles::commit() does.
  std::vector<std::string> commit() { return pending_.commit(); }

 private:
  FileSystems fileSystems_;  // outlives every batch taken: see the class comment
  PendingFiles pending_{&fileSystems_};
};

/// Flushes the folder that holds `path` to disk, so that a rename in it lasts; answers 0
/// or the error.
int flushFolderOf(const std::string& path);

}  // namespace quillon
