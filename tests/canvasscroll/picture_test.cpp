// canvasscroll with a Splash.png it cannot show: a box says why, and the
// program ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <string>

#include "canvasscroll_checks.h"
#include "testkit/process.h"
#include "testkit/screen.h"
#include "testkit/window.h"

namespace {

using namespace canvasscroll_checks;

std::string FixtureBytes(const wchar_t* name) {
  std::ifstream in(TCanvasScroll::FixturePath(name).c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The PNG's CRC-32 (ISO 3309), over a chunk's type and data.
std::uint32_t ChunkCrc(const std::string& bytes, std::size_t from, std::size_t count) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = from; i < from + count; ++i) {
    crc ^= static_cast<unsigned char>(bytes[i]);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return crc ^ 0xFFFFFFFFu;
}

// The picture with its header saying width × height (big-endian, in IHDR at
// offset 16) and the header's CRC made to match. Nothing past the header is
// read of a picture that is refused for its size.
std::string WithSize(std::string png, std::uint32_t width, std::uint32_t height) {
  for (int i = 0; i < 4; ++i) {
    png[16 + i] = static_cast<char>(width >> (24 - 8 * i));
    png[20 + i] = static_cast<char>(height >> (24 - 8 * i));
  }
  const std::uint32_t crc = ChunkCrc(png, 12, 17);  // "IHDR" and its 13 bytes
  for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
  return png;
}

// A Splash.png that cannot be shown is reported in a message box that names
// the file, the folder it was looked for in and the reason, and that the
// screen shows while it is open (read from the screen); once it is
// dismissed the program ends with status 1, without having made its window.
TEST(CanvasScrollPicture, UnusablePictureIsReportedAndEndsTheProgram) {
  const std::string png = FixtureBytes(L"coords.png");
  ASSERT_GT(png.size(), 100u);
  ASSERT_EQ(WithSize(png, 800, 600), png) << "the header's CRC is made as the file's own";
  std::string badCrc = png;
  badCrc[16] ^= 0x01;  // the first byte of IHDR's width: the chunk's CRC no longer matches
  const struct {
    const char* what;
    bool present;
    std::string bytes;
    std::wstring reason;
  } cases[] = {
      {"missing", false, "", L"No such file or directory."},
      {"truncated", true, png.substr(0, 100), L"truncated"},
      {"not a picture", true, "Splash.png is only text\r\n", L"not a PNG picture"},
      {"a JPEG", true, std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11), L"not a PNG picture"},
      {"bad checksum", true, badCrc, L"CRC"},
      // 216 MB of RGB, which would take 288 MB to draw: refused by its size,
      // rather than loaded and then drawn as nothing.
      {"too large to draw", true, WithSize(png, 9000, 8000), L"picture is too large: 9000 \u00d7 8000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TCanvasScroll app;
    ASSERT_TRUE(c.present ? app.StartWithSplashBytes(c.bytes) : app.Start(L"", false));
    const HWND box = testkit::FindMessageBox(canvasscroll_driver::kTitle, app.Process().pid, kStartMs);
    ASSERT_TRUE(box) << "no message box";
    const std::wstring text = testkit::MessageBoxText(box);
    std::wstring lower = text, folder = app.Folder();
    for (wchar_t& ch : lower) ch = towlower(ch);
    for (wchar_t& ch : folder) ch = towlower(ch);
    // "Cannot show Splash.png from <folder>: <reason>.", the file named once.
    const std::wstring head = L"cannot show splash.png from " + folder + L": ";
    EXPECT_EQ(lower.substr(0, head.size()), head) << Narrow(text) << " / " << Narrow(app.Folder());
    EXPECT_EQ(text.find(L"Splash.png", text.find(L"Splash.png") + 1), std::wstring::npos) << Narrow(text);
    EXPECT_EQ(text.back(), L'.') << Narrow(text);
    EXPECT_NE(text.find(c.reason), std::wstring::npos) << Narrow(text);
    EXPECT_FALSE(canvasscroll_driver::HasMainWindow(app.Process().pid));
    EXPECT_EQ(testkit::WaitShownOnScreen(box, kEventMs), "");
    ASSERT_TRUE(testkit::CloseMessageBox(box));
    DWORD code = 0;
    ASSERT_TRUE(testkit::WaitExit(app.Process(), kEventMs, &code));
    EXPECT_EQ(code, 1u);
  }
}

}  // namespace
