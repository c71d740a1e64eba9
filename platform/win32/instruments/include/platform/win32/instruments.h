// The instruments: what tests and benchmarks install into the Win32 backend
// to watch it (each frame a canvas presents, each present, each frame kept
// in the window's pixels) and to narrow it (the texture limits), and what
// they read of it (the textures a canvas holds). Only the builds that test
// or measure link them: the programs' test and benchmark variants
// (cmake/Program.cmake), testkit's frame capture, bench's present stamp and
// the tests. What ships has none of this, and its headers name none of it.
#pragma once

#include <windows.h>

// The backend's hook types (TFrameObserver, TPresentObserver, TKeptObserver,
// TTextureLimits) and HeldTextures, declared where the drawing driver calls
// and defines them.
#include "gl_driver.h"

// Each replaces the one installed before; null installs none.
void SetFrameObserver(TFrameObserver observer);      // tests: the frame as presented
void SetPresentObserver(TPresentObserver observer);  // benchmarks: when a frame went out
void SetKeptObserver(TKeptObserver observer);        // benchmarks: the copy of a frame kept

void SetTextureLimits(const TTextureLimits& limits);
