// The loader registry and loading a pixmap by trying each loader in turn.
#include "platform/loader.h"

#include <vector>

#include "platform/counters.h"
#include "platform/state.h"

namespace {
// Registered loaders are tried in registration order on one stream, and the first answer other
// than NotMine settles the outcome. The list lives in the platform state, so ResetPlatformState
// empties it, and it holds plain pointers that nothing here deletes.
std::vector<TPixmapLoader*>& Loaders() { return PlatformState().loaders; }
}  // namespace

void RegisterPixmapLoader(TPixmapLoader* loader) { Loaders().push_back(loader); }

std::unique_ptr<TPixmap> LoadPixmap(TStream& stream, std::string* why) {
  for (TPixmapLoader* loader : Loaders()) {
    // A loader that declines may already have read from the stream (the PNG one takes the 8
    // signature bytes), so each attempt starts again from 0.
    if (!stream.Seek(0)) {
      if (why != nullptr) *why = "cannot seek to the start of the picture";
      return nullptr;
    }
    std::unique_ptr<TPixmap> pixmap;
    std::string reason;
    switch (loader->LoadPixmap(stream, pixmap, reason)) {
      case TPixmapLoader::TResult::Loaded:
        if (pixmap) {
          ++WorkCounters().decodes;
          return pixmap;
        }
        reason = std::string(loader->FormatName()) + " loader gave no picture";
        [[fallthrough]];
      case TPixmapLoader::TResult::Failed:
        if (why != nullptr) *why = reason;
        return nullptr;
      case TPixmapLoader::TResult::NotMine:
        break;
    }
  }
  if (why != nullptr) {
    std::string formats;
    const std::vector<TPixmapLoader*>& loaders = Loaders();
    for (std::size_t i = 0; i < loaders.size(); ++i) {
      // Three loaders named A, B and C give "A, B or C"; two give "A or B".
      if (i != 0) formats += i + 1 == loaders.size() ? " or " : ", ";
      formats += loaders[i]->FormatName();
    }
    *why = loaders.empty() ? "no picture loader is registered" : "not a " + formats + " picture";
  }
  return nullptr;
}

std::unique_ptr<TPixmap> LoadPixmap(const std::string& name, std::string* why) {
  std::unique_ptr<TStream> stream = OpenStream(name, why);
  if (!stream) return nullptr;
  return LoadPixmap(*stream, why);
}
