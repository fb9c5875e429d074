// The helpers of the element lists.
#include "xml_helpers.hpp"

namespace quillon {

std::vector<XmlElement*> ElementStack::takeAll() {
  std::vector<XmlElement*> taken;
  taken.swap(elements_);
  return taken;
}

XmlElement* appendElementStack(ElementStack& stack, XmlElement* parent) {
  for (XmlElement* element : stack.takeAll()) parent->appendChild(element);
  return parent;
}

}  // namespace quillon
