// A Downloads folder that holds an opengl32.dll, a comctl32.dll and a
// uxtheme.dll beside the program: Windows looks for a DLL that is not one of
// its known DLLs in the executable's folder first. Each program, copied into
// such a folder and started there, must run (its window complete, its loop
// waiting for input) without loading any stand-in. The first two are the
// ones the programs delay-load, which the search's fallback would also load
// from the system folder by their full paths; uxtheme is loaded later by the
// system itself, by name (for the themed controls), and only the default DLL
// directories the programs set at start keep it out of their folder.
//
// NOTE: plain Wine finds a planted DLL but runs its own builtin in its place,
// which would hide the fault; the load order "native, then builtin" for the
// three makes it prefer the file it finds, as Windows does.
// WINEDLLOVERRIDES would say so, but Wine 8.0 reads it only from the Unix
// environment a process is started with, and a process started by another
// Wine process does not get it; so the tests set the same order in the
// prefix's registry, for the programs they start only
// (HKCU\Software\Wine\AppDefaults\<exe>\DllOverrides), with "winedbg.exe"
// disabled so that a crash does not wait in the debugger. On Windows nothing
// is set: it searches that way by itself.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "testkit/canvasscroll_driver.h"
#include "testkit/process.h"
#include "testkit/wait.h"
#include "testkit/window.h"

namespace {

constexpr DWORD kStartMs = 20000;  // Wine's first OpenGL context in a fresh prefix is slow
constexpr const wchar_t* kPlantedDlls[] = {L"opengl32.dll", L"comctl32.dll", L"uxtheme.dll"};

// Under Wine, the load order above for one program while it lives.
class TWineSearchesAsWindows {
 public:
  explicit TWineSearchesAsWindows(const std::wstring& exe) {
    if (!testkit::IsWine()) return;
    key_ = L"Software\\Wine\\AppDefaults\\" + exe;
    HKEY overrides = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, (key_ + L"\\DllOverrides").c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                        nullptr, &overrides, nullptr) != ERROR_SUCCESS) {
      return;
    }
    for (const auto& [dll, order] : {std::pair<const wchar_t*, const wchar_t*>{L"opengl32", L"native,builtin"},
                                     {L"comctl32", L"native,builtin"},
                                     {L"uxtheme", L"native,builtin"},
                                     {L"winedbg.exe", L""}}) {
      RegSetValueExW(overrides, dll, 0, REG_SZ, reinterpret_cast<const BYTE*>(order),
                     static_cast<DWORD>((wcslen(order) + 1) * sizeof(wchar_t)));
    }
    RegCloseKey(overrides);
  }
  TWineSearchesAsWindows(const TWineSearchesAsWindows&) = delete;
  TWineSearchesAsWindows& operator=(const TWineSearchesAsWindows&) = delete;
  ~TWineSearchesAsWindows() {
    if (!key_.empty()) RegDeleteTreeW(HKEY_CURRENT_USER, key_.c_str());
  }

 private:
  std::wstring key_;
};

using testkit::BesideTests;

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A folder of its own with the stand-ins under the system DLLs' names, the
// program under test and what it reads; removed with all it holds.
class TPlantedFolder {
 public:
  TPlantedFolder() : folder_(testkit::NewTempFolder(L"planted-dlls")) {
    for (const wchar_t* dll : kPlantedDlls) {
      const std::wstring standIn = std::wstring(L"planted_") + std::wstring(dll);
      Add(standIn, dll);
    }
  }
  TPlantedFolder(const TPlantedFolder&) = delete;
  TPlantedFolder& operator=(const TPlantedFolder&) = delete;
  ~TPlantedFolder() {
    if (process_.handle) {
      testkit::Kill(process_);
      WaitForSingleObject(process_.handle, 5000);
      CloseHandle(process_.handle);
    }
    for (const std::wstring& file : files_) DeleteFileW(file.c_str());
    for (const wchar_t* dll : kPlantedDlls) DeleteFileW((folder_ + L"\\" + dll + L".loaded").c_str());
    RemoveDirectoryW(folder_.c_str());
  }

  // Copies name from beside the tests into the folder as as; false when it
  // could not.
  bool Add(const std::wstring& name, const std::wstring& as) {
    const std::wstring path = folder_ + L"\\" + as;
    if (!CopyFileW(BesideTests(name).c_str(), path.c_str(), FALSE)) return false;
    files_.push_back(path);
    return true;
  }

  // Starts the program as a double-click in Explorer would: from the
  // folder, which is also its current one.
  const testkit::TProcess& Start(const std::wstring& exe) {
    loadOrder_ = std::make_unique<TWineSearchesAsWindows>(exe);
    process_ = testkit::StartProgram(folder_ + L"\\" + exe, L"", folder_);
    return process_;
  }

  // The stand-ins some process has loaded.
  std::vector<std::wstring> Loaded() const {
    std::vector<std::wstring> loaded;
    for (const wchar_t* dll : kPlantedDlls) {
      if (Exists(folder_ + L"\\" + dll + L".loaded")) loaded.push_back(dll);
    }
    return loaded;
  }

  const std::wstring& Path() const { return folder_; }

 private:
  std::wstring folder_;
  std::vector<std::wstring> files_;
  std::unique_ptr<TWineSearchesAsWindows> loadOrder_;
  testkit::TProcess process_;
};

std::wstring Joined(const std::vector<std::wstring>& names) {
  std::wstring text;
  for (const std::wstring& name : names) text += (text.empty() ? L"" : L", ") + name;
  return text.empty() ? L"none" : text;
}

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// Without this the tests below could pass for the wrong reason: the
// overrides not reaching the child, the stand-ins failing to load.
TEST(DllPlanting, AProgramThatImportsTheDllsAtStartUpLoadsThePlantedOnes) {
  TPlantedFolder folder;
  ASSERT_TRUE(folder.Add(L"planting_control.exe", L"planting_control.exe"));
  const testkit::TProcess& control = folder.Start(L"planting_control.exe");
  ASSERT_TRUE(control) << "could not start planting_control.exe: error " << control.error;
  DWORD code = 0;
  ASSERT_TRUE(testkit::WaitExit(control, kStartMs, &code)) << "planting_control.exe did not end";
  EXPECT_EQ(Narrow(Joined(folder.Loaded())), "opengl32.dll, comctl32.dll, uxtheme.dll");
}

struct TChildSearch {
  const wchar_t* className;
  const wchar_t* text;  // null: any
  HWND found;
};

BOOL CALLBACK MatchChild(HWND hwnd, LPARAM parameter) {
  auto& search = *reinterpret_cast<TChildSearch*>(parameter);
  if (_wcsicmp(testkit::ClassName(hwnd).c_str(), search.className) != 0) return TRUE;
  if (search.text && testkit::WindowText(hwnd) != search.text) return TRUE;
  search.found = hwnd;
  return FALSE;
}

// A child window of parent whose class is className and, when text is not
// null, whose text is text.
HWND FindChild(HWND parent, const wchar_t* className, const wchar_t* text) {
  TChildSearch search{className, text, nullptr};
  EnumChildWindows(parent, MatchChild, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

struct TProgram {
  const char* name;
  const wchar_t* exe;
  const wchar_t* title;
  // What shows that it got past creating its OpenGL canvas and its
  // common controls; empty when it did.
  std::string (*Running)(const testkit::TProcess& process, HWND window);
};

std::string KillSwitchRunning(const testkit::TProcess&, HWND window) {
  // The "Close" button is made after the canvas and its OpenGL context.
  HWND button = nullptr;
  testkit::WaitUntil([&] { return (button = FindChild(window, L"Button", L"Close")) != nullptr; }, kStartMs);
  return button ? "" : "its window got no \"Close\" button";
}

std::string CanvasScrollRunning(const testkit::TProcess& process, HWND window) {
  // The status bar is a common control; the loop writes the offsets into
  // it after each event, the first paint of the canvas among them.
  HWND statusBar = nullptr;
  std::wstring status;
  testkit::WaitUntil(
      [&] {
        statusBar = FindChild(window, STATUSCLASSNAMEW, nullptr);
        if (statusBar) status = canvasscroll_driver::StatusBarText(process.handle, statusBar);
        return status == L"ImgX=0, ImgY=0";
      },
      kStartMs);
  if (!statusBar) return "its window got no status bar";
  return status == L"ImgX=0, ImgY=0" ? "" : "its status bar says \"" + Narrow(status) + "\"";
}

class DllPlantingProgram : public ::testing::TestWithParam<TProgram> {};

TEST_P(DllPlantingProgram, RunsWithoutLoadingTheDllsBesideIt) {
  const TProgram& program = GetParam();
  TPlantedFolder folder;
  ASSERT_TRUE(folder.Add(program.exe, program.exe));
  ASSERT_TRUE(folder.Add(L"Splash.png", L"Splash.png"));  // canvasscroll reads it from its current folder

  const testkit::TProcess& process = folder.Start(program.exe);
  ASSERT_TRUE(process) << "could not start it: error " << process.error;
  HWND window = testkit::FindProcessWindow(process.pid, program.title, kStartMs);
  EXPECT_TRUE(window) << "no window \"" << Narrow(program.title) << "\" appeared";
  if (window) {
    EXPECT_EQ(program.Running(process, window), "");
    EXPECT_EQ(WaitForInputIdle(process.handle, kStartMs), 0u) << "it never waited for input";
  }
  EXPECT_EQ(WaitForSingleObject(process.handle, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "it ended";
  EXPECT_EQ(Narrow(Joined(folder.Loaded())), "none") << "in " << Narrow(folder.Path());
}

INSTANTIATE_TEST_SUITE_P(Programs, DllPlantingProgram,
                         ::testing::Values(TProgram{"killswitch", L"killswitch.exe", L"Corvane", KillSwitchRunning},
                                           TProgram{"canvasscroll", L"canvasscroll.exe", L"Scrolling Canvas Example",
                                                    CanvasScrollRunning}),
                         [](const ::testing::TestParamInfo<TProgram>& info) { return std::string(info.param.name); });

}  // namespace
