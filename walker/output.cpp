// Writing the document: the serializer with pretty printing, onto a temporary file that
// replaces the output only when everything has been written.
#include "output.hpp"

#include <xercesc/framework/XMLFormatter.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "xml_helpers.hpp"

namespace quillon {

namespace {

std::string failure(const std::string& outputName, const std::string& reason) {
  return "Cannot write output file " + outputName + ": " + reason;
}

// A temporary file next to the output. Write errors are recorded, not thrown, because
// the serializer is not built to let exceptions pass through it; the owner checks
// error() once the serializer is done.
class TemporaryFileTarget : public xercesc::XMLFormatTarget {
 public:
  explicit TemporaryFileTarget(const std::string& outputName) {
    std::vector<char> name(outputName.begin(), outputName.end());
    const char suffix[] = ".tmp-XXXXXX";
    name.insert(name.end(), suffix, suffix + sizeof suffix);
    int fd = mkstemp(name.data());
    if (fd < 0) throw std::runtime_error(failure(outputName, std::strerror(errno)));
    path_ = name.data();
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);  // mkstemp's 0600 would hide the output from other users
    file_ = fdopen(fd, "wb");
    if (!file_) {
      error_ = errno;
      close(fd);
    }
  }

  ~TemporaryFileTarget() override {
    if (file_) std::fclose(file_);
    if (!path_.empty()) std::remove(path_.c_str());
  }

  TemporaryFileTarget(const TemporaryFileTarget&) = delete;
  TemporaryFileTarget& operator=(const TemporaryFileTarget&) = delete;

  void writeChars(const XMLByte* const bytes, const XMLSize_t count,
                  xercesc::XMLFormatter* const) override {
    if (error_ || !file_) return;
    if (std::fwrite(bytes, 1, count, file_) != count) error_ = errno ? errno : EIO;
  }

  void flush() override {
    if (!error_ && file_ && std::fflush(file_) != 0) error_ = errno;
  }

  /// Closes the file and, when nothing failed, renames it to `outputName`.
  void commit(const std::string& outputName) {
    flush();
    if (file_) {
      if (std::fclose(file_) != 0 && !error_) error_ = errno;
      file_ = nullptr;
    }
    if (error_) throw std::runtime_error(failure(outputName, std::strerror(error_)));
    if (std::rename(path_.c_str(), outputName.c_str()) != 0) {
      throw std::runtime_error(failure(outputName, std::strerror(errno)));
    }
    path_.clear();
  }

 private:
  std::string path_;
  std::FILE* file_ = nullptr;
  int error_ = 0;
};

// Keeps the first error the serializer reports; writing stops there.
class SerializerErrors : public xercesc::DOMErrorHandler {
 public:
  bool handleError(const xercesc::DOMError& error) override {
    if (message_.empty()) {
      char* text = xercesc::XMLString::transcode(error.getMessage());
      message_ = text ? text : "the serializer failed";
      xercesc::XMLString::release(&text);
    }
    return false;
  }
  const std::string& message() const { return message_; }

 private:
  std::string message_;
};

// Releases a serializer or an output object of the XML library.
template <typename Resource>
class Released {
 public:
  explicit Released(Resource* resource) : resource_(resource) {}
  ~Released() { resource_->release(); }
  Released(const Released&) = delete;
  Released& operator=(const Released&) = delete;
  Resource* operator->() const { return resource_; }
  Resource* get() const { return resource_; }

 private:
  Resource* resource_;
};

}  // namespace

void writeDocument(xercesc::DOMImplementation* implementation, xercesc::DOMDocument* document,
                   const std::string& outputName) {
  auto* ls = static_cast<xercesc::DOMImplementationLS*>(implementation);
  Released<xercesc::DOMLSSerializer> serializer(ls->createLSSerializer());
  xercesc::DOMConfiguration* config = serializer->getDomConfig();
  if (config->canSetParameter(xercesc::XMLUni::fgDOMWRTFormatPrettyPrint, true)) {
    config->setParameter(xercesc::XMLUni::fgDOMWRTFormatPrettyPrint, true);
  }
  SerializerErrors errors;
  config->setParameter(xercesc::XMLUni::fgDOMErrorHandler, &errors);

  TemporaryFileTarget target(outputName);
  Released<xercesc::DOMLSOutput> output(ls->createLSOutput());
  output->setByteStream(&target);
  output->setEncoding(XmlText("UTF-8"));
  bool written = serializer->write(document, output.get());
  if (!written || !errors.message().empty()) {
    throw std::runtime_error(
        failure(outputName, errors.message().empty() ? "the serializer failed" : errors.message()));
  }
  target.commit(outputName);
}

}  // namespace quillon
