// Helpers for building the XML document: the lists of elements collected while the
// walker goes through a run of nodes.
#pragma once

#include <vector>

#include "xml_document.hpp"
#include "xml_text.hpp"

namespace quillon {

/// Elements collected while a list is walked, kept first in, first out (a queue, despite
/// the name): they reach their parent in the order pushed. The document owns the
/// elements; the list only refers to them.
class ElementStack {
 public:
  void push(XmlElement* element) { elements_.push_back(element); }
  bool empty() const { return elements_.empty(); }
  /// Removes and returns the elements, the one pushed first first.
  std::vector<XmlElement*> takeAll();

 private:
  std::vector<XmlElement*> elements_;
};

/// Appends every element of the list to the parent, the element pushed first becoming
/// the first of them; leaves the list empty and returns the parent.
XmlElement* appendElementStack(ElementStack& stack, XmlElement* parent);

}  // namespace quillon
