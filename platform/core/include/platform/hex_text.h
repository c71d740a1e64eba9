// 32-bit codes as they are read in hexadecimal: "0x" and eight upper-case
// digits. Written out here rather than with the C library's printf, whose
// formatter (floating point included) would be linked into each Windows
// executable for this one format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline std::string HexText(std::uint32_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text = "0x00000000";
  for (std::size_t at = text.size(); at > 2; value >>= 4) text[--at] = kDigits[value & 0xF];
  return text;
}
