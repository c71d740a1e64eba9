// All of the kit's helpers for tests that drive a Windows program from
// outside, under Wine or on Windows; each header below holds one job, and a
// test may include just the ones it uses. All in namespace testkit.
//
//   testkit/wait.h
//     PumpUntil(predicate, timeoutMs)    dispatch this thread's messages until predicate() or timeout
//     WaitUntil(predicate, timeoutMs)    the same wait, for a test without windows; true when it held
//   testkit/process.h
//     ExeDirectory()                     folder of the running test exe (the programs are beside it)
//     BesideTests(name)                  the full path of a file in that folder
//     NewTempFolder(prefix)              a new, empty folder of its own in the temporary folder
//     IsWine(), WineMajor()              whether under Wine, and its major version (0 on Windows)
//     StartProgram(exe, args, dir, env)  CreateProcessW with a working directory; a TProcess
//     WaitExit(process, ms, &code)       wait for the exit; true and its exit code, false on timeout
//     Kill(process)                      end a process the test gave up on
//   testkit/window.h
//     FindProcessWindow(pid, title, ms)  a top-level window of process pid with that title, or null
//     FindMessageBox(caption, pid, ms)   a message box (class "#32770") with that caption, of pid (0: any)
//     MessageBoxText(box)                the box's text (its static control 0xFFFF)
//     CloseMessageBox(box, ms)           press its OK (or else Cancel) button; true once the box is gone
//     RectIn(hwnd, reference)            hwnd's rectangle in reference's client coordinates (its parent's by default)
//     WindowText(hwnd), ClassName(hwnd)
//   testkit/screen.h
//     ReadScreen(rect, image)            what the screen shows in rect (screen coordinates) as TPpmImage
//     LookOnScreen(window)               its client area as the screen shows it, counted by kind of pixel
//     WaitShownOnScreen(box, ms)         "" once the screen shows the box as a box; else what it showed
//     ReadPPM(path, image)               a binary PPM (P6, maxval 255) as TPpmImage
//     ReadFrameCount(folder)             frame-count.txt of a frame-capture folder; -1 when absent
//     CanvasesReachScreen()              whether the screen shows what a canvas (a child window's OpenGL) presents
//   testkit/icon.h
//     IconRGB(icon, size)                an icon drawn on white at size × size, as RGB bytes (empty: not drawn)
//   testkit/input.h
//     Key(vk, flags), Mouse(at, flags)   SendInput records: a key, the mouse at a point of the screen
//     SendOne(input)
//   testkit/desktop.h
//     TVirtualDesktop(name)              a desktop with window frames (Wine: a virtual desktop), this thread on it
//   testkit/opengl_display.h
//     DisplayOffersOpenGL()              whether a window here can get a pixel format with OpenGL
//   testkit/thread.h
//     TThread(body)                      a thread running body, joined when it goes
//     TWatchdog(what, ms)                ends the process, naming what, unless it goes within ms
//
// The drivers of the programs, testkit/killswitch_driver.h and
// testkit/canvasscroll_driver.h, are in namespaces named as their headers:
// killswitch_driver and canvasscroll_driver.
//
// Frame capture: a program's test variant linked with the frame_capture
// object library writes frame-latest.ppm and frame-count.txt into the folder
// named by PLATFORM_FRAME_CAPTURE; pass it in StartProgram's env.
#pragma once

#include "testkit/desktop.h"
#include "testkit/icon.h"
#include "testkit/input.h"
#include "testkit/opengl_display.h"
#include "testkit/process.h"
#include "testkit/screen.h"
#include "testkit/thread.h"
#include "testkit/wait.h"
#include "testkit/window.h"
