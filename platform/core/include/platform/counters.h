// Running totals of the work the platform has done in this process: pictures
// decoded, pixmaps drawn, copies into a back buffer, presents, and the
// conversions and uploads behind the copies. They cost
// an increment each and are read by diagnostics and benchmarks, which tell
// from them how often a program decodes and draws for each frame it shows.
#pragma once

#include <cstdint>

struct TWorkCounters {
  std::uint32_t decodes = 0;   // pictures LoadPixmap returned
  std::uint32_t draws = 0;     // DrawPixmap calls on a current context
  std::uint32_t blits = 0;     // pixmap copies into a back buffer, replays of a retained frame included
  std::uint32_t presents = 0;  // Flip calls on a current context
  std::uint32_t conversions = 0;  // drawn pixmaps converted to an RGBA copy (an unchanged one is not again)
  std::uint32_t uploads = 0;      // such copies the backend put into a texture
  std::uint32_t framesKept = 0;   // frames the backend copied where the system keeps the window's pixels
};

// The process's counters; the platform updates them on its one thread.
TWorkCounters& WorkCounters();
