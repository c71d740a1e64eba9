// The one pair of converters between the UTF-8 used inside and the UTF-16 the
// system's wide entry points take. Invalid input becomes U+FFFD.
#pragma once

#include <string>

std::u16string Utf8ToUtf16(const std::string& text);
std::string Utf16ToUtf8(const std::u16string& text);
