// Failures of the system calls under the kit and the drawing driver say
// why: a gadget the system cannot make raises the runtime's error with the
// system's reason instead of coming back as null (which ends the program
// with it), and a canvas context that cannot be made names the step that
// failed.
#include <algorithm>
#include <functional>
#include <vector>

#include "gui_test_support.h"
#include "platform/runtime.h"
#include "platform/win32/errors.h"

#include "gl_driver.h"  // the backend's own, through platform_win32_internals

namespace {

// What the call returned by value ("returned: <why>"); "a context" when it went through.
using TProvoke = std::function<std::string()>;

// The standard error of a process that ended with the runtime's error, read
// by a death test: exactly one of texts.
class TOneOf : public ::testing::MatcherInterface<const std::string&> {
 public:
  explicit TOneOf(std::vector<std::string> texts) : texts_(std::move(texts)) {}
  bool MatchAndExplain(const std::string& said, ::testing::MatchResultListener*) const override {
    return std::find(texts_.begin(), texts_.end(), said) != texts_.end();
  }
  void DescribeTo(std::ostream* out) const override {
    for (const std::string& text : texts_) *out << "\"" << text << "\" ";
  }

 private:
  std::vector<std::string> texts_;
};

::testing::Matcher<const std::string&> OneOf(std::vector<std::string> texts) {
  return ::testing::MakeMatcher(new TOneOf(std::move(texts)));
}

// Runs call as a program's main body, so that a runtime error ends the
// process as it ends a program, in a build with exceptions or without.
void AsMainBody(const std::function<void()>& call) {
  static const std::function<void()>* body;
  body = &call;
  RunMain([] { (*body)(); });
}

std::string Refused(HWND hwnd) {
  std::string why;
  return CreateCanvasGraphics(hwnd, kGraphicsBackBuffer, &why) ? "a context" : "returned: " + why;
}

class BackendFailure : public GuiTest {};
class BackendFailureDeathTest : public GuiTest {};

TEST_F(BackendFailureDeathTest, AGadgetTheSystemCannotMakeEndsTheProgramWithTheSystemsReason) {
  TGadget* window = MakeWindow(40, 40, 300, 200, kResizableFrame, "Failures");
  // NOTE: Windows says ERROR_CANNOT_FIND_WND_CLASS, Wine 8.0 ERROR_CLASS_DOES_NOT_EXIST.
  EXPECT_EXIT(AsMainBody([&] {
                UnregisterClassW(kPanelClassName, GetModuleHandleW(nullptr));
                Make(GadgetPanel, window, 0, 0, 50, 50, 0);
              }),
              ::testing::ExitedWithCode(-1),
              OneOf({"cannot create the panel: CreateWindowExW failed: " + SystemErrorText(ERROR_CANNOT_FIND_WND_CLASS),
                     "cannot create the panel: CreateWindowExW failed: " + SystemErrorText(ERROR_CLASS_DOES_NOT_EXIST)}));
  // A control whose parent's window is gone.
  EXPECT_EXIT(AsMainBody([&] {
                TGadget* panel = Make(GadgetPanel, window, 0, 0, 50, 50, 0);
                DestroyWindow(NativeHandle(panel));
                Make(GadgetButton, panel, 0, 0, 40, 20, ButtonPush, "B");
              }),
              ::testing::ExitedWithCode(-1),
              OneOf({"cannot create the button: CreateWindowExW failed: " + SystemErrorText(ERROR_TLW_WITH_WSCHILD)}));
}

TEST_F(BackendFailure, EachSaysWhatFailedAndWhy) {
  TGadget* window = MakeWindow(40, 40, 300, 200, kResizableFrame, "Failures");
  const struct {
    const char* what;
    TProvoke provoke;
    std::vector<std::string> expected;  // any one of them
  } cases[] = {
      {"a canvas context for a window whose class keeps no device context",
       [&] {
         HWND plain = CreateWindowExW(0, L"Static", L"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50,
                                      NativeHandle(window), nullptr, GetModuleHandleW(nullptr), nullptr);
         return Refused(plain);
       },
       {"returned: the window's class keeps no device context of its own (CS_OWNDC)"}},
      {"a canvas context for a window that is gone",
       [&] {
         TGadget* canvas = Make(GadgetCanvas, window, 0, 0, 50, 50, 0);
         const HWND hwnd = NativeHandle(canvas);
         DestroyWindow(hwnd);
         return Refused(hwnd);
       },
       {"returned: no such window: " + SystemErrorText(ERROR_INVALID_WINDOW_HANDLE)}},
  };
  for (const auto& c : cases) {
    const std::string said = c.provoke();
    EXPECT_NE(std::find(c.expected.begin(), c.expected.end(), said), c.expected.end())
        << c.what << ": \"" << said << "\", expected \"" << c.expected.front() << "\"";
  }
  // The kit is whole: gadgets of every kind are made as before.
  EXPECT_NE(Make(GadgetPanel, window, 0, 0, 50, 50, 0), nullptr);
  EXPECT_NE(Make(GadgetCanvas, window, 0, 0, 50, 50, 0)->CanvasGraphics(), nullptr);
}

}  // namespace
