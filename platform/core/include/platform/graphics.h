// The drawing layer: a canvas's graphics context, making it current, drawing
// a pixmap and presenting.
//
// What a context shows is retained here, in the portable layer: the pixmaps
// drawn since the frame began are remembered (by reference) with their
// positions. A frame begins with the first draw after a present and starts
// from black. A present with nothing drawn since the last one draws the last
// frame again first, because the system leaves a back buffer undefined after
// a swap. So a program that draws once and only presents afterwards keeps its
// picture, and whatever a frame leaves undrawn shows black.
//
// A pixmap is converted to RGBA when it is drawn, and that copy (with
// whatever the backend made from it, a texture) serves every later draw of
// the same pixmap in the same context while its generation stays the same
// (TPixmap::Generation): a program that draws an unchanged picture at every
// paint pays for one copy of it, not a conversion and an upload each time.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/pixmap.h"

constexpr int kGraphicsBackBuffer = 2;  // the default flags of a new canvas: double-buffered

class TGraphicsDriver;

class TGraphics {
 public:
  virtual ~TGraphics() = default;
  int Flags() const { return flags_; }
  // The drawing area, fitted to the canvas's size by SetGraphics.
  int Width() const { return width_; }
  int Height() const { return height_; }

 protected:
  explicit TGraphics(int flags) : flags_(flags) {}

 private:
  friend class TGraphicsDriver;
  struct DrawnPixmap {
    std::shared_ptr<const TPixmap> rgba;  // the pixmap converted once to RGBA
    const TPixmap* source;
    std::uint64_t generation;             // the source's, when it was converted
    const std::uint8_t* sourcePixels;     // and where its pixels were then
    int x;
    int y;
  };
  int flags_;
  int width_ = 0;
  int height_ = 0;
  bool frameOpen_ = false;
  bool presented_ = false;  // a frame has gone to the screen
  std::vector<DrawnPixmap> frame_;
  // While a new frame is drawn, the one before: its copies serve the new
  // frame's draws of the same unchanged pixmaps; the rest go at the present.
  std::vector<DrawnPixmap> lastFrame_;
};

// What a backend provides; the policy above lives in the non-virtual calls.
class TGraphicsDriver {
 public:
  virtual ~TGraphicsDriver() = default;

  // Makes g current and fits its drawing area to the canvas's present size.
  // Returns false when the context cannot be made current.
  bool SetGraphics(TGraphics* g);
  TGraphics* CurrentGraphics() const { return current_; }

  // Copies the pixmap, converted to 32-bit RGBA, unscaled and opaque into the
  // current back buffer with its top-left corner at (x, y).
  void DrawPixmap(const TPixmap& pixmap, int x, int y);

  // Presents the current back buffer: sync 0 at once (swap interval 0),
  // -1 with vertical sync (swap interval 1), where the driver can set it.
  void Flip(int sync);

  // Draws g's last frame into its back buffer again without presenting it,
  // for the backend to keep a copy of it (KeepFrame), and leaves the context
  // that was current current again. Nothing when g has presented no frame
  // yet or a new frame is being drawn into it.
  void KeepLastFrame(TGraphics* g);

  int DefaultFlags() const { return defaultFlags_; }
  void SetDefaultFlags(int flags) { defaultFlags_ = flags; }

 protected:
  // Backend operations on the current context.
  virtual bool MakeCurrent(TGraphics* g, int& width, int& height) = 0;
  virtual void ClearBlack() = 0;
  // Called when a pixmap is drawn and again at every replay, with the same
  // RGBA copy (same address, same pixels) for as long as a frame holds it,
  // draws of the unchanged pixmap in later frames included, so a backend
  // may keep something made from it (a texture).
  virtual void BlitRGBA(const TPixmap& rgba, int x, int y) = 0;
  // The current context's frame lets go of rgba, which may be freed next:
  // whatever the backend kept for it goes too. Once for each copy.
  virtual void ForgetRGBA(const TPixmap& rgba) { (void)rgba; }
  virtual void Present(int sync) = 0;
  // The current back buffer holds the last frame again (KeepLastFrame): a
  // backend may copy it where the system keeps the window's pixels.
  virtual void KeepFrame() {}

 private:
  void Replay(TGraphics& g, bool counted = true);
  // The copy g holds of pixmap as it is now, or null.
  std::shared_ptr<const TPixmap> HeldCopy(const TGraphics& g, const TPixmap& pixmap) const;
  // Tells the backend to forget rgba once no frame of g holds it any more.
  void LetGo(const TGraphics& g, const std::shared_ptr<const TPixmap>& rgba);
  TGraphics* current_ = nullptr;
  int defaultFlags_ = kGraphicsBackBuffer;
};

void SetGraphicsDriver(TGraphicsDriver* driver);
// The installed driver; raises TNotStartedException when there is none.
TGraphicsDriver* GraphicsDriver();

// The drawing layer's calls, on the installed driver.
bool SetGraphics(TGraphics* g);
void DrawPixmap(const TPixmap& pixmap, int x, int y);
void Flip(int sync);
