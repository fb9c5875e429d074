// Reading a document of the vocabulary: libxml2 with the network, entities and DTDs
// left out, and a small cursor over the element children of one element.
#pragma once

#include <libxml/tree.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quillon::printer {

/// A document that cannot be read or breaks the vocabulary; what() is
/// "FILE:LINE: message".
class PrintError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A document that cannot be opened at all (a missing or unreadable file).
class CannotOpen : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// One parsed document; the tree is freed with the holder.
class XmlInput {
 public:
  /// Reads `path`. Throws CannotOpen when the file cannot be opened and PrintError when
  /// it is a folder, is not well-formed, or declares or references an entity.
  explicit XmlInput(const std::string& path);

  /// The document element.
  const xmlNode* root() const { return xmlDocGetRootElement(document_.get()); }
  const std::string& path() const { return path_; }
  /// The system identifier that the DOCTYPE names, or "" without one.
  std::string systemId() const;

  /// Throws PrintError "FILE:LINE: message" for the line of `node`.
  [[noreturn]] void fail(const xmlNode* node, const std::string& message) const;

 private:
  struct FreeDocument {
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
  };
  void refuseEntities(const xmlNode* node) const;

  std::string path_;
  std::unique_ptr<xmlDoc, FreeDocument> document_;
};

/// The name of an element as text.
std::string nameOf(const xmlNode* node);

/// The element children of one element, taken in order. Text between them may only be
/// white space; comments and processing instructions are passed over.
class Children {
 public:
  Children(const XmlInput& input, const xmlNode* parent);

  /// The next child, or null at the end.
  const xmlNode* peek() const { return at_ < nodes_.size() ? nodes_[at_] : nullptr; }
  /// Whether the next child is named `name`.
  bool next(const char* name) const;
  /// Takes the next child, which must exist; `what` names it in the message.
  const xmlNode* take(const char* what);
  /// Takes the next child, which must be named `name`.
  const xmlNode* expect(const char* name);
  /// Takes the next child if it is named `name`; null otherwise.
  const xmlNode* optional(const char* name);
  /// Fails unless every child has been taken.
  void finish() const;
  bool atEnd() const { return at_ == nodes_.size(); }

 private:
  const XmlInput& input_;
  const xmlNode* parent_;
  std::vector<const xmlNode*> nodes_;
  std::size_t at_ = 0;
};

/// The value of the attribute `name` of `node`, if it has one.
std::optional<std::string> attribute(const xmlNode* node, const char* name);

}  // namespace quillon::printer
