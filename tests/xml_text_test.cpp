// Conversion of source text for the XML library: UTF-8 when the bytes are valid UTF-8,
// Latin-1 otherwise, and no character an XML document cannot carry.
#include <gtest/gtest.h>

#include <string>

#include "xml_helpers.hpp"

namespace quillon {
namespace {

TEST(XmlText, ConvertsUtf8OrElseLatin1) {
  struct Case {
    std::string bytes;
    std::u16string text;
  };
  const Case cases[] = {
      {"abc", u"abc"},
      {"", u""},
      {"caf\xc3\xa9", u"caf\u00e9"},           // UTF-8
      {"caf\xe9", u"caf\u00e9"},               // Latin-1
      {"\xb0" "C", u"\u00b0C"},                // a lone degree sign byte
      {"\xc3\xa9\xe9", u"\u00c3\u00a9\u00e9"},  // one bad byte makes the whole text Latin-1
      {"\xe2\x82\xac", u"\u20ac"},             // three-byte UTF-8
      {"\xf0\x9f\x98\x80", u"\U0001F600"},     // four bytes become a surrogate pair
      {"\xc0\xaf", u"\u00c0\u00af"},           // an overlong form is not UTF-8
      {"\xed\xa0\x80", u"\u00ed\u00a0\u0080"},  // nor is an encoded surrogate
      {"tab\tnl\ncr\r", u"tab\tnl\ncr\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(toXmlString(c.bytes), c.text);
    EXPECT_EQ(std::u16string(XmlText(c.bytes).get()), c.text);
  }
}

TEST(XmlText, RejectsCharactersXmlCannotCarry) {
  struct Case {
    std::string bytes;
    char32_t character;
  };
  const Case cases[] = {
      {"a\x07" "b", 0x07}, {"\x03", 0x03}, {"\x1f", 0x1f}, {"\x0b", 0x0b},
      {"\xef\xbf\xbe", 0xFFFE}, {"\xef\xbf\xbf", 0xFFFF},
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
