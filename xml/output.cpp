// Writing the document: a pretty printer for documents of elements with attributes and
// nothing else, onto a temporary file that replaces the output only when everything has
// been written.
#include "output.hpp"

#include "commit_batch.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <string_view>
#include <system_error>

namespace quillon {

namespace {

// Bits that differ from one call to the next, in this process and in any other: the
// clock, a count of the calls and the address of a local (processes forked from one
// another start from the same count) mixed by splitmix64.
std::uint64_t freshBits() {
  static std::atomic<std::uint64_t> calls{0};
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::uint64_t bits = static_cast<std::uint64_t>(now.tv_nsec) ^
                       (static_cast<std::uint64_t>(now.tv_sec) << 30) ^
                       (calls++ * 0x9E3779B97F4A7C15u) ^ reinterpret_cast<std::uintptr_t>(&now);
  bits += 0x9E3779B97F4A7C15u;
  bits = (bits ^ (bits >> 30)) * 0xBF58476D1CE4E5B9u;
  bits = (bits ^ (bits >> 27)) * 0x94D049BB133111EBu;
  return bits ^ (bits >> 31);
}

// Makes the file that `path` names, its last six characters (XXXXXX) replaced in place by
// a name of its own, as mkstemp does, but with the permission bits of any new file: 0666
// less what the umask takes away, applied by the kernel. Finding the umask out instead
// means changing it for a moment, for every thread of the program, and a file another
// thread made meanwhile would get no mask at all. Answers the open file, or -1 with errno
// set.
int createUniqueFile(char* path) {
  constexpr std::string_view kLetters =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  constexpr int kAttempts = 100;
  char* name = path + std::strlen(path) - 6;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::uint64_t bits = freshBits();
    for (int i = 0; i < 6; ++i) {
      name[i] = kLetters[bits % kLetters.size()];
      bits /= kLetters.size();
    }
    int fd = open(path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;  // errno is EEXIST
}

// Writes all of `bytes` to `fd`; answers 0, or the error that stopped it.
int writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return written < 0 ? errno : EIO;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

// The escape of each byte that an attribute value cannot carry as it is; nullptr for the
// others.
struct Escapes {
  const char* of[256] = {};
  constexpr Escapes() {
    of[static_cast<unsigned char>('&')] = "&amp;";
    of[static_cast<unsigned char>('<')] = "&lt;";
    of[static_cast<unsigned char>('"')] = "&quot;";
    of[static_cast<unsigned char>('\t')] = "&#x9;";
    of[static_cast<unsigned char>('\n')] = "&#xA;";
    of[static_cast<unsigned char>('\r')] = "&#xD;";
  }
};
constexpr Escapes kEscapes;
// The longest escape: a value takes at most this many bytes per byte.
constexpr std::size_t kLongestEscape = 6;

// Copies a value with the escapes that keep it intact when it is read back; answers the
// end of the copy.
char* copyAttributeValue(std::string_view value, char* out) {
  for (char c : value) {
    const char* escape = kEscapes.of[static_cast<unsigned char>(c)];
    if (!escape) {
      *out++ = c;
      continue;
    }
    while (*escape) *out++ = *escape++;
  }
  return out;
}

// The blanks of the deepest indentation, and room to copy a short one as a block.
constexpr std::size_t kBlanksSize = 256;
constexpr std::string_view kBlanks =
    "                                                                "
    "                                                                "
    "                                                                "
    "                                                                "
    "                                ";

}  // namespace

void TextBuffer::grow(std::size_t more) {
  std::size_t capacity = std::max(2 * capacity_, std::max<std::size_t>(size_ + more, 4096));
  std::unique_ptr<char[]> data(new char[capacity]);
  if (size_) std::memcpy(data.get(), data_.get(), size_);
  data_ = std::move(data);
  capacity_ = capacity;
}

TemporaryFile::TemporaryFile(const std::string& outputName) : outputName_(outputName) {
  // The file is made in the table itself, so that its name is known before it exists.
  slot_ = claimTemporaryFile(outputName + ".tmp-XXXXXX");
  if (!slot_) fail(errno);
  char* path = slot_;
  int fd = createUniqueFile(path);
  if (fd < 0) {
    int error = errno;
    releaseTemporaryFile(slot_);
    fail(error);
  }
  path_ = path;
  fd_ = fd;
  watchFileSystem();
}

// In a batch, the file system is watched before the file holds a byte, so that a failure
// to write it out is reported by the batch's flush of the file system.
void TemporaryFile::watchFileSystem() {
  CommitBatch* batch = CommitBatch::current();
  struct stat status;
  if (!batch || fstat(fd_, &status) != 0) return;  // unwatched, it is flushed on its own
  device_ = status.st_dev;
  batch->watch(device_, path_);
}

TemporaryFile::~TemporaryFile() {
  if (fd_ >= 0) close(fd_);
  if (!path_.empty()) std::remove(path_.c_str());
  releaseTemporaryFile(slot_);
}

// A large output is sent to the disk a piece at a time as it is written, so that the
// flush at the end waits for the last piece and not for the whole file.
void TemporaryFile::write(std::string_view bytes) {
  if (int error = writeAll(fd_, bytes)) fail(error);
  written_ += bytes.size();
  if (written_ - startedOut_ < kWriteOutPiece) return;
  (void)sync_file_range(fd_, static_cast<off_t>(startedOut_),
                        static_cast<off_t>(written_ - startedOut_), SYNC_FILE_RANGE_WRITE);
  startedOut_ = written_;
}

void TemporaryFile::commit() {
  int fd = fd_;
  fd_ = -1;
  // In a batch the write-out only starts, and the batch flushes the file with the others
  // (any error shows there).
  if (CommitBatch* batch = CommitBatch::current()) {
    batch->add(path_, outputName_, slot_, device_, fd);
    path_.clear();
    slot_ = nullptr;
    return;
  }
  // Alone, the file is on disk before the rename, and the rename on disk after it: a
  // crash right after the program reported success cannot leave an empty or a missing
  // output.
  int error = fsync(fd) == 0 ? 0 : errno;
  if (close(fd) != 0 && !error && errno != EINTR) error = errno;
  if (error) fail(error);
  if (std::rename(path_.c_str(), outputName_.c_str()) != 0) fail(errno);
  releaseTemporaryFile(slot_);
  path_.clear();
  slot_ = nullptr;
  if (int folderError = flushFolderOf(outputName_)) fail(folderError);
}

void TemporaryFile::fail(int error) {
  throw std::runtime_error(outputFailure(outputName_, std::strerror(error ? error : EIO)));
}

void TemporaryFile::setMode(mode_t mode) {
  if (fchmod(fd_, mode) != 0) fail(errno);
}

namespace {

std::string temporaryFolder() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp && *tmp ? tmp : "/tmp";
}

// An unnamed file in `folder`, gone as soon as it is closed, whatever ends the program;
// -1 with errno set when there is none.
int unnamedFile(const std::string& folder) {
  int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
  // A file system without O_TMPFILE: a named file, unlinked at once.
  std::string name = folder + "/quillon-XXXXXX";
  fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) unlink(name.c_str());
  return fd;
}

}  // namespace

std::string outputFailure(const std::string& outputName, const std::string& reason) {
  if (outputName == "-") return "Cannot write to standard output: " + reason;
  return "Cannot write output file " + outputName + ": " + reason;
}

bool writesOnto(const std::string& outputName, const std::string& path) {
  struct stat output, file;
  return outputName != "-" && stat(outputName.c_str(), &output) == 0 &&
         stat(path.c_str(), &file) == 0 && output.st_dev == file.st_dev &&
         output.st_ino == file.st_ino;
}

std::string linkTarget(const std::string& path) {
  std::string current = path;
  for (int links = 0; links <= 40; ++links) {  // Linux's own limit
    struct stat status;
    if (lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return current;
    char target[4096];
    ssize_t length = readlink(current.c_str(), target, sizeof target);
    if (length < 0) throw std::system_error(errno, std::generic_category());
    if (length == sizeof target) throw std::system_error(ENAMETOOLONG, std::generic_category());
    std::string next(target, static_cast<std::size_t>(length));
    current = next[0] == '/' ? next : folderOf(current) + "/" + next;
  }
  throw std::system_error(ELOOP, std::generic_category());
}

void OutputFile::open() {
  if (outputName_ == "-") {
    device_ = STDOUT_FILENO;
    opened_ = true;
    return;
  }
  struct stat status;
  bool exists = stat(outputName_.c_str(), &status) == 0;
  if (!exists && errno != ENOENT) fail(errno);
  if (!exists || S_ISREG(status.st_mode)) {
    std::string target;
    try {
      target = linkTarget(outputName_);
    } catch (const std::system_error& e) {
      fail(e.code().value());
    }
    replacement_.emplace(target);
    if (exists) replacement_->setMode(status.st_mode & 0777);
  } else if (S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode)) {
    device_ = ::open(outputName_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (device_ < 0) fail(errno);
  } else if (S_ISDIR(status.st_mode)) {
    fail(EISDIR);
  } else {
    throw std::runtime_error(outputFailure(
        outputName_, "it is neither a regular file, a character device nor a pipe"));
  }
  opened_ = true;
}

OutputFile::~OutputFile() {
  if (device_ > STDOUT_FILENO) close(device_);
  if (spool_ >= 0) close(spool_);
}

void OutputFile::write(std::string_view bytes) {
  if (!opened_) open();
  if (replacement_) {
    replacement_->write(bytes);
  } else {
    spool(bytes);
  }
}

// An output that comes in one piece goes straight into the device; a longer one is
// collected first, so that a run that fails half-way writes nothing there.
void OutputFile::commit(std::string_view rest) {
  if (!opened_) open();
  if (replacement_) {
    replacement_->write(rest);
    replacement_->commit();
    return;
  }
  if (device_ == STDOUT_FILENO) {
    std::cout.flush();
    std::fflush(stdout);
  }
  if (spool_ < 0) {
    if (int error = writeAll(device_, rest)) fail(error);
  } else {
    spool(rest);
    copySpoolToDevice();
  }
  if (device_ > STDOUT_FILENO) {
    int fd = device_;
    device_ = -1;
    if (close(fd) != 0 && errno != EINTR) fail(errno);
  }
}

void OutputFile::spool(std::string_view bytes) {
  if (spool_ < 0) {
    const std::string folder = temporaryFolder();
    spool_ = unnamedFile(folder);
    if (spool_ < 0) {
      throw std::runtime_error(outputFailure(
          outputName_, "cannot make a temporary file in " + folder + ": " + std::strerror(errno)));
    }
  }
  if (int error = writeAll(spool_, bytes)) fail(error);
}

void OutputFile::copySpoolToDevice() {
  if (lseek(spool_, 0, SEEK_SET) != 0) fail(errno);
  char buffer[1 << 16];
  for (;;) {
    ssize_t length = read(spool_, buffer, sizeof buffer);
    if (length < 0 && errno == EINTR) continue;
    if (length < 0) fail(errno);
    if (length == 0) return;
    if (int error = writeAll(device_, {buffer, static_cast<std::size_t>(length)})) fail(error);
  }
}

void OutputFile::fail(int error) {
  throw std::runtime_error(outputFailure(outputName_, std::strerror(error ? error : EIO)));
}

DocumentWriter::Piece::Piece(std::string text) : padded(std::move(text)), size(padded.size()) {
  if (padded.size() < kShort) padded.resize(kShort, '\0');
}

DocumentWriter::DocumentWriter(const DocumentTarget& target, const XmlDocument& document)
    : memory_(target.text), document_(document) {
  if (memory_) {
    memory_->clear();
  } else if (!target.discard) {
    file_.emplace(target.path);
  }
  out_.room(kRoom);  // pages never written are never touched
}

//   <?xml version="1.0" encoding="UTF-8" standalone="no" ?>
//   <!DOCTYPE modelica SYSTEM "...">
//   <modelica>
//     <quillon ...
void DocumentWriter::begin(std::string_view dtdSystemId, const XmlElement* root,
                           const XmlElement* top) {
  rootName_ = document_.nameText(root->name());
  topName_ = document_.nameText(top->name());
  out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n";
  out_ += "<!DOCTYPE ";
  out_ += rootName_;
  out_ += " SYSTEM \"";
  out_ += dtdSystemId;
  out_ += "\">\n";
  learnNames();
  startTag(root, 0, ">\n");
  startTag(top, 1, "");
}

DocumentWriter::~DocumentWriter() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

// The first child is written at once: a document of one class gains nothing from a
// thread. The thread starts with the second, and each child goes to it once it has
// written the one before; without a thread (none could be made) they are written at once.
void DocumentWriter::child(const XmlElement* element) { handIn({Part::Child, element, nullptr}); }

void DocumentWriter::openChild(const XmlElement* element, const XmlElement* first) {
  opened_ = element;
  handIn({Part::Open, element, first});
}

void DocumentWriter::childrenOfOpen(const XmlElement* first) {
  if (first) handIn({Part::Children, nullptr, first});
}

void DocumentWriter::closeChild() { handIn({Part::End, opened_, nullptr}); }

// The names are learnt only while the thread has nothing to write, as it reads them; an
// end tag needs no name the start tag did not.
void DocumentWriter::handIn(const Item& item) {
  if (whileBuilding_ && !thread_.joinable() && handedIn_++ > 0) startThread();
  if (!thread_.joinable()) {
    learnNames();
    write(item);
    return;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  if (item.part != Part::End) {
    waitUntilWritten(lock);
    learnNames();
  }
  pending_.push_back(item);
  lock.unlock();
  changed_.notify_all();
}

// The bytes go to the file from a thread of their own too, so that copying them into the
// file does not hold up the writing of elements.
void DocumentWriter::startThread() {
  try {
    if (file_ && !failure_) output_.emplace(*file_);
    thread_ = std::thread([this] { serve(); });
  } catch (const std::system_error&) {
  }
}

std::size_t DocumentWriter::elementCount() {
  std::unique_lock<std::mutex> lock(mutex_);
  waitUntilWritten(lock);
  return elementCount_;
}

void DocumentWriter::waitUntilWritten(std::unique_lock<std::mutex>& lock) {
  changed_.wait(lock, [this] { return pending_.empty(); });
}

void DocumentWriter::serve() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return !pending_.empty() || stopping_; });
    if (stopping_) return;
    const Item item = pending_.front();
    lock.unlock();
    write(item);
    lock.lock();
    pending_.pop_front();
    changed_.notify_all();
  }
}

template <typename Step>
bool DocumentWriter::unlessFailed(Step step) {
  if (failure_) return false;
  try {
    step();
    return true;
  } catch (...) {
    failure_ = std::current_exception();
    return false;
  }
}

void DocumentWriter::write(const Item& item) {
  switch (item.part) {
    case Part::Child:
      writeSubtree(item.element, 2);
      break;
    case Part::Open:
      ++elementCount_;
      unlessFailed([&] {
        openTop();
        startTag(item.element, 2, ">\n");
      });
      writeSiblings(item.first, 3);
      break;
    case Part::Children:
      writeSiblings(item.first, 3);
      break;
    case Part::End:
      unlessFailed([&] { endTag(item.element, 2); });
      break;
  }
}

void DocumentWriter::writeSiblings(const XmlElement* first, std::size_t depth) {
  for (const XmlElement* e = first; e; e = e->getNextElementSibling()) writeSubtree(e, depth);
}

void DocumentWriter::writeSubtree(const XmlElement* element, std::size_t depth) {
  const bool written = unlessFailed([&] {
    openTop();
    elementCount_ += elements(element, depth);
  });
  if (!written) elementCount_ += XmlDocument::countElements(element);
}

void DocumentWriter::openTop() {
  if (!topHasChildren_) out_ += ">\n";
  topHasChildren_ = true;
}

void DocumentWriter::finish() {
  elementCount();
  if (output_ && !failure_) {
    try {
      output_->wait();
    } catch (...) {
      failure_ = std::current_exception();
    }
  }
  if (failure_) std::rethrow_exception(failure_);
  if (topHasChildren_) {
    out_ += kBlanks.substr(0, 2);
    out_ += "</";
    out_ += topName_;
    out_ += ">\n";
  } else {
    out_ += "/>\n";
  }
  out_ += "</";
  out_ += rootName_;
  out_ += ">\n";
  if (memory_) {
    *memory_ += out_.view();
  } else if (file_) {
    file_->commit(out_.view());
  }
  out_.clear();
}

void DocumentWriter::learnNames() {
  for (std::size_t name = names_.size(); name < document_.nameCount(); ++name) {
    const std::string& text = document_.nameText(static_cast<XmlName>(name));
    names_.push_back({Piece("<" + text), Piece(" " + text + "=\""), Piece("</" + text + ">\n")});
  }
}

// Writes the subtree with an explicit stack of open elements instead of recursion.
std::size_t DocumentWriter::elements(const XmlElement* element, std::size_t depth) {
  std::size_t count = 0;
  std::vector<const XmlElement*> open;  // ancestors of the next element, within the subtree
  const XmlElement* next = element;
  while (next) {
    ++count;
    if (const XmlElement* child = next->getFirstElementChild()) {
      startTag(next, depth + open.size(), ">\n");
      open.push_back(next);
      next = child;
      continue;
    }
    startTag(next, depth + open.size(), "/>\n");
    // Close finished ancestors until one has a further child.
    while (!open.empty() && !next->getNextElementSibling()) {
      next = open.back();
      open.pop_back();
      endTag(next, depth + open.size());
    }
    next = open.empty() ? nullptr : next->getNextElementSibling();
    flushIfFull();
  }
  flushIfFull();
  return count;
}

namespace {

// How far ahead of an element the writer asks for the memory of the elements to come.
constexpr std::uintptr_t kPrefetchDistance = 1024;

// Asks for the cache line `distance` bytes past `address`, which may lie anywhere: a
// prefetch never faults.
void prefetchPast(const void* address, std::uintptr_t distance) {
  __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(address) +
                                                   distance));
}

// The walker makes elements, attributes and values in document order, each kind in
// storage of its own, on another processor: the writer, which reads them in the same
// order shortly after, would otherwise wait for each cache line to come over from there.
void prefetchAhead(const XmlElement* element) {
  prefetchPast(element, kPrefetchDistance);
  if (const XmlAttribute* first = element->firstAttribute()) {
    prefetchPast(first, kPrefetchDistance);
    prefetchPast(first->value.data(), kPrefetchDistance / 2);
  }
}

// Copies the indentation of `depth` levels.
char* copyIndentation(std::size_t depth, char* out) {
  std::size_t size = std::min(2 * depth, kBlanksSize);
  if (size <= 32) {
    std::memcpy(out, kBlanks.data(), 32);  // a fixed size: a few moves, no call
  } else {
    std::memcpy(out, kBlanks.data(), size);
  }
  return out + size;
}

}  // namespace

// Asks for room for the longest bytes the tag can take, then copies without further
// checks.
void DocumentWriter::startTag(const XmlElement* element, std::size_t depth,
                              std::string_view close) {
  static_assert(kBlanks.size() == kBlanksSize + Piece::kShort && kBlanksSize == kMaxIndentation);
  prefetchAhead(element);
  const NameBytes& bytes = names_[element->name()];
  std::size_t longest = kMaxIndentation + Piece::kShort + bytes.start.size + close.size();
  for (const XmlAttribute* a = element->firstAttribute(); a; a = a->next) {
    longest += Piece::kShort + names_[a->name].attribute.size + 1 +
               kLongestEscape * a->value.size();
  }
  char* out = out_.room(longest);
  out = copyIndentation(depth, out);
  out = bytes.start.copyTo(out);
  for (const XmlAttribute* a = element->firstAttribute(); a; a = a->next) {
    out = names_[a->name].attribute.copyTo(out);
    out = copyAttributeValue(a->value, out);
    *out++ = '"';
  }
  for (char c : close) *out++ = c;
  out_.end(out);
}

void DocumentWriter::endTag(const XmlElement* element, std::size_t depth) {
  const Piece& end = names_[element->name()].end;
  char* out = out_.room(kMaxIndentation + Piece::kShort + end.size);
  out = copyIndentation(depth, out);
  out_.end(end.copyTo(out));
}

void DocumentWriter::flushIfFull() {
  if (out_.size() < kChunk) return;
  if (memory_) {
    *memory_ += out_.view();
  } else if (output_) {
    output_->send(out_);  // hands back the buffer written before, or a new one
  } else if (file_) {
    file_->write(out_.view());
  }
  out_.clear();
  out_.room(kRoom);
}

OutputThread::OutputThread(OutputFile& file) : file_(file) {
  thread_ = std::thread([this] { serve(); });
}

OutputThread::~OutputThread() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void OutputThread::send(TextBuffer& bytes) {
  std::unique_lock<std::mutex> lock(mutex_);
  waitUntilWritten(lock);
  std::swap(pending_, bytes);
  bytes.clear();
  busy_ = true;
  lock.unlock();
  changed_.notify_all();
}

void OutputThread::wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  waitUntilWritten(lock);
}

void OutputThread::waitUntilWritten(std::unique_lock<std::mutex>& lock) {
  changed_.wait(lock, [this] { return !busy_; });
  if (failure_) std::rethrow_exception(failure_);
}

void OutputThread::serve() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return busy_ || stopping_; });
    if (stopping_) return;
    lock.unlock();
    std::exception_ptr failure;
    try {
      file_.write(pending_.view());
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    if (failure && !failure_) failure_ = failure;
    busy_ = false;
    changed_.notify_all();
  }
}

}  // namespace quillon
