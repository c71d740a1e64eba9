// Windows and message boxes of any process, found and read as a person
// would know them: by title, class and text.
#pragma once

#include <windows.h>

#include <string>

namespace testkit {

// A window's rectangle in the client coordinates of another (by default its
// parent).
RECT RectIn(HWND hwnd, HWND reference = nullptr);

std::wstring WindowText(HWND hwnd);
std::wstring ClassName(HWND hwnd);

// A top-level window of process pid (0: any process) whose title is title,
// waited for up to timeoutMs; null when none came.
HWND FindProcessWindow(DWORD pid, const std::wstring& title, DWORD timeoutMs);

// A message box (class "#32770") with that caption, of process pid (0: any).
HWND FindMessageBox(const std::wstring& caption, DWORD pid, DWORD timeoutMs);

// The text of a message box: the static control with identifier 0xFFFF.
std::wstring MessageBoxText(HWND box);

// Presses the box's OK button, or its Cancel button when it has no OK, by
// posting the button's WM_COMMAND to the box. That works from any thread or
// process, where BM_CLICK depends on the box being the active window. True
// once the box is gone.
bool CloseMessageBox(HWND box, DWORD timeoutMs = 5000);

}  // namespace testkit
