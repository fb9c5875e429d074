// Conversion of source text for the document: read as UTF-8 when the bytes are valid
// UTF-8, as Latin-1 otherwise, written as UTF-8, and no character an XML document cannot
// carry.
#include <gtest/gtest.h>

#include <string>

#include "xml_text.hpp"

namespace quillon {
namespace {

TEST(XmlText, ConvertsUtf8OrElseLatin1) {
  struct Case {
    std::string bytes;
    std::string text;  // UTF-8
  };
  const Case cases[] = {
      {"abc", "abc"},
      {"", ""},
      {"caf\xc3\xa9", "caf\xc3\xa9"},                 // UTF-8 stays as it is
      {"caf\xe9", "caf\xc3\xa9"},                      // Latin-1
      {"\xb0" "C", "\xc2\xb0" "C"},                   // a lone degree sign byte
      {"\xc3\xa9\xe9", "\xc3\x83\xc2\xa9\xc3\xa9"},   // one bad byte makes the whole text Latin-1
      {"\xe2\x82\xac", "\xe2\x82\xac"},               // three-byte UTF-8
      {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},       // four-byte UTF-8
      {"\xc0\xaf", "\xc3\x80\xc2\xaf"},               // an overlong form is not UTF-8
      {"\xed\xa0\x80", "\xc3\xad\xc2\xa0\xc2\x80"},  // nor is an encoded surrogate
      {"\xf4\x90\x80\x80", "\xc3\xb4\xc2\x90\xc2\x80\xc2\x80"},  // nor past U+10FFFF
      {"tab\tnl\ncr\r", "tab\tnl\ncr\r"},
      {"\x7f", "\x7f"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(XmlText(c.bytes).get(), c.text);
  }
}

TEST(XmlText, RejectsCharactersXmlCannotCarry) {
  struct Case {
    std::string bytes;
    char32_t character;
  };
  const Case cases[] = {
      {"a\x07" "b", 0x07}, {"\x03", 0x03}, {"\x1f", 0x1f}, {"\x0b", 0x0b},
      {"\xef\xbf\xbe", 0xFFFE}, {"\xef\xbf\xbf", 0xFFFF}, {std::string("a\0", 2), 0x00},
      {"\xc3\xa9\x01", 0x01},  // valid UTF-8 holding a control character
      {"\xe9\x02", 0x02},       // Latin-1 holding one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    try {
      XmlText text(c.bytes);
      ADD_FAILURE() << "converted without error";
    } catch (const UnrepresentableText& e) {
      EXPECT_EQ(e.character(), c.character);
      EXPECT_NE(std::string(e.what()).find(characterName(c.character)), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace quillon
