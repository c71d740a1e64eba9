// The loader registry and loading a pixmap by trying each loader in turn.
#include "platform/loader.h"

#include <vector>

#include "platform/counters.h"
#include "platform/state.h"

namespace {
std::vector<TPixmapLoader*>& Loaders() { return PlatformState().loaders; }
}  // namespace

// Loaders are tried in the order they were registered. Only the pointer is kept, so the object
// must outlive every later load.
void RegisterPixmapLoader(TPixmapLoader* loader) { Loaders().push_back(loader); }

std::unique_ptr<TPixmap> LoadPixmap(TStream& stream, std::string* why) {
  for (TPixmapLoader* loader : Loaders()) {
    // Each try starts from the beginning, because a loader that declines may already have consumed
    // bytes: the PNG one leaves the stream after the signature it read.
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
        reason = loader->FormatName();
        reason += " loader gave no picture";
        [[fallthrough]];
      // The loader recognised the format, so its reason is final and later loaders are not asked;
      // only NotMine moves on to the next.
      case TPixmapLoader::TResult::Failed:
        if (why != nullptr) *why = reason;
        return nullptr;
      case TPixmapLoader::TResult::NotMine:
        break;
    }
  }
  if (why != nullptr) {
    const std::vector<TPixmapLoader*>& loaders = Loaders();
    if (loaders.empty()) {
      *why = "no picture loader is registered";
    } else {
      // Built in *why, appended to in place.
      *why = "not a ";
      for (std::size_t i = 0; i < loaders.size(); ++i) {
        // With formats A, B and C, i = 1 adds a comma and i = 2, the last, adds " or ", giving
        // "not a A, B or C picture".
        if (i != 0) *why += i + 1 == loaders.size() ? " or " : ", ";
        *why += loaders[i]->FormatName();
      }
      *why += " picture";
    }
  }
  return nullptr;
}

std::unique_ptr<TPixmap> LoadPixmap(const std::string& name, std::string* why) {
  std::unique_ptr<TStream> stream = OpenStream(name, why);
  if (!stream) return nullptr;
  return LoadPixmap(*stream, why);
}
