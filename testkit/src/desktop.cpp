#include "testkit/desktop.h"

namespace testkit {

TVirtualDesktop::TVirtualDesktop(const std::wstring& name) : name_(name) {
  if (IsWine()) {
    wchar_t windows[MAX_PATH];
    GetWindowsDirectoryW(windows, MAX_PATH);
    explorer_ = StartProgram(std::wstring(windows) + L"\\explorer.exe", L"/desktop=" + name + L",1024x768", L"");
    // Its window on the display is made once it has started: a window made
    // on the desktop before that has no place there.
    if (explorer_) WaitForInputIdle(explorer_.handle, 10000);
  }
  desktop_ = CreateDesktopW(name.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr);
  if (desktop_ != nullptr) moved_ = SetThreadDesktop(desktop_) != FALSE;
}

TVirtualDesktop::~TVirtualDesktop() {
  if (explorer_) Kill(explorer_);
}

std::string TVirtualDesktop::Problem() const {
  if (IsWine() && !explorer_) return "explorer did not start: error " + std::to_string(explorer_.error);
  if (desktop_ == nullptr) return "no desktop of its own";
  if (!moved_) return "SetThreadDesktop failed";
  return "";
}

}  // namespace testkit
