// Text for the document: a source's bytes converted to UTF-8 that XML 1.0 can carry.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace quillon {

/// A text converted for the document: UTF-8. Bytes that form valid UTF-8 are read as
/// UTF-8; any other text is read byte for byte as Latin-1, so that no source byte is
/// lost whatever the locale. Text that needs no conversion is only viewed, so the
/// source must outlive the holder.
class XmlText {
 public:
  /// Throws UnrepresentableText when the text holds a character XML 1.0 cannot carry.
  explicit XmlText(std::string_view text);
  XmlText(const XmlText&) = delete;  // the view may point into the holder itself
  XmlText& operator=(const XmlText&) = delete;
  std::string_view get() const { return text_; }
  operator std::string_view() const { return text_; }

 private:
  std::string converted_;
  std::string_view text_;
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

/// "U+0007": the usual notation of a character in messages.
std::string characterName(char32_t character);

}  // namespace quillon
