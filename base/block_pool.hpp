// Objects of one kind allocated in blocks and released all at once.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace quillon {

/// Hands out value-initialised objects from blocks of kBlockSize; release() takes them
/// all back in one step and keeps the blocks for the objects made next. Objects never
/// move, so pointers to them stay valid until release().
template <typename T, std::size_t kBlockSize = 1024>
class BlockPool {
 public:
  BlockPool() = default;
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;

  T* create() {
    if (used_ == kBlockSize) nextBlock();
    T* object = &blocks_[block_][used_++];
    *object = T();
    return object;
  }

  void release() {
    started_ = false;
    used_ = kBlockSize;
  }

 private:
  void nextBlock() {
    std::size_t next = started_ ? block_ + 1 : 0;
    if (next == blocks_.size()) blocks_.push_back(std::make_unique<T[]>(kBlockSize));
    block_ = next;
    used_ = 0;
    started_ = true;
  }

  std::vector<std::unique_ptr<T[]>> blocks_;
  std::size_t block_ = 0;
  std::size_t used_ = kBlockSize;  // objects taken from blocks_[block_]
  bool started_ = false;           // whether blocks_[block_] is in use
};

}  // namespace quillon
