// A desktop of its own for tests that need window frames: without a window
// manager Wine draws none, but inside a Wine virtual desktop (its explorer
// made a window of its own on the display) it does, so a title bar can be
// dragged and a border pulled as a person would.
#pragma once

#include <windows.h>

#include <string>

#include "testkit/process.h"

namespace testkit {

class TVirtualDesktop {
 public:
  // Makes the desktop called name (under Wine, 1024 × 768 on the display)
  // and moves the calling thread onto it. The thread must have no window
  // yet; its input then goes to that desktop, and EnumWindows lists that
  // desktop's windows.
  explicit TVirtualDesktop(const std::wstring& name);
  // Ends Wine's explorer of the desktop.
  ~TVirtualDesktop();
  TVirtualDesktop(const TVirtualDesktop&) = delete;
  TVirtualDesktop& operator=(const TVirtualDesktop&) = delete;

  // "" when the desktop is there and the thread is on it; else what failed.
  std::string Problem() const;
  const std::wstring& Name() const { return name_; }
  // For another thread of the test to move onto it too.
  HDESK Handle() const { return desktop_; }

 private:
  std::wstring name_;
  TProcess explorer_;
  HDESK desktop_ = nullptr;
  bool moved_ = false;
};

// A test fixture's base (Base, a fixture class of the test framework) whose
// suite runs on one desktop called kName, made before the suite's first test
// and ended after its last; each test asks desktop->Problem() first.
template <class Base, const wchar_t* kName>
class TOnVirtualDesktop : public Base {
 public:
  static void SetUpTestSuite() { desktop = new TVirtualDesktop(kName); }
  static void TearDownTestSuite() {
    delete desktop;
    desktop = nullptr;
  }

 protected:
  static inline TVirtualDesktop* desktop = nullptr;
};

}  // namespace testkit
