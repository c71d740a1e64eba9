// The kill hotkey: Alt+P registered on the main window, whose procedure is
// hooked so that WM_HOTKEY ends the game's processes and tells the user.
#pragma once

#include <windows.h>

#include "platform/gadget.h"

// The hotkey on the main window: identifier 1, Alt with MOD_NOREPEAT (a
// held key is one press where the system honours the flag, see
// HotkeyRepeatsComeAnyway), the P key.
constexpr int kKillHotkeyId = 1;
constexpr UINT kKillHotkeyModifiers = MOD_ALT | MOD_NOREPEAT;
constexpr UINT kKillHotkeyKey = 0x50;

// The register-hotkey entry, with RegisterHotKey's signature. It holds a
// placeholder that raises TNullFunctionException until
// LookUpRegisterHotKey binds it.
using TRegisterHotKey = BOOL(WINAPI*)(HWND window, int id, UINT modifiers, UINT key);
extern TRegisterHotKey registerHotKey;

// The main window's procedure before the hook; the hook passes every
// message on to it.
extern WNDPROC previousWindowProc;

// Whether hotkey messages come for a held key's repeats in spite of
// MOD_NOREPEAT, so that the hook has to tell them from new presses: under
// Wine.
bool HotkeyRepeatsComeAnyway();

// Binds registerHotKey to RegisterHotKey of user32.dll, looked up at run
// time; leaves the placeholder when the library or the function is missing.
void LookUpRegisterHotKey();

// Puts hook in place of the window frame's procedure (the 8-bit entry
// points) and returns the procedure it replaced.
WNDPROC InstallWindowHook(TGadget* window, WNDPROC hook);

// The hook: WM_HOTKEY (any identifier) that is a new press, not the repeat
// of a held key, runs both taskkill commands and then shows one
// notification (none while two are open already), owned by the window that
// was active at the press; WM_DESTROY puts the previous procedure back;
// every message then goes on to the previous procedure.
LRESULT CALLBACK KillHotkeyHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Registers Alt+P on the window frame through registerHotKey. When the
// system refuses (another program holds Alt+P), the user is told once and
// the program runs on without the hotkey.
void RegisterKillHotkey(HWND window);
