// libFuzzer target: the PNG loader on arbitrary bytes.
#include "fuzz_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TPixmapLoaderPNG loader;
  FuzzLoader(loader, data, size);
  return 0;
}
