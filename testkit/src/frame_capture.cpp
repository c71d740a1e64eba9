// Frame capture for program tests: when the environment variable
// PLATFORM_FRAME_CAPTURE names a folder, every frame presented by any canvas
// of the process is written there as
//   frame-latest.ppm  binary PPM (P6, RGB, top row first) of the last frame
//   frame-count.txt   the number of frames presented so far, in decimal
//   icon-large.ppm, icon-small.ppm
//                     the icons of the presenting window's class, drawn on
//                     white at SM_CXICON and at 16 pixels (written once,
//                     before the first frame's count)
// Each file is written under a temporary name and then moved over the old
// one, so a test that reads it never sees half a file. The observer is
// installed by a static initialiser, so a program needs no change: linking
// this object into its test variant is enough.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/win32/instruments.h"
#include "testkit/icon.h"

namespace {

std::wstring captureFolder;
unsigned long framesPresented = 0;

bool WriteReplacing(const std::wstring& path, const void* data, std::size_t size) {
  const std::wstring temporary = path + L".tmp";
  HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr) && written == size;
  CloseHandle(file);
  return ok && MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

std::vector<unsigned char> PpmHeader(int width, int height) {
  char header[64];
  const int headerLength = std::snprintf(header, sizeof header, "P6\n%d %d\n255\n", width, height);
  return std::vector<unsigned char>(header, header + headerLength);
}

// NOTE: Wine keeps a class's icon handles, and their pictures, in the
// process that made them: another process reads 0 from GetClassLongPtr, and
// DrawIconEx refuses the handle. So the program shows them from inside.
void CaptureIcon(const wchar_t* name, HICON icon, int size) {
  const std::vector<std::uint8_t> rgb = testkit::IconRGB(icon, size);
  if (rgb.empty()) return;
  std::vector<unsigned char> ppm = PpmHeader(size, size);
  ppm.insert(ppm.end(), rgb.begin(), rgb.end());
  WriteReplacing(captureFolder + L"\\" + name, ppm.data(), ppm.size());
}

void CaptureFrame(HWND canvas, const TPixmap& frame) {
  if (framesPresented == 0) {
    const HWND window = GetAncestor(canvas, GA_ROOT);
    CaptureIcon(L"icon-large.ppm", reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICON)),
                GetSystemMetrics(SM_CXICON));
    CaptureIcon(L"icon-small.ppm", reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICONSM)), 16);
  }
  std::vector<unsigned char> ppm = PpmHeader(frame.width, frame.height);
  ppm.reserve(ppm.size() + static_cast<std::size_t>(frame.width) * frame.height * 3);
  for (int y = 0; y < frame.height; ++y) {
    const std::uint8_t* pixel = frame.Row(y);
    for (int x = 0; x < frame.width; ++x, pixel += 4) ppm.insert(ppm.end(), pixel, pixel + 3);
  }
  WriteReplacing(captureFolder + L"\\frame-latest.ppm", ppm.data(), ppm.size());
  const std::string count = std::to_string(++framesPresented);
  WriteReplacing(captureFolder + L"\\frame-count.txt", count.data(), count.size());
}

struct TInstallFrameCapture {
  TInstallFrameCapture() {
    wchar_t folder[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(L"PLATFORM_FRAME_CAPTURE", folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    captureFolder.assign(folder, length);
    SetFrameObserver(CaptureFrame);
  }
} installFrameCapture;

}  // namespace
