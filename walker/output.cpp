// Writing the document: a pretty printer for the documents the walker builds (elements
// with attributes and nothing else), onto a temporary file that replaces the output only
// when everything has been written.
#include "output.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace quillon {

namespace {

std::string failure(const std::string& outputName, const std::string& reason) {
  return "Cannot write output file " + outputName + ": " + reason;
}

// A temporary file next to the output; removed unless commit() renames it.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& outputName) : outputName_(outputName) {
    std::vector<char> name(outputName.begin(), outputName.end());
    const char suffix[] = ".tmp-XXXXXX";
    name.insert(name.end(), suffix, suffix + sizeof suffix);
    int fd = mkstemp(name.data());
    if (fd < 0) fail(errno);
    path_ = name.data();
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

  ~TemporaryFile() {
    if (file_) std::fclose(file_);
    if (!path_.empty()) std::remove(path_.c_str());
  }

  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  void write(const std::string& bytes) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) fail(errno);
  }

  /// Flushes and closes the file, then renames it to the output.
  void commit() {
    std::FILE* file = file_;
    file_ = nullptr;
    if (std::fflush(file) != 0) {
      int error = errno;
      std::fclose(file);
      fail(error);
    }
    if (std::fclose(file) != 0) fail(errno);
    if (std::rename(path_.c_str(), outputName_.c_str()) != 0) fail(errno);
    path_.clear();
  }

 private:
  [[noreturn]] void fail(int error) {
    throw std::runtime_error(failure(outputName_, std::strerror(error ? error : EIO)));
  }

  std::string outputName_;
  std::string path_;
  std::FILE* file_ = nullptr;
};

// Appends the UTF-8 form of a string of the XML library; in attribute values also the
// escapes that keep the value intact when it is read back.
void appendUtf8(const XMLCh* text, bool attributeValue, std::string& out) {
  for (const XMLCh* p = text; *p; ++p) {
    char32_t c = *p;
    if (c >= 0xD800 && c <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
      ++p;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      throw std::runtime_error("a text of the document holds a lone surrogate");
    }
    if (attributeValue) {
      switch (c) {
        case '&': out += "&amp;"; continue;
        case '<': out += "&lt;"; continue;
        case '"': out += "&quot;"; continue;
        case '\t': out += "&#x9;"; continue;
        case '\n': out += "&#xA;"; continue;
        case '\r': out += "&#xD;"; continue;
        default: break;
      }
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
}

// Writes elements one per line, each indented two blanks deeper than its parent, with
// an explicit stack instead of recursion. Past kMaxIndentation blanks a line is indented
// no further, so that a deeply nested document does not grow with the square of its
// depth.
class PrettyPrinter {
 public:
  explicit PrettyPrinter(TemporaryFile& file) : file_(file) {}

  //   <?xml version="1.0" encoding="UTF-8" standalone="no" ?>
  //   <!DOCTYPE modelica SYSTEM "...">
  //   <modelica>
  //     ...
  //   </modelica>
  void document(const xercesc::DOMDocument* document) {
    out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n";
    if (const xercesc::DOMDocumentType* doctype = document->getDoctype()) {
      out_ += "<!DOCTYPE ";
      appendUtf8(doctype->getName(), false, out_);
      out_ += " SYSTEM \"";
      appendUtf8(doctype->getSystemId(), false, out_);
      out_ += "\">\n";
    }
    elements(document->getDocumentElement());
    file_.write(out_);
  }

 private:
  static constexpr std::size_t kMaxIndentation = 256;
  static constexpr std::size_t kChunk = 1 << 16;

  void elements(const xercesc::DOMElement* root) {
    std::vector<const xercesc::DOMElement*> open;  // ancestors of the next element
    const xercesc::DOMElement* next = root;
    while (next) {
      indent(open.size());
      startTag(next);
      if (const xercesc::DOMElement* child = next->getFirstElementChild()) {
        out_ += ">\n";
        open.push_back(next);
        next = child;
        continue;
      }
      out_ += "/>\n";
      // Close finished ancestors until one has a further child.
      while (!next->getNextElementSibling() && !open.empty()) {
        next = open.back();
        open.pop_back();
        indent(open.size());
        out_ += "</";
        appendUtf8(next->getTagName(), false, out_);
        out_ += ">\n";
      }
      next = next->getNextElementSibling();
      if (out_.size() > kChunk) {
        file_.write(out_);
        out_.clear();
      }
    }
  }

  void startTag(const xercesc::DOMElement* element) {
    out_ += '<';
    appendUtf8(element->getTagName(), false, out_);
    const xercesc::DOMNamedNodeMap* attributes = element->getAttributes();
    for (XMLSize_t i = 0; i < attributes->getLength(); ++i) {
      const xercesc::DOMNode* attribute = attributes->item(i);
      out_ += ' ';
      appendUtf8(attribute->getNodeName(), false, out_);
      out_ += "=\"";
      appendUtf8(attribute->getNodeValue(), true, out_);
      out_ += '"';
    }
  }

  void indent(std::size_t depth) {
    std::size_t blanks = 2 * depth;
    out_.append(blanks < kMaxIndentation ? blanks : kMaxIndentation, ' ');
  }

  TemporaryFile& file_;
  std::string out_;
};

}  // namespace

void writeDocument(const xercesc::DOMDocument* document, const std::string& outputName) {
  TemporaryFile file(outputName);
  PrettyPrinter(file).document(document);
  file.commit();
}

}  // namespace quillon
