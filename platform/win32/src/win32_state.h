// The Win32 backend's process-wide state, in one place: the drivers that
// StartWin32Platform installs in the core, the kit's gadgets, the
// instruments' observers, the session-end flag and the processor-exception
// report's fiber. What lives elsewhere, and why, is listed in
// platform/README.md ("One state"): the message pump's fibers belong to a
// thread, not to the process (message_pump.cpp).
#pragma once

#include <windows.h>

#include <vector>

#include "platform/win32/gl_driver.h"

class TGraphicsDriver;
class TWin32SystemDriver;
class TWindowsGadget;
class TWindowsGUIDriver;

struct TWin32State {
  TWin32SystemDriver* system = nullptr;
  TGraphicsDriver* graphics = nullptr;  // the OpenGL driver
  TWindowsGUIDriver* gui = nullptr;

  // Every gadget of the kit that exists (TWindowsGadget::Of finds a
  // program's gadget here); a gadget may outlive the static destructors.
  std::vector<TWindowsGadget*> gadgets;

  TFrameObserver frameObserver = nullptr;
  TPresentObserver presentObserver = nullptr;
  TKeptObserver keptObserver = nullptr;
  TTextureLimits textureLimits;  // narrowed only by tests

  // A session end is asked of every top-level window; one AppTerminate is
  // enough until the system says the session goes on after all.
  bool terminatePosted = false;

  // The report of a processor exception runs on a fiber of its own, with a
  // stack of its own, on the thread that started the platform.
  void* reportFiber = nullptr;
  DWORD reportThread = 0;
  const EXCEPTION_RECORD* reportRecord = nullptr;  // on the stack the exception left
  HWND reportOwner = nullptr;
};

// Made on first use: the instruments install their observers from static
// initialisers, before main.
TWin32State& Win32State();

// The steps of StartWin32Platform, each in the file of what it starts.
void StartWin32Runtime();  // runtime_start.cpp: the system driver, the exception report
void StartGLDriver();      // gl_driver.cpp: the OpenGL drawing driver
void StartWin32GUI();      // gui_driver.cpp: the GUI kit's Windows driver
