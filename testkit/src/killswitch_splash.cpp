/*
 * Registers a JPEG loader and the embedded splash picture on the first call only, then loads the
 * picture by name, passing why on for the reason of a failure.
 */
#include "testkit/killswitch_splash.h"

#include "platform/incbin.h"
#include "platform/loader.h"
#include "splash_jpg.h"

namespace killswitch_driver {

std::unique_ptr<TPixmap> LoadSplash(std::string* why) {
  static const bool registered = [] {
    static TPixmapLoaderJPG jpeg;
    RegisterPixmapLoader(&jpeg);
    IncbinAdd("Splash.jpg", splash_jpg, splash_jpg_size);
    return true;
  }();
  (void)registered;
  return LoadPixmap("incbin::Splash.jpg", why);
}

}  // namespace killswitch_driver
