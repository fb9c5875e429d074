// Handing out the files of a library run: large ones first, then runs of neighbours.
#include "hand_out.hpp"

#include <algorithm>
#include <numeric>

namespace quillon::library {

HandOut::HandOut(const std::vector<std::uintmax_t>& sizes, std::size_t workers)
    : order_(sizes.size()), runs_(std::max<std::size_t>(workers, 1)), left_(sizes.size()) {
  std::iota(order_.begin(), order_.end(), 0);
  auto small = std::stable_partition(order_.begin(), order_.end(), [&](std::size_t file) {
    return sizes[file] >= kLargeFile;
  });
  std::stable_sort(order_.begin(), small,
                   [&](std::size_t a, std::size_t b) { return sizes[a] > sizes[b]; });
  large_ = static_cast<std::size_t>(small - order_.begin());
}

std::optional<std::size_t> HandOut::next(std::size_t worker) {
  if (!givenBack_.empty()) {
    const std::size_t file = givenBack_.back();
    givenBack_.pop_back();
    --left_;
    return file;
  }
  Range& run = runs_.at(worker);
  if (run.next == run.end) run = newRun();
  if (run.next == run.end) return std::nullopt;
  --left_;
  return order_[run.next++];
}

// Half of what is left shared among the workers: long runs at first, single files at
// the end, where a long run would keep one worker busy while the others wait.
HandOut::Range HandOut::newRun() {
  const std::size_t end = order_.size();
  if (taken_ < large_) return {taken_, ++taken_};
  const std::size_t length = std::max<std::size_t>(1, (end - taken_) / (2 * runs_.size()));
  Range run{taken_, std::min(end, taken_ + length)};
  taken_ = run.end;
  return run;
}

void HandOut::giveBack(std::size_t file) {
  givenBack_.push_back(file);
  ++left_;
}

void HandOut::release(std::size_t worker) {
  Range& run = runs_.at(worker);
  while (run.end > run.next) givenBack_.push_back(order_[--run.end]);  // still left
}

std::vector<std::size_t> HandOut::takeAll() {
  std::vector<std::size_t> files(givenBack_.rbegin(), givenBack_.rend());
  givenBack_.clear();
  for (Range& run : runs_) {
    for (; run.next < run.end; ++run.next) files.push_back(order_[run.next]);
  }
  for (; taken_ < order_.size(); ++taken_) files.push_back(order_[taken_]);
  left_ = 0;
  return files;
}

}  // namespace quillon::library
