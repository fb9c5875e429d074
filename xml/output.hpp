// Writing the document to its file, one top-level element at a time.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "document_reader.hpp"
#include "temporary_files.hpp"
#include "xml_document.hpp"

namespace quillon {

/// A temporary file next to the output; removed unless commit() renames it over the
/// output, and by removeTemporaryFiles() on a signal. Every failure is a
/// std::runtime_error naming the output and the reason.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& outputName);
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  void write(std::string_view bytes);
  /// Gives the file the permission bits `mode` (by default those of a new file).
  void setMode(mode_t mode);
  /// Flushes the file to disk and closes it, then renames it to the output and flushes
  /// the rename to disk; within a CommitBatch, starts the file's write-out, closes it and
  /// leaves the rest to the batch.
  void commit();

 private:
  [[noreturn]] void fail(int error);
  void watchFileSystem();

  std::string outputName_;
  static constexpr std::size_t kWriteOutPiece = 1 << 20;

  std::string path_;
  int fd_ = -1;
  std::size_t written_ = 0;     // bytes written
  std::size_t startedOut_ = 0;  // bytes whose write-out to the disk has been started
  char* slot_ = nullptr;  // its name in the table of files that removeTemporaryFiles() knows
  dev_t device_ = 0;      // its file system, when a batch watches it
};

/// An output put where it belongs. A regular file, or nothing yet, is replaced through a
/// TemporaryFile and keeps its permission bits; a symbolic link is followed to its
/// target, which is replaced and the link kept; a character device or a pipe (and "-",
/// standard output) is written into, once the whole output is there, and never
/// replaced; anything else, such as a folder, is a failure before anything is written.
/// Every failure is a std::runtime_error as outputFailure() words it. Nothing is looked
/// up or made before the first bytes come: a document that fails before then (a syntax
/// error in its source) leaves nothing on the disk, not even a file made and removed.
class OutputFile {
 public:
  explicit OutputFile(std::string outputName) : outputName_(std::move(outputName)) {}
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void write(std::string_view bytes);
  /// Writes `rest`, then puts the whole output in place.
  void commit(std::string_view rest = {});

 private:
  /// Finds out what the output is and makes what writes it.
  void open();
  [[noreturn]] void fail(int error);
  void spool(std::string_view bytes);
  void copySpoolToDevice();

  std::string outputName_;
  bool opened_ = false;
  std::optional<TemporaryFile> replacement_;  // for a regular file
  int device_ = -1;  // the device or pipe written into
  int spool_ = -1;   // an unnamed file that holds what has been written for the device
};

/// "Cannot write output file NAME: REASON" ("Cannot write to standard output: REASON"
/// for "-"): the one wording of every failure to write an output.
std::string outputFailure(const std::string& outputName, const std::string& reason);

/// Whether writing `outputName` would write onto the file at `path`: the same file (same
/// device and inode), also through links. Never for "-".
bool writesOnto(const std::string& outputName, const std::string& path);

/// The file that writing `path` replaces: the end of its chain of symbolic links, or
/// `path` itself. Throws std::system_error for a chain that loops or is too long.
std::string linkTarget(const std::string& path);

/// Bytes collected for writing; appending is a bounds check and a copy.
class TextBuffer {
 public:
  TextBuffer& operator+=(std::string_view text) {
    if (text.empty()) return *this;  // an empty view may hold no address to copy from
    if (text.size() > capacity_ - size_) grow(text.size());
    std::memcpy(data_.get() + size_, text.data(), text.size());
    size_ += text.size();
    return *this;
  }
  TextBuffer& operator+=(char c) {
    if (size_ == capacity_) grow(1);
    data_[size_++] = c;
    return *this;
  }
  /// The end of the text, with room for at least `more` bytes after it; the bytes put
  /// there count once end() is moved past them.
  char* room(std::size_t more) {
    if (more > capacity_ - size_) grow(more);
    return data_.get() + size_;
  }
  /// Makes the text end at `end`, a place in the room last asked for.
  void end(const char* end) { size_ = static_cast<std::size_t>(end - data_.get()); }
  std::size_t size() const { return size_; }
  std::string_view view() const { return {data_.get(), size_}; }
  void clear() { size_ = 0; }

 private:
  /// Makes room for `more` bytes beyond the current size.
  void grow(std::size_t more);

  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

/// Writes the bytes handed to it into an OutputFile on a thread of its own, in the order
/// handed in, while the caller collects the next: send() waits until the bytes sent
/// before are written. The first failure to write is held, and thrown by the next send()
/// or by wait(); the bytes after it are dropped. The thread is joined when the object is
/// destroyed.
class OutputThread {
 public:
  explicit OutputThread(OutputFile& file);
  ~OutputThread();
  OutputThread(const OutputThread&) = delete;
  OutputThread& operator=(const OutputThread&) = delete;

  /// Takes the bytes of `bytes` to be written and leaves it empty.
  void send(TextBuffer& bytes);
  /// Waits until every byte sent is written.
  void wait();

 private:
  void serve();
  /// Waits until the thread has nothing left to write; throws a failure held.
  void waitUntilWritten(std::unique_lock<std::mutex>& lock);

  OutputFile& file_;
  TextBuffer pending_;  // the bytes the thread writes
  bool busy_ = false;   // whether pending_ holds bytes to be written
  bool stopping_ = false;
  std::exception_ptr failure_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread thread_;
};

/// Where a DocumentWriter puts the document: the output file `path` (through
/// OutputFile), the string `text` when it is set, or nowhere when `discard` is set. A
/// `reader`, when set, sees the document too, each piece as it is written.
struct DocumentTarget {
  /// An output file; implicit, so that a file name stands for its target.
  DocumentTarget(std::string outputName) : path(std::move(outputName)) {}
  explicit DocumentTarget(std::string* memory) : text(memory) {}
  /// A target that drops the document: the whole translation runs, nothing is written.
  static DocumentTarget discarding() {
    DocumentTarget target(nullptr);
    target.discard = true;
    return target;
  }
  std::string path;
  std::string* text = nullptr;
  bool discard = false;
  DocumentReader* reader = nullptr;
};

/// Writes a document pretty-printed in UTF-8: the XML declaration, the DOCTYPE, then one
/// element per line, each indented two blanks deeper than its parent (no deeper than
/// kMaxIndentation blanks). The document element and its single child stay open while
/// the children of that child are written one by one, so that each can be released
/// once written. A caller that builds each child in the document's other storage
/// (XmlDocument::turn()) may ask for the children after the first to be written on a
/// thread of the writer's own while it builds the next one; the thread is joined in
/// finish() and when the writer is destroyed, so that none outlives it. On any failure
/// the temporary file is removed and an existing output file is left as it was.
class DocumentWriter {
 public:
  DocumentWriter(const DocumentTarget& target, const XmlDocument& document);
  ~DocumentWriter();
  DocumentWriter(const DocumentWriter&) = delete;
  DocumentWriter& operator=(const DocumentWriter&) = delete;

  /// Writes the start of the document: the declaration, the DOCTYPE, the document
  /// element `root` and the start tag of `top`, its single child, without their ends.
  void begin(std::string_view dtdSystemId, const XmlElement* root, const XmlElement* top);
  /// Makes child() write the children after the first on the writer's thread.
  void writeWhileBuilding() { whileBuilding_ = true; }
  /// Writes one child of `top` with all its descendants. Returns once it is written, or,
  /// after writeWhileBuilding(), once the child handed in before is written: from then
  /// on only the elements of this child must stay as they are. The first failure is held
  /// until finish(); the children after it are counted and not written.
  void child(const XmlElement* element);
  /// A child of `top` handed in in parts, so that a large one is written while it is
  /// built: openChild() writes the start tag of `element`, whose attributes must be
  /// complete, and then its first children; childrenOfOpen() writes more; closeChild()
  /// ends it. Children are given as `first` and its next siblings, each with all its
  /// descendants. openChild() and childrenOfOpen() return as child() does; closeChild()
  /// does not wait. `element` must stay as it is until the document is finished.
  void openChild(const XmlElement* element, const XmlElement* first);
  void childrenOfOpen(const XmlElement* first);
  void closeChild();
  /// Waits until every child handed in is written; answers how many elements they had.
  std::size_t elementCount();
  /// Ends `top` and `root`, then renames the file over the output; a failure held is
  /// thrown instead.
  void finish();

 private:
  static constexpr std::size_t kMaxIndentation = 256;
  static constexpr std::size_t kChunk = 1 << 20;
  /// The room of the buffers: a piece and what the tag that ends it may add, so that a
  /// buffer is made once and not grown by doubling.
  static constexpr std::size_t kRoom = kChunk + kChunk / 16;

  /// Bytes written as they are, padded so that a short run is copied as one block of
  /// kShort bytes and only its own size counted.
  struct Piece {
    static constexpr std::size_t kShort = 32;
    explicit Piece(std::string text = {});
    char* copyTo(char* out) const {
      // A fixed size is a few moves and no call.
      std::memcpy(out, padded.data(), size <= kShort ? kShort : size);
      return out + size;
    }
    std::string padded;
    std::size_t size = 0;
  };
  /// The bytes of one name in a tag: "<name", " name=\"" and "</name>\n".
  struct NameBytes {
    Piece start, attribute, end;
  };

  /// What is handed in: a whole child, or a part of one (openChild() and the rest).
  enum class Part { Child, Open, Children, End };
  struct Item {
    Part part;
    const XmlElement* element;  // the child, or the one opened
    const XmlElement* first;    // the first of the children of Open and Children
  };
  /// Writes a part on the writer's thread, or at once as child() says. A part with
  /// elements waits until every part before it is written; an end tag is only queued.
  void handIn(const Item& item);
  void write(const Item& item);
  /// Writes `first` and its next siblings at `depth`.
  void writeSiblings(const XmlElement* first, std::size_t depth);
  /// Writes a subtree, or only counts its elements after a failure.
  void writeSubtree(const XmlElement* element, std::size_t depth);
  /// Runs `step` unless a failure is held, and holds the one it throws; answers whether
  /// it ran to its end.
  template <typename Step>
  bool unlessFailed(Step step);
  /// Ends the start tag of `top` before its first child.
  void openTop();
  void startThread();
  /// The writer's thread: writes each child handed to it until told to stop.
  void serve();
  /// Waits until the thread has no child left to write.
  void waitUntilWritten(std::unique_lock<std::mutex>& lock);
  std::size_t elements(const XmlElement* element, std::size_t depth);
  /// Makes the bytes of every name the document knows by now.
  void learnNames();
  /// Writes the indentation and the start tag, then `close` (">\n" or "/>\n").
  void startTag(const XmlElement* element, std::size_t depth, std::string_view close);
  void endTag(const XmlElement* element, std::size_t depth);
  void flushIfFull();

  std::optional<OutputFile> file_;  // unless the document goes to memory_ or is discarded
  std::optional<OutputThread> output_;  // writes into file_ once the writer's thread runs
  std::string* memory_ = nullptr;
  const XmlDocument& document_;
  TextBuffer out_;
  std::string rootName_;
  std::string topName_;
  std::vector<NameBytes> names_;
  bool topHasChildren_ = false;
  std::size_t elementCount_ = 0;  // of the children handed in
  std::size_t handedIn_ = 0;      // children and parts handed in
  bool whileBuilding_ = false;    // whether children after the first go to the thread
  std::exception_ptr failure_;

  // The thread, started for the second child. Between the lock's handing over of one
  // child and the next, only the thread touches the output and the counts.
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Item> pending_;  // the parts handed to the thread, each until written
  const XmlElement* opened_ = nullptr;  // the child given by openChild()
  bool stopping_ = false;
};

}  // namespace quillon
