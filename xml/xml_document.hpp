// The compact document the walker builds: elements with attributes and nothing else,
// names stored as small numbers, values as UTF-8 in one arena.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "block_pool.hpp"

namespace quillon {

/// The number of an element or attribute name in its document's name table.
using XmlName = std::uint16_t;

/// One attribute: its name, its value (UTF-8, unescaped) and the next attribute of the
/// element, attributes being kept in the byte order of their names.
struct XmlAttribute {
  XmlName name = 0;
  std::string_view value;
  XmlAttribute* next = nullptr;
};

/// An element of an XmlDocument. Appending an element that already has a parent moves
/// it; the document owns every element, attached or not.
class XmlElement {
 public:
  XmlName name() const { return name_; }
  const XmlAttribute* firstAttribute() const { return attributes_; }
  XmlElement* getFirstElementChild() const { return firstChild_; }
  XmlElement* getLastElementChild() const { return lastChild_; }
  XmlElement* getNextElementSibling() const { return next_; }
  XmlElement* getParentNode() const { return parent_; }
  bool hasChildNodes() const { return firstChild_ != nullptr; }

  /// Makes `child` the last child of this element, taking it from its parent first.
  void appendChild(XmlElement* child);

 private:
  friend class XmlDocument;
  /// Unlinks this element from its parent.
  void detach();

  XmlName name_ = 0;
  XmlAttribute* attributes_ = nullptr;
  XmlElement* parent_ = nullptr;
  XmlElement* firstChild_ = nullptr;
  XmlElement* lastChild_ = nullptr;
  XmlElement* next_ = nullptr;
};

/// Text stored in large blocks; a view stays valid until release().
class TextArena {
 public:
  std::string_view store(std::string_view text);
  void release();

 private:
  static constexpr std::size_t kBlockSize = 64 * 1024;
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::vector<std::unique_ptr<char[]>> large_;  // texts longer than a block
  std::size_t block_ = 0;
  std::size_t used_ = kBlockSize;  // bytes taken from blocks_[block_]
  bool started_ = false;           // whether blocks_[block_] is in use
};

/// The document: creates elements, sets attributes, copies and counts elements. Values
/// handed in must already be UTF-8 text that an XML document can carry (see XmlText).
class XmlDocument {
 public:
  XmlDocument() = default;
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;

  // Names are given as text that never changes while the document lives (string
  // literals): a name is looked up by the address of its text.

  /// A new element without attributes or children, unattached.
  XmlElement* createElement(const char* name);
  /// Sets the attribute `name` of `element` to `value`, replacing an earlier value.
  void setAttribute(XmlElement* element, const char* name, std::string_view value);
  /// A copy of `element` with its attributes and all its descendants, unattached.
  XmlElement* deepCopy(const XmlElement* element);
  /// Sets on `target` every attribute of `source`, with the same names and values.
  void copyAttributes(XmlElement* target, const XmlElement* source);

  /// The text of a name of this document.
  const std::string& nameText(XmlName name) const { return names_[name]; }
  /// The number of names known: every name is below it.
  std::size_t nameCount() const { return names_.size(); }
  /// The number of elements of the subtree, `element` included.
  static std::size_t countElements(const XmlElement* element);

  /// Releases every element, attribute and value; names stay known.
  void release();

 private:
  XmlName intern(const char* name);
  void rankNames();
  void setAttributeByName(XmlElement* element, XmlName name, std::string_view value);

  std::deque<std::string> names_;  // a deque never moves its strings
  std::unordered_map<std::string_view, XmlName> nameNumbers_;  // views into names_
  std::unordered_map<const char*, XmlName> numbersByAddress_;
  /// Each name's place in the byte order of all names, the order attributes are kept in.
  std::vector<std::uint32_t> ranks_;
  BlockPool<XmlElement> elements_;
  BlockPool<XmlAttribute> attributes_;
  TextArena values_;
};

}  // namespace quillon
