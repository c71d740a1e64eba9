#include "platform/loader.h"

TPixmapLoader::TResult TPixmapLoaderJPG::LoadPixmap(TStream&, std::unique_ptr<TPixmap>&, std::string&) {
  return TResult::NotMine;
}
