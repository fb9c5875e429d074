// Handing a class's children over from its parser to its walker.
#include "class_items.hpp"

namespace quillon {

void ClassItems::markFinal() {
  std::lock_guard<std::mutex> lock(mutex_);
  final_ = true;
}

void ClassItems::add(MyAST* child) {
  std::lock_guard<std::mutex> lock(mutex_);
  added_.push_back(child);
  if (added_.size() == kWakingBatch) changed_.notify_one();
}

void ClassItems::finish(MyAST* whole) {
  std::lock_guard<std::mutex> lock(mutex_);
  whole_ = whole;
  finished_ = true;
  changed_.notify_one();
}

void ClassItems::fail() {
  std::lock_guard<std::mutex> lock(mutex_);
  failed_ = true;
  changed_.notify_one();
}

// A walker that has caught up with the parser waits for a batch, not for each child:
// waking a thread costs both threads more than walking a few children.
void ClassItems::waitForMore(std::unique_lock<std::mutex>& lock) {
  changed_.wait(lock, [this] { return added_.size() >= kWakingBatch || finished_ || failed_; });
}

// Takes every child added so far at once, so that the two threads meet once per batch
// and not once per child.
MyAST* ClassItems::next() {
  if (nextTaken_ < taken_.size()) return taken_[nextTaken_++];
  taken_.clear();
  nextTaken_ = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  waitForMore(lock);
  if (added_.empty()) {
    if (failed_) throw ClassCutShort();
    return nullptr;
  }
  taken_.swap(added_);
  return taken_[nextTaken_++];
}

bool ClassItems::isFinal() {
  std::unique_lock<std::mutex> lock(mutex_);
  waitForMore(lock);
  return final_;
}

void ClassItems::reset() {
  added_.clear();
  taken_.clear();
  nextTaken_ = 0;
  final_ = finished_ = failed_ = false;
  whole_ = nullptr;
}

}  // namespace quillon
