// Text conversion for the XML library and the element stack helpers.
#include "xml_helpers.hpp"

#include <cstdio>

namespace quillon {

namespace {

// Characters XML 1.0 allows: tab, line feed, carriage return, U+0020 to U+D7FF,
// U+E000 to U+FFFD and U+10000 to U+10FFFF.
bool isXmlChar(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Decodes `text` as UTF-8 into code points; false when it is not valid UTF-8 (bad lead
// or continuation bytes, overlong forms, surrogates, values past U+10FFFF).
bool decodeUtf8(const std::string& text, std::u32string& out) {
  out.clear();
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    int length;
    char32_t c;
    char32_t minimum;
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, c = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, c = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, c = lead & 0x07, minimum = 0x10000;
    } else {
      return false;
    }
    if (n - i < static_cast<std::size_t>(length)) return false;
    for (int k = 1; k < length; ++k) {
      unsigned char byte = static_cast<unsigned char>(text[i + k]);
      if ((byte & 0xC0) != 0x80) return false;
      c = (c << 6) | (byte & 0x3F);
    }
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    out.push_back(c);
    i += length;
  }
  return true;
}

}  // namespace

std::string characterName(char32_t character) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(character));
  return buffer;
}

std::u16string toXmlString(const std::string& text) {
  std::u32string codePoints;
  if (!decodeUtf8(text, codePoints)) {
    codePoints.assign(text.begin(), text.end());
    for (char32_t& c : codePoints) c &= 0xFF;  // Latin-1: every byte is its own character
  }
  std::u16string out;
  out.reserve(codePoints.size());
  for (char32_t c : codePoints) {
    if (!isXmlChar(c)) {
      throw UnrepresentableText("text holds the character " + characterName(c) +
                                    ", which an XML document cannot carry",
                                c);
    }
    if (c < 0x10000) {
      out.push_back(static_cast<char16_t>(c));
    } else {
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
  }
  return out;
}

XmlText::XmlText(const std::string& text) : text_(toXmlString(text)) {}

std::vector<xercesc::DOMElement*> ElementStack::takeAll() {
  std::vector<xercesc::DOMElement*> taken;
  taken.swap(elements_);
  return taken;
}

xercesc::DOMElement* appendElementStack(ElementStack& stack, xercesc::DOMElement* parent) {
  for (xercesc::DOMElement* element : stack.takeAll()) parent->appendChild(element);
  return parent;
}

void copyAttributes(xercesc::DOMElement* target, const xercesc::DOMElement* source) {
  xercesc::DOMNamedNodeMap* attributes = source->getAttributes();
  for (XMLSize_t i = 0; i < attributes->getLength(); ++i) {
    xercesc::DOMNode* attribute = attributes->item(i);
    target->setAttribute(attribute->getNodeName(), attribute->getNodeValue());
  }
}

}  // namespace quillon
