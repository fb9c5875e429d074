// Helpers for building the XML document: text conversion, position attributes and
// element stacks.
#pragma once

#include <antlr/AST.hpp>
#include <xercesc/dom/DOM.hpp>

#include <stdexcept>
#include <string>
#include <vector>

namespace quillon {

/// A text converted to the XML library's 16-bit characters. Bytes that form valid UTF-8
/// are read as UTF-8; any other text is read byte for byte as Latin-1, so that no source
/// byte is lost whatever the locale. The converted text is released with the holder.
class XmlText {
 public:
  /// Throws UnrepresentableText when the text holds a character XML 1.0 cannot carry.
  explicit XmlText(const std::string& text);
  const XMLCh* get() const { return text_.c_str(); }
  operator const XMLCh*() const { return get(); }

 private:
  std::u16string text_;
};

/// A text holding a character that no XML 1.0 document can carry (a control character
/// such as U+0007, or U+FFFE and U+FFFF).
class UnrepresentableText : public std::runtime_error {
 public:
  UnrepresentableText(const std::string& message, char32_t character)
      : std::runtime_error(message), character_(character) {}
  char32_t character() const { return character_; }

 private:
  char32_t character_;
};

/// The text converted as XmlText does, or the first character XML cannot carry.
std::u16string toXmlString(const std::string& text);

/// "U+0007": the usual notation of a character in messages.
std::string characterName(char32_t character);

/// Elements collected while a list is walked, appended to a parent in the order pushed.
/// The document owns the elements; the stack only refers to them.
class ElementStack {
 public:
  void push(xercesc::DOMElement* element) { elements_.push_back(element); }
  bool empty() const { return elements_.empty(); }
  /// Removes and returns the elements, the one pushed first first.
  std::vector<xercesc::DOMElement*> takeAll();

 private:
  std::vector<xercesc::DOMElement*> elements_;
};

/// Appends every element of the stack to the parent, the element pushed first becoming
/// the first of them; leaves the stack empty and returns the parent.
xercesc::DOMElement* appendElementStack(ElementStack& stack, xercesc::DOMElement* parent);

/// Sets every attribute of `source` on `target`, with the same names and values, in the
/// order the source holds them.
void copyAttributes(xercesc::DOMElement* target, const xercesc::DOMElement* source);

}  // namespace quillon
