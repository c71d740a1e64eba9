// An icon as the system draws it. On its own, with nothing else of the kit
// beneath it: the frame capture linked into the programs' test variants
// draws their icons with it too.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace testkit {

// The icon drawn by the system (DrawIconEx, mask applied) on white at
// size × size pixels: RGB, top row first. Empty when the handle cannot be
// drawn in this process.
std::vector<std::uint8_t> IconRGB(HICON icon, int size);

}  // namespace testkit
