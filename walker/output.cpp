// Writing the document: a pretty printer for documents of elements with attributes and
// nothing else, onto a temporary file that replaces the output only when everything has
// been written.
#include "output.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace quillon {

namespace {

// Appends a value with the escapes that keep it intact when it is read back.
void appendAttributeValue(std::string_view value, TextBuffer& out) {
  std::size_t plain = 0;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char* escape;
    switch (value[i]) {
      case '&': escape = "&amp;"; break;
      case '<': escape = "&lt;"; break;
      case '"': escape = "&quot;"; break;
      case '\t': escape = "&#x9;"; break;
      case '\n': escape = "&#xA;"; break;
      case '\r': escape = "&#xD;"; break;
      default: continue;
    }
    out += value.substr(plain, i - plain);
    out += escape;
    plain = i + 1;
  }
  out += value.substr(plain);
}

// The blanks of the deepest indentation.
constexpr std::string_view kBlanks =
    "                                                                "
    "                                                                "
    "                                                                "
    "                                                                ";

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
  int fd = mkstemp(path);
  if (fd < 0) {
    int error = errno;
    releaseTemporaryFile(slot_);
    fail(error);
  }
  path_ = path;
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);  // mkstemp's 0600 would hide the output from other users
  file_ = fdopen(fd, "wb");
  if (!file_) {
    int error = errno;
    close(fd);
    fail(error);
  }
}

TemporaryFile::~TemporaryFile() {
  if (file_) std::fclose(file_);
  if (!path_.empty()) std::remove(path_.c_str());
  releaseTemporaryFile(slot_);
}

void TemporaryFile::write(std::string_view bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) fail(errno);
}

void TemporaryFile::commit() {
  std::FILE* file = file_;
  file_ = nullptr;
  if (std::fflush(file) != 0) {
    int error = errno;
    std::fclose(file);
    fail(error);
  }
  // On disk before the rename, and the rename on disk after it: a crash right after the
  // program reported success cannot leave an empty or a missing output.
  if (fsync(fileno(file)) != 0) {
    int error = errno;
    std::fclose(file);
    fail(error);
  }
  if (std::fclose(file) != 0) fail(errno);
  if (std::rename(path_.c_str(), outputName_.c_str()) != 0) fail(errno);
  path_.clear();
  releaseTemporaryFile(slot_);
  slot_ = nullptr;
  syncFolderOf(outputName_);
}

void TemporaryFile::syncFolderOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) fail(errno);
  // Some file systems cannot sync a folder and say so with EINVAL; nothing more to do there.
  int error = fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
  close(fd);
  if (error) fail(error);
}

void TemporaryFile::fail(int error) {
  throw std::runtime_error("Cannot write output file " + outputName_ + ": " +
                           std::strerror(error ? error : EIO));
}

DocumentWriter::DocumentWriter(const std::string& outputName, const XmlDocument& document)
    : file_(outputName), document_(document) {}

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
  startTag(root);
  out_ += ">\n";
  indent(1);
  startTag(top);
}

std::size_t DocumentWriter::child(const XmlElement* element) {
  if (!topHasChildren_) out_ += ">\n";
  topHasChildren_ = true;
  return elements(element, 2);
}

void DocumentWriter::finish() {
  if (topHasChildren_) {
    indent(1);
    out_ += "</";
    out_ += topName_;
    out_ += ">\n";
  } else {
    out_ += "/>\n";
  }
  out_ += "</";
  out_ += rootName_;
  out_ += ">\n";
  file_.write(out_.view());
  out_.clear();
  file_.commit();
}

// Writes the subtree with an explicit stack of open elements instead of recursion.
std::size_t DocumentWriter::elements(const XmlElement* element, std::size_t depth) {
  std::size_t count = 0;
  std::vector<const XmlElement*> open;  // ancestors of the next element, within the subtree
  const XmlElement* next = element;
  while (next) {
    ++count;
    indent(depth + open.size());
    startTag(next);
    if (const XmlElement* child = next->getFirstElementChild()) {
      out_ += ">\n";
      open.push_back(next);
      next = child;
      continue;
    }
    out_ += "/>\n";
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

void DocumentWriter::startTag(const XmlElement* element) {
  out_ += '<';
  out_ += document_.nameText(element->name());
  for (const XmlAttribute* a = element->firstAttribute(); a; a = a->next) {
    out_ += attributeStart(a->name);
    appendAttributeValue(a->value, out_);
    out_ += '"';
  }
}

const std::string& DocumentWriter::attributeStart(XmlName name) {
  if (name >= attributeStarts_.size()) attributeStarts_.resize(name + 1u);
  std::string& start = attributeStarts_[name];
  if (start.empty()) start = ' ' + document_.nameText(name) + "=\"";
  return start;
}

void DocumentWriter::endTag(const XmlElement* element, std::size_t depth) {
  indent(depth);
  out_ += "</";
  out_ += document_.nameText(element->name());
  out_ += ">\n";
}

void DocumentWriter::indent(std::size_t depth) {
  static_assert(kBlanks.size() == kMaxIndentation);
  out_ += kBlanks.substr(0, std::min(2 * depth, kMaxIndentation));
}

void DocumentWriter::flushIfFull() {
  if (out_.size() < kChunk) return;
  file_.write(out_.view());
  out_.clear();
}

}  // namespace quillon
