// Writing the document to its file, one top-level element at a time.
#pragma once

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
  /// Flushes the file to disk and closes it, then renames it to the output and flushes
  /// the rename to disk.
  void commit();

 private:
  [[noreturn]] void fail(int error);
  void syncFolderOf(const std::string& path);

  std::string outputName_;
  std::string path_;
  std::FILE* file_ = nullptr;
  char* slot_ = nullptr;  // its name in the table of files that removeTemporaryFiles() knows
};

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

/// Writes a document pretty-printed in UTF-8: the XML declaration, the DOCTYPE, then one
/// element per line, each indented two blanks deeper than its parent (no deeper than
/// kMaxIndentation blanks). The document element and its single child stay open while
/// the children of that child are written one by one, so that each can be released
/// once written. On any failure the temporary file is removed and an existing output
/// file is left as it was.
class DocumentWriter {
 public:
  DocumentWriter(const std::string& outputName, const XmlDocument& document);

  /// Writes the start of the document: the declaration, the DOCTYPE, the document
  /// element `root` and the start tag of `top`, its single child, without their ends.
  void begin(std::string_view dtdSystemId, const XmlElement* root, const XmlElement* top);
  /// Writes one child of `top` with all its descendants; returns how many elements that
  /// was.
  std::size_t child(const XmlElement* element);
  /// Ends `top` and `root`, then renames the file over the output.
  void finish();

 private:
  static constexpr std::size_t kMaxIndentation = 256;
  static constexpr std::size_t kChunk = 1 << 16;

  std::size_t elements(const XmlElement* element, std::size_t depth);
  /// ' name="', made once per name.
  const std::string& attributeStart(XmlName name);
  void startTag(const XmlElement* element);
  void endTag(const XmlElement* element, std::size_t depth);
  void indent(std::size_t depth);
  void flushIfFull();

  TemporaryFile file_;
  const XmlDocument& document_;
  TextBuffer out_;
  std::string rootName_;
  std::string topName_;
  std::vector<std::string> attributeStarts_;
  bool topHasChildren_ = false;
};

}  // namespace quillon
