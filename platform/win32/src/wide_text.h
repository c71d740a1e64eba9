// UTF-8 inside the platform, UTF-16 at the Win32 edge: the backend's one
// pair of converters (the core's, on wchar_t, which is UTF-16 on Windows).
#pragma once

#include <string>

#include "platform/utf.h"

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wide characters are UTF-16 code units");

// UTF-8 as the UTF-16 the wide entry points take.
inline std::wstring Wide(const std::string& text) {
  const std::u16string utf16 = Utf8ToUtf16(text);
  return std::wstring(utf16.begin(), utf16.end());
}

// UTF-16 from a wide entry point (length code units) as UTF-8.
inline std::string Narrow(const wchar_t* text, std::size_t length) {
  return Utf16ToUtf8(std::u16string(text, text + length));
}
