// Objects of one kind allocated in blocks and released all at once.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

namespace quillon {

/// Hands out value-initialised objects from blocks of kBlockSize; release() takes them
/// all back in one step and keeps the blocks for the objects made next. Objects never
/// move, so pointers to them stay valid until release(). A block is storage only until
/// its objects are made, so that the pages of a block never used are never touched.
template <typename T, std::size_t kBlockSize = 1024>
class BlockPool {
  // Objects are left to be overwritten, never destroyed.
  static_assert(std::is_trivially_destructible_v<T>);

 public:
  BlockPool() = default;
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;

  T* create() {
    if (used_ == kBlockSize) nextBlock();
    return new (blocks_[block_].get() + used_++) T();
  }

  void release() {
    started_ = false;
    used_ = kBlockSize;
  }

 private:
  struct FreeStorage {
    void operator()(T* block) const { ::operator delete(static_cast<void*>(block)); }
  };
  using Block = std::unique_ptr<T, FreeStorage>;

  // A block used before is cleared in one go when it is taken again: another thread may
  // have read it since, and taking its memory back a line at a time, object by object,
  // costs far more than one pass over it.
  void nextBlock() {
    std::size_t next = started_ ? block_ + 1 : 0;
    if (next == blocks_.size()) {
      blocks_.emplace_back(static_cast<T*>(::operator new(sizeof(T) * kBlockSize)));
    } else {
      std::memset(static_cast<void*>(blocks_[next].get()), 0, sizeof(T) * kBlockSize);
    }
    block_ = next;
    used_ = 0;
    started_ = true;
  }

  std::vector<Block> blocks_;
  std::size_t block_ = 0;
  std::size_t used_ = kBlockSize;  // objects taken from blocks_[block_]
  bool started_ = false;           // whether blocks_[block_] is in use
};

}  // namespace quillon
