// The platform's process-wide state: every object the core keeps for the
// life of the process, in one place. The free functions (EventQueue,
// SystemDriver, LoadPixmap, AppTitle, ...) are the way in; this is where
// they keep what they keep.
//
// Not started: a driver that a call needs and that no start-up installed is
// one rule everywhere: the call raises TNotStartedException ("The platform is
// not started: no <driver>"), which ends a program through the runtime's
// error path (RunMain) with a text that says so.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/counters.h"
#include "platform/event.h"
#include "platform/incbin.h"

class TGraphicsDriver;
class TGUIDriver;
class TPixmapLoader;
class TSystemDriver;

struct TPlatformState {
  // The drivers installed, by a backend's start-up (StartWin32Platform) or
  // by a test; not owned here: whoever installs a driver keeps it.
  TSystemDriver* system = nullptr;
  TGraphicsDriver* graphics = nullptr;
  TGUIDriver* gui = nullptr;

  TEventQueue events;
  TEvent currentEvent;
  TWorkCounters counters;
  std::vector<TPixmapLoader*> loaders;  // in the order they were registered
  std::vector<std::pair<std::string, TIncbinEntry>> embeddedFiles;  // a handful: searched in turn
  std::string appTitle;
  // The last pixmap generation handed out (TPixmap::Generation); never
  // reset, so that no number is ever handed out twice.
  std::uint64_t lastPixmapGeneration = 0;
};

// The one state, made on first use (so that a file can be embedded from a
// static initialiser, before main).
TPlatformState& PlatformState();

// Everything back as before start-up: no drivers, no events, no loaders,
// zero counters, no title. The embedded files stay: they are the
// executable's own, added before anything starts. The pixmap generations
// go on counting: a frame drawn before the reset may still hold one. For
// tests.
void ResetPlatformState();
