// The Win32 backend's process-wide state, in one place: the drivers it
// made, the kit's gadgets, every OpenGL canvas, the instruments' hooks, the
// box being put in front, what was asked of the system once, the
// session-end flag and the processor-exception report's fiber. What lives
// elsewhere, and why, is listed in platform/README.md ("One state").
#pragma once

#include <windows.h>

#include <vector>

#include "gl_driver.h"

class TGraphics;
class TGraphicsDriver;
class TWin32SystemDriver;
class TWindowsGadget;
class TWindowsGUIDriver;

struct TWin32State {
  // The drivers the backend made, each made once by its step of
  // StartWin32Platform and owned here for the life of the process. Which
  // drivers are installed is the core's to say (PlatformState()), where a
  // test may install its own: the backend asks the core for the installed
  // ones, and uses these only where it means its own.
  TWin32SystemDriver* system = nullptr;
  TGraphicsDriver* graphics = nullptr;  // the OpenGL driver
  TWindowsGUIDriver* gui = nullptr;

  // Every gadget of the kit that exists (TWindowsGadget::Of finds a
  // program's gadget here); a gadget may outlive the static destructors.
  std::vector<TWindowsGadget*> gadgets;

  // Every OpenGL canvas context that exists (each a TGLGraphics of
  // gl_driver.cpp, owned by its canvas gadget), for showing and keeping
  // their frames again.
  std::vector<TGraphics*> canvases;

  TFrameObserver frameObserver = nullptr;
  TPresentObserver presentObserver = nullptr;
  TKeptObserver keptObserver = nullptr;
  TTextureLimits textureLimits;  // narrowed only by tests

  // The box being put in front, between its activation and the timer's
  // turn, and how many turns have tried (system_driver.cpp).
  HWND boxToFront = nullptr;
  int boxToFrontTurns = 0;

  // Asked of the system at the first need, and kept: whether the process
  // runs under Wine, and the call that says whether the desktop is
  // composed (null where the system has none).
  bool wineAsked = false;
  bool underWine = false;
  bool compositionAsked = false;
  HRESULT(WINAPI* isCompositionEnabled)(BOOL* enabled) = nullptr;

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
