// The order in which a library run hands out its files: the large files first, largest
// first and one at a time, so that none is left for the end while the other workers
// idle; then the others in runs of neighbours (one folder's files together, so that a
// worker writes into few folders and workers seldom write into the same one), in runs
// that shrink as the files run out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace quillon::library {

class HandOut {
 public:
  /// Files of `kLargeFile` bytes or more go out first.
  static constexpr std::uintmax_t kLargeFile = 64 * 1024;

  /// `sizes` are the bytes of each file, in the run's order (0 where not known); the
  /// files go to `workers` workers, numbered from 0.
  HandOut(const std::vector<std::uintmax_t>& sizes, std::size_t workers);

  /// The next file for `worker`: one given back first, then the next of its run, then the
  /// first of a new run; nothing when every file has gone out.
  std::optional<std::size_t> next(std::size_t worker);
  /// Puts a file that went out back, to go out again before the others (the last given
  /// back first).
  void giveBack(std::size_t file);
  /// Gives back the files of `worker`'s run that have not gone out: for a worker that
  /// ended.
  void release(std::size_t worker);
  /// The files that have not gone out (or were given back).
  std::size_t left() const { return left_; }
  /// Takes every file that has not gone out.
  std::vector<std::size_t> takeAll();

 private:
  struct Range {
    std::size_t next = 0;
    std::size_t end = 0;
  };

  /// A new run for a worker: the next large file alone, or neighbours in order.
  Range newRun();

  std::vector<std::size_t> order_;     // the large files, then the others
  std::size_t large_ = 0;              // order_[0, large_) are the large files
  std::size_t taken_ = 0;              // order_[taken_, end) belong to no run yet
  std::vector<Range> runs_;            // of each worker, in order_
  std::vector<std::size_t> givenBack_;
  std::size_t left_ = 0;
};

}  // namespace quillon::library
