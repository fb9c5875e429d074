// The compact document: elements, attributes in name order, deep copies and counts.
#include "xml_document.hpp"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace quillon {

// A child that still has a parent is unlinked first, because one `next_` field cannot serve two
// sibling lists. This also holds when the parent is this element, in which case the child moves to
// the end.
void XmlElement::appendChild(XmlElement* child) {
  if (child->parent_) child->detach();
  child->parent_ = this;
  if (lastChild_) {
    lastChild_->next_ = child;
  } else {
    firstChild_ = child;
  }
  lastChild_ = child;
}

XmlElement* XmlElement::takeChildren() {
  XmlElement* first = firstChild_;
  // Clearing the parents lets appendChild() take these elements later without calling detach(),
  // which would search the old parent's emptied list for them.
  for (XmlElement* child = first; child; child = child->next_) child->parent_ = nullptr;
  firstChild_ = nullptr;
  lastChild_ = nullptr;
  return first;
}

// Needs a parent. Siblings are linked one way only, so the one before is found by walking from the
// first child, and the cost grows with the position. For an only child both ends of the parent's
// list become nullptr.
void XmlElement::detach() {
  XmlElement* parent = parent_;
  XmlElement* before = nullptr;
  for (XmlElement* e = parent->firstChild_; e != this; e = e->next_) before = e;
  (before ? before->next_ : parent->firstChild_) = next_;
  if (parent->lastChild_ == this) parent->lastChild_ = before;
  parent_ = nullptr;
  next_ = nullptr;
}

std::string_view TextArena::store(std::string_view text) {
  if (text.empty()) return {};
  // Texts over 16384 bytes get an allocation of their own, so moving on to the next block leaves
  // less than a quarter of the old one unused.
  if (text.size() > kBlockSize / 4) {
    large_.emplace_back(new char[text.size()]);  // filled at once: no need to clear it
    std::memcpy(large_.back().get(), text.data(), text.size());
    return {large_.back().get(), text.size()};
  }
  if (kBlockSize - used_ < text.size()) {
    // `used_` starts out as a full block, so the first text comes through here and, with
    // `started_` false, takes block 0.
    std::size_t next = started_ ? block_ + 1 : 0;
    // A new block is left unset; one used before is cleared in one go, as a BlockPool's.
    if (next == blocks_.size()) {
      blocks_.emplace_back(new char[kBlockSize]);
    } else {
      std::memset(blocks_[next].get(), 0, kBlockSize);
    }
    block_ = next;
    used_ = 0;
    started_ = true;
  }
  char* start = blocks_[block_].get() + used_;
  std::memcpy(start, text.data(), text.size());
  used_ += text.size();
  return {start, text.size()};
}

// Ordinary blocks are kept for reuse from block 0 on; only the large texts are freed.
void TextArena::release() {
  large_.clear();
  started_ = false;
  used_ = kBlockSize;
}

XmlName XmlDocument::internNew(const char* name) {
  XmlName number;
  // The same text may come from a second address: it gets the number it already has, and only the
  // new address is added below.
  auto found = nameNumbers_.find(name);
  if (found != nameNumbers_.end()) {
    number = found->second;
  } else {
    // The last number given is 65535, the highest an XmlName holds.
    if (names_.size() > UINT16_MAX) throw std::length_error("too many names in one document");
    number = static_cast<XmlName>(names_.size());
    names_.emplace_back(name);
    nameNumbers_.emplace(names_.back(), number);
    rankNewName(number);
  }
  // Keeps at least half the slots free, so that probing always ends at an empty one. With 1024
  // slots, the 513th address doubles the table to 2048 and the shift drops from 54 to 53. Every
  // address is then placed again, since its slot depends on the shift.
  if (2 * (addressCount_ + 1) > numbersByAddress_.size()) {
    std::vector<AddressSlot> old(2 * numbersByAddress_.size());
    old.swap(numbersByAddress_);
    --addressShift_;
    addressCount_ = 0;
    for (const AddressSlot& known : old) {
      if (known.address) placeAddress(known.address, known.number);
    }
  }
  placeAddress(name, number);
  return number;
}

void XmlDocument::placeAddress(const char* name, XmlName number) {
  const std::size_t mask = numbersByAddress_.size() - 1;
  std::size_t slot = addressSlot(name);
  while (numbersByAddress_[slot].address) slot = (slot + 1) & mask;
  numbersByAddress_[slot] = {name, number};
  ++addressCount_;
}

// A document learns its names one at a time, a hundred or so: each new one is put in
// its place among those known, and the names after it move up one rank.
void XmlDocument::rankNewName(XmlName number) {
  const auto place = std::lower_bound(
      byRank_.begin(), byRank_.end(), number,
      [this](XmlName known, XmlName name) { return names_[known] < names_[name]; });
  // Taken as an index because the insertion invalidates the iterator. With "b" and "d" known as 0
  // and 1, a new "c" numbered 2 makes `byRank_` 0, 2, 1: "c" gets rank 1 and "d" moves to 2. Known
  // names keep their relative order, so attribute lists already built stay sorted.
  const auto first = static_cast<std::size_t>(place - byRank_.begin());
  byRank_.insert(place, number);
  ranks_.resize(names_.size());
  for (std::size_t rank = first; rank < byRank_.size(); ++rank) {
    ranks_[byRank_[rank]] = static_cast<std::uint32_t>(rank);
  }
}

XmlElement* XmlDocument::createElement(const char* name) {
  XmlElement* element = current_->elements.create();
  element->name_ = intern(name);
  ++madeSinceTurn_;
  return element;
}

void XmlDocument::setAttribute(XmlElement* element, const char* name,
                               std::string_view value) {
  setAttributeByName(element, intern(name), current_->values.store(value));
}

// Keeps the attributes in the byte order of their names, as they are written.
void XmlDocument::setAttributeByName(XmlElement* element, XmlName name,
                                     std::string_view value) {
  // Pointing at the link rather than the attribute makes insertion the same at the head, in the
  // middle and at the end.
  XmlAttribute** link = &element->attributes_;
  while (*link && ranks_[(*link)->name] < ranks_[name]) {
    link = &(*link)->next;
  }
  if (*link && (*link)->name == name) {
    (*link)->value = value;
    return;
  }
  XmlAttribute* attribute = current_->attributes.create();
  attribute->name = name;
  attribute->value = value;
  attribute->next = *link;
  *link = attribute;
}

// Only the views are copied, not the text, so the target's values last no longer than the storage
// holding the source's.
void XmlDocument::copyAttributes(XmlElement* target, const XmlElement* source) {
  for (const XmlAttribute* a = source->attributes_; a; a = a->next) {
    setAttributeByName(target, a->name, a->value);
  }
}

// Copies level by level with an explicit list of pending pairs instead of recursion.
XmlElement* XmlDocument::deepCopy(const XmlElement* element) {
  XmlElement* copy = current_->elements.create();
  std::vector<std::pair<const XmlElement*, XmlElement*>> pending{{element, copy}};
  while (!pending.empty()) {
    auto [original, duplicate] = pending.back();
    pending.pop_back();
    duplicate->name_ = original->name_;
    copyAttributes(duplicate, original);
    for (const XmlElement* child = original->firstChild_; child; child = child->next_) {
      XmlElement* childCopy = current_->elements.create();
      // Attached before its own content is filled in, so siblings keep their order although the
      // pending list is worked from its end.
      duplicate->appendChild(childCopy);
      pending.emplace_back(child, childCopy);
    }
  }
  return copy;
}

// Goes down to first children and along to next siblings, climbing back through the
// parents, without recursion.
std::size_t XmlDocument::countElements(const XmlElement* element) {
  std::size_t count = 0;
  const XmlElement* e = element;
  while (e) {
    ++count;
    if (e->firstChild_) {
      e = e->firstChild_;
      continue;
    }
    while (e != element && !e->next_) e = e->parent_;
    // Stopping at `element` keeps its own siblings out of the count. For an element with children
    // a and b, where a has one child, the walk climbs from that child to a, goes on to b, climbs
    // to the element and ends with 4.
    e = e == element ? nullptr : e->next_;
  }
  return count;
}

void XmlDocument::Storage::release() {
  elements.release();
  attributes.release();
  values.release();
}

void XmlDocument::release() {
  for (Storage& storage : storage_) storage.release();
  lasting_.release();
}

void XmlDocument::turn() {
  // What was made in storage 0 survives the first turn, which moves to storage 1, and is released
  // by the second, which comes back to 0.
  current_ = current_ == &storage_[0] ? &storage_[1] : &storage_[0];
  current_->release();
  madeSinceTurn_ = 0;
}

XmlDocument::Lasting::Lasting(XmlDocument& document, bool active)
    : document_(document), before_(document.current_) {
  if (active) document_.current_ = &document_.lasting_;
}

// Puts back the storage found at the start, even for an inactive scope, so nested scopes must end
// in reverse order and turn() belongs outside them.
XmlDocument::Lasting::~Lasting() { document_.current_ = before_; }

}  // namespace quillon
