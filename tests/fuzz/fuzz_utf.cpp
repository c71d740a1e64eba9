// libFuzzer target: the UTF-8 ⇄ UTF-16 converters on arbitrary bytes.
//
// What must hold for any input: UTF-16 made from anything has no unpaired
// surrogate; converting it to UTF-8 and back gives it unchanged; input that
// converts without a U+FFFD was well-formed and comes back byte for byte;
// and the bytes taken as UTF-16 code units survive a round trip with only
// their unpaired surrogates replaced.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/utf.h"

namespace {

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

bool WellPaired(const std::u16string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsHigh(text[i])) {
      if (i + 1 >= text.size() || !IsLow(text[i + 1])) return false;
      ++i;
    } else if (IsLow(text[i])) {
      return false;
    }
  }
  return true;
}

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::u16string wide = Utf8ToUtf16(bytes);
  Check(WellPaired(wide));
  const std::string narrow = Utf16ToUtf8(wide);
  Check(Utf8ToUtf16(narrow) == wide);
  if (wide.find(u'\xFFFD') == std::u16string::npos) Check(narrow == bytes);

  std::u16string units(size / 2, u'\0');
  if (!units.empty()) std::memcpy(&units[0], data, units.size() * 2);
  std::u16string expected = units;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (IsHigh(expected[i]) && i + 1 < expected.size() && IsLow(expected[i + 1])) {
      ++i;
    } else if (IsHigh(expected[i]) || IsLow(expected[i])) {
      expected[i] = u'\xFFFD';
    }
  }
  Check(Utf8ToUtf16(Utf16ToUtf8(units)) == expected);
  return 0;
}
