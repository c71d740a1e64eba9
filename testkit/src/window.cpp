/*
 * Finds windows by process, class and title, reads their text and place, and closes message boxes
 * from outside. The searches share one enumeration that is repeated under PumpUntil until a window
 * matches or the time is over, so a null result means that none appeared in time.
 */
#include "testkit/window.h"

#include "testkit/wait.h"

namespace testkit {

RECT RectIn(HWND hwnd, HWND reference) {
  RECT rect = {};
  GetWindowRect(hwnd, &rect);
  // Mapping both corners as two points turns screen coordinates into the reference's client
  // coordinates; without a reference the parent is used.
  MapWindowPoints(HWND_DESKTOP, reference != nullptr ? reference : GetParent(hwnd), reinterpret_cast<POINT*>(&rect),
                  2);
  return rect;
}

std::wstring WindowText(HWND hwnd) {
  wchar_t text[512];
  const int length = GetWindowTextW(hwnd, text, 512);
  return std::wstring(text, length > 0 ? length : 0);
}

std::wstring ClassName(HWND hwnd) {
  wchar_t name[256];
  const int length = GetClassNameW(hwnd, name, 256);
  return std::wstring(name, length > 0 ? length : 0);
}

namespace {
struct TWindowSearch {
  DWORD pid;
  const wchar_t* className;  // null: any class
  std::wstring title;
  HWND found;
};

BOOL CALLBACK MatchWindow(HWND hwnd, LPARAM parameter) {
  auto& search = *reinterpret_cast<TWindowSearch*>(parameter);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  // A pid of 0 matches windows of any process. Returning TRUE goes on to the next window, FALSE
  // ends the enumeration at the first match.
  if (search.pid != 0 && pid != search.pid) return TRUE;
  if (search.className && ClassName(hwnd) != search.className) return TRUE;
  if (WindowText(hwnd) != search.title) return TRUE;
  search.found = hwnd;
  return FALSE;
}

HWND FindTopLevel(DWORD pid, const wchar_t* className, const std::wstring& title, DWORD timeoutMs) {
  TWindowSearch search{pid, className, title, nullptr};
  PumpUntil(
      [&] {
        EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr;
      },
      timeoutMs);
  return search.found;
}
}  // namespace

HWND FindProcessWindow(DWORD pid, const std::wstring& title, DWORD timeoutMs) {
  return FindTopLevel(pid, nullptr, title, timeoutMs);
}

HWND FindMessageBox(const std::wstring& caption, DWORD pid, DWORD timeoutMs) {
  return FindTopLevel(pid, L"#32770", caption, timeoutMs);
}

std::wstring MessageBoxText(HWND box) {
  wchar_t text[1024];
  const UINT length = GetDlgItemTextW(box, 0xFFFF, text, 1024);
  return std::wstring(text, length);
}

bool CloseMessageBox(HWND box, DWORD timeoutMs) {
  int id = IDOK;
  HWND button = GetDlgItem(box, IDOK);
  // The id must belong to the button that was found, so it changes to IDCANCEL only when the box
  // has no IDOK button but has that one.
  if (!button && (button = GetDlgItem(box, IDCANCEL)) != nullptr) id = IDCANCEL;
  // Posted rather than sent, so this thread does not block on the box and the wait below keeps its
  // time limit.
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
  return PumpUntil([&] { return !IsWindow(box); }, timeoutMs);
}

}  // namespace testkit
