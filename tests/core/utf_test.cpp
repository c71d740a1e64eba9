/*
 * Checks the UTF-8 and UTF-16 converters both ways: well-formed text must survive the round trip,
 * and malformed parts must become U+FFFD while their valid neighbours stay.
 */
#include "platform/utf.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf, RoundTripsEveryEncodedLength) {
  const std::string text = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // A é € U+1F600
  const std::u16string wide = Utf8ToUtf16(text);
  // U+1F600 takes a surrogate pair: 0x1F600 - 0x10000 = 0xF600, whose upper bits 0x3D give 0xD83D
  // and lower ten bits 0x200 give 0xDE00.
  EXPECT_EQ(wide, (std::u16string{u'A', 0x00E9, 0x20AC, 0xD83D, 0xDE00}));
  EXPECT_EQ(Utf16ToUtf8(wide), text);
  EXPECT_EQ(Utf8ToUtf16(""), u"");
}

struct TBadUtf8 {
  const char* what;
  std::string bytes;
  std::u16string expected;
};

TEST(Utf, MalformedInputBecomesReplacementCharacters) {
  // The number of U+FFFD is part of the contract: C0 AF gives two, but E0 80 AF and F4 90 80 80
  // give one for the whole sequence.
  const TBadUtf8 cases[] = {
      {"stray continuation", "a\x80" "b", u"a\uFFFDb"},
      {"cut-off sequence", "a\xE2\x82", u"a\uFFFD"},
      {"cut-off then ASCII", "\xE2\x82z", u"\uFFFDz"},
      {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
      {"overlong three bytes", "\xE0\x80\xAF", u"\uFFFD"},
      {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD"},
      {"invalid lead", "\xFF", u"\uFFFD"},
  };
  for (const TBadUtf8& c : cases) EXPECT_EQ(Utf8ToUtf16(c.bytes), c.expected) << c.what;

  // The expected literal is split because \xBD would otherwise take the b as another hex digit.
  EXPECT_EQ(Utf16ToUtf8(std::u16string{u'a', 0xD800, u'b'}), "a\xEF\xBF\xBD" "b");  // lone high
  EXPECT_EQ(Utf16ToUtf8(std::u16string{0xDC00}), "\xEF\xBF\xBD");                   // lone low
  EXPECT_EQ(Utf16ToUtf8(std::u16string{0xD83D}), "\xEF\xBF\xBD");                   // high at the end
}

}  // namespace
