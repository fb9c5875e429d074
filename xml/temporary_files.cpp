// The table of temporary files: blocks of places in memory that a signal handler can read
// without locks, shared with the processes forked after a block was made.
#include "temporary_files.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>

namespace quillon {

namespace {

constexpr std::size_t kNameSize = 4096;  // PATH_MAX: the kernel takes no longer path
constexpr std::size_t kFirstChunk = 8;
constexpr int kMaxChunks = 40;  // each at least twice the one before: room beyond need

// A block of places. An owner is 0 when the place is free, -pid while process pid writes
// the name into it, and pid once the name is complete: from then on the file may exist.
struct Chunk {
  std::size_t size;
  std::atomic<pid_t>* owners;
  char* names;  // `size` names of kNameSize bytes each

  char* name(std::size_t i) { return names + i * kNameSize; }
};

// The blocks in order. The list itself is in the memory of this process: a block that a
// forked process adds is mapped in that process alone.
std::atomic<Chunk*> chunks[kMaxChunks];

// Maps a block of `size` places as the list's block `index`; nullptr when memory is short.
// Of two threads adding the same block, the first wins and the other uses its block.
Chunk* addChunk(int index, std::size_t size) {
  std::size_t bytes = sizeof(Chunk) + size * (sizeof(std::atomic<pid_t>) + kNameSize);
  void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return nullptr;
  auto* chunk = new (memory) Chunk;
  chunk->size = size;
  chunk->owners = reinterpret_cast<std::atomic<pid_t>*>(chunk + 1);
  for (std::size_t i = 0; i < size; ++i) new (chunk->owners + i) std::atomic<pid_t>(0);
  chunk->names = reinterpret_cast<char*>(chunk->owners + size);
  Chunk* expected = nullptr;
  if (chunks[index].compare_exchange_strong(expected, chunk)) return chunk;
  munmap(memory, bytes);
  return expected;
}

// Block `index`, added with `size` places when it does not exist yet.
Chunk* chunkAt(int index, std::size_t size) {
  Chunk* chunk = chunks[index].load();
  return chunk ? chunk : addChunk(index, size);
}

// Removes the files that `process` owns; frees their places when `release`.
void removeFilesOf(pid_t process, bool release) {
  for (const std::atomic<Chunk*>& entry : chunks) {
    Chunk* chunk = entry.load();
    if (!chunk) return;
    for (std::size_t i = 0; i < chunk->size; ++i) {
      pid_t owner = chunk->owners[i].load();
      if (owner == process) unlink(chunk->name(i));
      if (release && (owner == process || owner == -process)) chunk->owners[i].store(0);
    }
  }
}

}  // namespace

void reserveTemporaryFiles(std::size_t count) {
  std::size_t room = 0;
  for (int index = 0; index < kMaxChunks && room < count; ++index) {
    Chunk* chunk = chunkAt(index, std::max(count - room, kFirstChunk));
    if (!chunk) return;  // the table grows when a file needs it, or says why it cannot
    room += chunk->size;
  }
}

char* claimTemporaryFile(std::string_view name) {
  if (name.size() >= kNameSize) {
    errno = ENAMETOOLONG;
    return nullptr;
  }
  const pid_t self = getpid();
  std::size_t size = kFirstChunk;
  for (int index = 0; index < kMaxChunks; ++index) {
    Chunk* chunk = chunkAt(index, size);
    if (!chunk) break;
    for (std::size_t i = 0; i < chunk->size; ++i) {
      // Read first: a failed exchange takes the place's cache line from the processes
      // that own the places around it.
      pid_t expected = 0;
      if (chunk->owners[i].load(std::memory_order_relaxed) != 0 ||
          !chunk->owners[i].compare_exchange_strong(expected, -self)) {
        continue;
      }
      char* copy = chunk->name(i);
      std::memcpy(copy, name.data(), name.size());
      copy[name.size()] = '\0';
      chunk->owners[i].store(self);
      return copy;
    }
    size = 2 * chunk->size;
  }
  errno = ENOMEM;
  return nullptr;
}

void releaseTemporaryFile(char* name) {
  if (!name) return;
  for (const std::atomic<Chunk*>& entry : chunks) {
    Chunk* chunk = entry.load();
    if (!chunk) return;
    if (name >= chunk->names && name < chunk->names + chunk->size * kNameSize) {
      chunk->owners[(name - chunk->names) / kNameSize].store(0);
      return;
    }
  }
}

void removeTemporaryFiles() { removeFilesOf(getpid(), false); }

void removeTemporaryFilesOf(pid_t process) { removeFilesOf(process, true); }

}  // namespace quillon
