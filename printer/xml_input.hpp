// Reading a document of the vocabulary: libxml2 with the network, entities and DTDs
// left out, and a small cursor over the element children of one element.
#pragma once

#include <libxml/tree.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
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
  /// The deepest nesting of elements read, the document element at depth 1. The
  /// translator nests at most four elements per level of source (an elseif of an
  /// equation: equ_if, equ_elseif, equ_then, equation) and at most 1000 levels, so that
  /// each of its documents is read; the printer recurses no deeper than this.
  static constexpr int kMaxDepth = 5000;

  /// Reads `path`. Throws CannotOpen when the file cannot be opened and PrintError when
  /// it is a folder, is not well-formed, is nested deeper than kMaxDepth, or declares or
  /// references an entity.
  explicit XmlInput(const std::string& path);
  /// Reads the document `bytes`, named `path` in messages.
  XmlInput(std::string_view bytes, const std::string& path);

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
  void refuseEntities() const;

  std::string path_;
  std::unique_ptr<xmlDoc, FreeDocument> document_;
};

/// The bytes of the document at `path`. Throws CannotOpen when the file cannot be opened
/// and PrintError when it is a folder.
std::string readDocumentBytes(const std::string& path);

/// The name of an element as text.
std::string nameOf(const xmlNode* node);

/// Calls `visit` for `top` and every node inside it, in document order, without
/// recursion: the children of elements only (an entity reference's are not its own).
template <typename Visit>
void forEachNode(const xmlNode* top, Visit visit) {
  for (const xmlNode* node = top; node;) {
    visit(node);
    if (node->type == XML_ELEMENT_NODE && node->children) {
      node = node->children;
      continue;
    }
    while (node != top && !node->next) node = node->parent;
    node = node == top ? nullptr : node->next;
  }
}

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
