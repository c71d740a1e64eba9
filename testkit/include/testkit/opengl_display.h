// Whether the display offers OpenGL at all. The tests labelled "nogl" need
// one that does not (scripts/test-wine <name>-nogl) and say so first, so that
// they cannot pass on a display that has it for reasons of their own.
#pragma once

namespace wintest {

// Whether a window of this display can be given a pixel format with OpenGL.
bool DisplayOffersOpenGL();

}  // namespace wintest
