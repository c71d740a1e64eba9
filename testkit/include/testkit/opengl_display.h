// Whether the display offers OpenGL at all. The tests labelled "nogl" need
// one that does not (scripts/test-wine <name>-nogl) and say so first, so that
// they cannot pass on a display that has it for reasons of their own.
#pragma once

#include <windows.h>

namespace testkit {

// Registers a window class of this module called name whose windows each
// keep a device context of their own (CS_OWNDC), as a window that OpenGL
// draws into needs; proc is its window procedure.
void RegisterOpenGLWindowClass(const wchar_t* name, WNDPROC proc = DefWindowProcW);

// Whether a window of this display can be given a pixel format with OpenGL.
bool DisplayOffersOpenGL();

}  // namespace testkit
