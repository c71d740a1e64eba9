// The body shared by the loader fuzzers: decode the input from a RAM stream
// and check what the loader promises about its result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/loader.h"

inline void FuzzLoader(TPixmapLoader& loader, const std::uint8_t* data, std::size_t size) {
  TRamStream stream(data, size);
  std::unique_ptr<TPixmap> pixmap;
  std::string why;
  switch (loader.LoadPixmap(stream, pixmap, why)) {
    case TPixmapLoader::TResult::Loaded: {
      if (!pixmap || pixmap->pixels.size() != static_cast<std::size_t>(pixmap->pitch) * pixmap->height) std::abort();
      // Touch every pixel, so a row that was never written shows up in MSan
      // runs and a wrong pitch under ASan.
      std::uint32_t sum = 0;
      for (int y = 0; y < pixmap->height; ++y) {
        for (int x = 0; x < pixmap->width; ++x) sum += pixmap->PixelRGBA(x, y);
      }
      static volatile std::uint32_t sink;
      sink = sum;
      static_cast<void>(sink);
      break;
    }
    case TPixmapLoader::TResult::Failed:
      if (pixmap || why.empty()) std::abort();
      break;
    case TPixmapLoader::TResult::NotMine:
      if (pixmap) std::abort();
      break;
  }
}
