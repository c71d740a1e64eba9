// What the kit's gadget files share (gui_gadget.cpp): posting events,
// modifier keys, passing control notifications on, the module and the work area.
#pragma once

#include <windows.h>

#include <string>

#include "wide_text.h"

class TGadget;

// Posts an event to the application's queue; on the dispatch fiber the
// program's loop then takes it at once (message_pump.h).
void PostGadgetEvent(int id, TGadget* source, int data = 0, int mods = 0, int x = 0, int y = 0);

// The modifier keys held as the event's mods (TModifier bits), from
// the thread's key state as of the message being handled.
int KeyboardModifiers();

// Controls notify their direct parent (WM_COMMAND with the control's HWND in
// lParam, WM_HSCROLL / WM_VSCROLL likewise); every kit parent hands such a
// notification to the gadget of that control. True when it was handled.
bool ForwardChildNotify(UINT message, WPARAM wParam, LPARAM lParam);

HINSTANCE ModuleInstance();

// The primary screen less the taskbar, in screen coordinates.
RECT WorkArea();
