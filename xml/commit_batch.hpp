// Documents put in place a batch at a time: many files flushed to disk together, so that
// the disk is made to wait once for the batch and not twice for each document.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace quillon {

/// Finished temporary files, each to replace its output; commit() puts them in place: it
/// flushes every file, renames each over its output, and flushes each folder that got
/// one. Until then an output is as it was; from then on it is whole on disk. The files
/// not committed are removed when it ends.
class PendingFiles {
 public:
  PendingFiles() = default;
  PendingFiles(PendingFiles&& other) noexcept;
  PendingFiles& operator=(PendingFiles&& other) noexcept;
  ~PendingFiles();

  /// Takes the finished temporary file `temporary`, named in the table of temporary files
  /// at `slot`, which is to replace `output`.
  void add(std::string temporary, std::string output, char* slot);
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
  };

  void flushFiles(std::vector<std::string>& failures);
  void renameFiles(std::vector<std::string>& failures);
  void flushFolders(std::vector<std::string>& failures);
  void forgetAll();

  std::vector<File> files_;
};

/// While a CommitBatch exists in a process, TemporaryFile::commit() there only starts
/// writing its file out and leaves it to the batch, which puts the files in place when
/// told to. One batch at a time in a process; the thread that writes the documents is
/// the one that uses it.
class CommitBatch {
 public:
  CommitBatch();
  /// Removes the files that were not committed.
  ~CommitBatch();
  CommitBatch(const CommitBatch&) = delete;
  CommitBatch& operator=(const CommitBatch&) = delete;

  /// The batch of this process; nullptr when there is none.
  static CommitBatch* current();

  void add(std::string temporary, std::string output, char* slot) {
    pending_.add(std::move(temporary), std::move(output), slot);
  }
  std::size_t size() const { return pending_.size(); }
  /// Takes the files out of the batch, to be committed apart (on another thread, say).
  PendingFiles take();
  /// Puts the files of the batch in place, as PendingFiles::commit() does.
  std::vector<std::string> commit() { return pending_.commit(); }

 private:
  PendingFiles pending_;
};

/// Flushes the folder that holds `path` to disk, so that a rename in it lasts; answers 0
/// or the error.
int flushFolderOf(const std::string& path);

}  // namespace quillon
