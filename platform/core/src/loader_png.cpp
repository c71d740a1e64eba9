#include "platform/loader.h"

TPixmapLoader::TResult TPixmapLoaderPNG::LoadPixmap(TStream&, std::unique_ptr<TPixmap>&, std::string&) {
  return TResult::NotMine;
}
