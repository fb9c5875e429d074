// Text conversion for the document: UTF-8 as it is, anything else read as Latin-1.
#include "xml_text.hpp"

#include <cstdio>

namespace quillon {

namespace {

// Characters XML 1.0 allows: tab, line feed, carriage return, U+0020 to U+D7FF,
// U+E000 to U+FFFD and U+10000 to U+10FFFF.
bool isXmlChar(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

[[noreturn]] void unrepresentable(char32_t c) {
  throw UnrepresentableText("text holds the character " + characterName(c) +
                                ", which an XML document cannot carry",
                            c);
}

// Decodes the UTF-8 sequence at text[i], setting its length; false when the bytes there
// are not valid UTF-8 (bad lead or continuation bytes, overlong forms, surrogates,
// values past U+10FFFF).
bool decodeUtf8(std::string_view text, std::size_t i, char32_t& c, std::size_t& length) {
  unsigned char lead = static_cast<unsigned char>(text[i]);
  char32_t minimum;
  if (lead < 0x80) {
    c = lead, length = 1;
    return true;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, c = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, c = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, c = lead & 0x07, minimum = 0x10000;
  } else {
    return false;
  }
  if (text.size() - i < length) return false;
  for (std::size_t k = 1; k < length; ++k) {
    unsigned char byte = static_cast<unsigned char>(text[i + k]);
    if ((byte & 0xC0) != 0x80) return false;
    c = (c << 6) | (byte & 0x3F);
  }
  return c >= minimum && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
}

// Whether `text` is valid UTF-8. Valid text holding a character XML cannot carry is an
// error about the first such character.
bool checkUtf8(std::string_view text) {
  bool unrepresented = false;
  char32_t first = 0;
  for (std::size_t i = 0; i < text.size();) {
    char32_t c;
    std::size_t length;
    if (!decodeUtf8(text, i, c, length)) return false;
    if (!isXmlChar(c) && !unrepresented) {
      unrepresented = true;
      first = c;
    }
    i += length;
  }
  if (unrepresented) unrepresentable(first);
  return true;
}

// Latin-1: every byte is its own character.
std::string latin1ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (char byte : text) {
    unsigned char c = static_cast<unsigned char>(byte);
    if (!isXmlChar(c)) unrepresentable(c);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Plain ASCII text that XML carries as it is: the common case, checked quickly.
bool isPlainText(std::string_view text) {
  for (char byte : text) {
    unsigned char c = static_cast<unsigned char>(byte);
    if (c >= 0x80 || (c < 0x20 && c != '\t' && c != '\n' && c != '\r')) return false;
  }
  return true;
}

}  // namespace

std::string characterName(char32_t character) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(character));
  return buffer;
}

XmlText::XmlText(std::string_view text) {
  if (isPlainText(text) || checkUtf8(text)) {
    text_ = text;
  } else {
    converted_ = latin1ToUtf8(text);
    text_ = converted_;
  }
}

}  // namespace quillon
