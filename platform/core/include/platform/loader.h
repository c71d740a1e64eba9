// Picture loaders. A program registers the loaders it needs at start-up;
// LoadPixmap offers the opened stream to each in turn (from the start of the
// stream each time) until one recognises it.
#pragma once

#include <memory>
#include <string>

#include "platform/pixmap.h"
#include "platform/streams.h"

class TPixmapLoader {
 public:
  enum class TResult {
    NotMine,  // the stream does not start like this loader's format
    Failed,   // it does, but cannot be decoded (why says how)
    Loaded,
  };

  virtual ~TPixmapLoader() = default;
  virtual const char* FormatName() const = 0;
  // Decodes the stream from its current position.
  virtual TResult LoadPixmap(TStream& stream, std::unique_ptr<TPixmap>& pixmap, std::string& why) = 0;
};

// libjpeg, 6b interface: 1- and 3-channel pictures become I8 and RGB888.
// A picture whose data ends early fails ("picture is truncated"); only a
// baseline Huffman-coded one that lacks nothing but its end marker loads.
class TPixmapLoaderJPG : public TPixmapLoader {
 public:
  const char* FormatName() const override { return "JPEG"; }
  TResult LoadPixmap(TStream& stream, std::unique_ptr<TPixmap>& pixmap, std::string& why) override;
};

// libpng: grey, grey with alpha, RGB and RGBA of 8 bits per channel, after
// the expand and strip-16 transforms, become I8, IA8, RGB888 and RGBA8888;
// a palette picture becomes RGB888 (RGBA8888 with tRNS), and fails as
// damaged where a pixel's index is past its palette.
class TPixmapLoaderPNG : public TPixmapLoader {
 public:
  const char* FormatName() const override { return "PNG"; }
  TResult LoadPixmap(TStream& stream, std::unique_ptr<TPixmap>& pixmap, std::string& why) override;
};

// Adds a loader to the end of the list; the loader must live until the process ends.
void RegisterPixmapLoader(TPixmapLoader* loader);

// Offers the stream to each registered loader in turn. Returns null and, when
// why is given, the reason: the loader's own when one recognised the stream,
// otherwise that no registered format matched.
std::unique_ptr<TPixmap> LoadPixmap(TStream& stream, std::string* why = nullptr);
// Opens name with OpenStream, then as above.
std::unique_ptr<TPixmap> LoadPixmap(const std::string& name, std::string* why = nullptr);
