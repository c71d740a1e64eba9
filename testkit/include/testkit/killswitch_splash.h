// The splash picture killswitch shows, decoded here as the program decodes
// it (the same Splash.jpg it embeds, the same JPEG loader), for tests that
// compare what it presents or what the screen shows with it.
#pragma once

#include <memory>
#include <string>

#include "platform/pixmap.h"

namespace killswitch_driver {

// The decoded picture, or null with why it could not be decoded.
std::unique_ptr<TPixmap> LoadSplash(std::string* why);

}  // namespace killswitch_driver
