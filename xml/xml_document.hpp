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
  /// Unlinks every child and answers the first: the children stay linked to one
  /// another as siblings, the last without a next one.
  XmlElement* takeChildren();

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
  struct Storage;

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
  /// Releases what was made before the turn before this one: what was made since then
  /// stays until the next turn, while new elements are made apart from it.
  void turn();
  /// The elements made since the last turn.
  std::size_t elementsSinceTurn() const { return madeSinceTurn_; }

  /// While it lives, and `active`, what the document makes is kept until release(),
  /// whatever turns come: the parts of an element that outlive the turns of its children.
  class Lasting {
   public:
    Lasting(XmlDocument& document, bool active);
    ~Lasting();
    Lasting(const Lasting&) = delete;
    Lasting& operator=(const Lasting&) = delete;

   private:
    XmlDocument& document_;
    Storage* before_;
  };

 private:
  XmlName intern(const char* name) {
    const std::size_t mask = numbersByAddress_.size() - 1;
    for (std::size_t slot = addressSlot(name);; slot = (slot + 1) & mask) {
      const AddressSlot& known = numbersByAddress_[slot];
      if (known.address == name) return known.number;
      if (!known.address) return internNew(name);
    }
  }
  std::size_t addressSlot(const char* name) const {
    // Fibonacci hashing: the high bits of the product spread nearby addresses apart.
    auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(name));
    return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15u) >> addressShift_);
  }
  /// The number of a name whose address is not known yet.
  XmlName internNew(const char* name);
  /// Puts the address of a name in its slot.
  void placeAddress(const char* name, XmlName number);
  /// Gives the new name `number` its rank.
  void rankNewName(XmlName number);
  void setAttributeByName(XmlElement* element, XmlName name, std::string_view value);

  std::deque<std::string> names_;  // a deque never moves its strings
  std::unordered_map<std::string_view, XmlName> nameNumbers_;  // views into names_
  /// The number of each name text seen, by its address: open addressing, an empty
  /// slot's address nullptr, never more than half the slots taken.
  struct AddressSlot {
    const char* address = nullptr;
    XmlName number = 0;
  };
  std::vector<AddressSlot> numbersByAddress_ = std::vector<AddressSlot>(1024);
  unsigned addressShift_ = 54;  // 64 less the bits of a slot number
  std::size_t addressCount_ = 0;
  /// Each name's place in the byte order of all names, the order attributes are kept in.
  std::vector<std::uint32_t> ranks_;
  /// The names in the byte order of their texts.
  std::vector<XmlName> byRank_;
  /// Where elements, attributes and values are made; two, taking turns.
  struct Storage {
    BlockPool<XmlElement> elements;
    BlockPool<XmlAttribute> attributes;
    TextArena values;
    void release();
  };
  Storage storage_[2];
  Storage lasting_;  // what a Lasting scope makes
  Storage* current_ = &storage_[0];
  std::size_t madeSinceTurn_ = 0;
};

}  // namespace quillon
