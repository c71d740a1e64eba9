// The drawing layer's retained frame: what each context shows is kept here
// so that a present with nothing new can rebuild the back buffer, which the
// system leaves undefined after a swap.
#include "platform/graphics.h"

#include "platform/counters.h"
#include "platform/runtime.h"
#include "platform/state.h"

bool TGraphicsDriver::SetGraphics(TGraphics* g) {
  int width = 0;
  int height = 0;
  if (g == nullptr || !MakeCurrent(g, width, height)) {
    current_ = nullptr;
    return false;
  }
  current_ = g;
  g->width_ = width;
  g->height_ = height;
  return true;
}

std::shared_ptr<const TPixmap> TGraphicsDriver::HeldCopy(const TGraphics& g, const TPixmap& pixmap) const {
  // The generation says whether the pixels are the same; the size and the
  // buffer's place catch a program that changed the fields and did not say.
  for (const std::vector<TGraphics::DrawnPixmap>* frame : {&g.frame_, &g.lastFrame_}) {
    for (const TGraphics::DrawnPixmap& drawn : *frame) {
      if (drawn.source == &pixmap && drawn.generation == pixmap.Generation() &&
          drawn.sourcePixels == pixmap.pixels.data() && drawn.rgba->width == pixmap.width &&
          drawn.rgba->height == pixmap.height) {
        return drawn.rgba;
      }
    }
  }
  return nullptr;
}

void TGraphicsDriver::LetGo(const TGraphics& g, const std::shared_ptr<const TPixmap>& rgba) {
  for (const std::vector<TGraphics::DrawnPixmap>* frame : {&g.frame_, &g.lastFrame_}) {
    for (const TGraphics::DrawnPixmap& drawn : *frame) {
      if (drawn.rgba == rgba) return;
    }
  }
  ForgetRGBA(*rgba);
}

void TGraphicsDriver::DrawPixmap(const TPixmap& pixmap, int x, int y) {
  TGraphics* g = current_;
  if (g == nullptr) return;
  ++WorkCounters().draws;
  if (!g->frameOpen_) {
    g->lastFrame_.swap(g->frame_);
    g->frame_.clear();
    ClearBlack();
    g->frameOpen_ = true;
  }
  std::shared_ptr<const TPixmap> rgba = HeldCopy(*g, pixmap);
  if (!rgba) {
    rgba = pixmap.ToRGBA();
    if (!rgba) return;
    ++WorkCounters().conversions;
  }
  BlitRGBA(*rgba, x, y);
  ++WorkCounters().blits;
  // An opaque blit of the same pixmap at the same place covers an earlier one
  // completely; dropping that keeps a frame that is drawn again and again
  // before it is presented from growing.
  std::shared_ptr<const TPixmap> covered;
  for (auto it = g->frame_.begin(); it != g->frame_.end(); ++it) {
    if (it->source == &pixmap && it->x == x && it->y == y && it->rgba->width == rgba->width &&
        it->rgba->height == rgba->height) {
      covered = std::move(it->rgba);
      g->frame_.erase(it);
      break;
    }
  }
  g->frame_.push_back({rgba, &pixmap, pixmap.Generation(), pixmap.pixels.data(), x, y});
  if (covered) LetGo(*g, covered);
}

void TGraphicsDriver::Replay(TGraphics& g, bool counted) {
  ClearBlack();
  for (const TGraphics::DrawnPixmap& drawn : g.frame_) {
    BlitRGBA(*drawn.rgba, drawn.x, drawn.y);
    if (counted) ++WorkCounters().blits;
  }
}

void TGraphicsDriver::Flip(int sync) {
  TGraphics* g = current_;
  if (g == nullptr) return;
  if (g->frameOpen_) {
    g->frameOpen_ = false;
    // What the frame before held and this one did not draw again goes now.
    while (!g->lastFrame_.empty()) {
      const std::shared_ptr<const TPixmap> rgba = std::move(g->lastFrame_.back().rgba);
      g->lastFrame_.pop_back();
      LetGo(*g, rgba);
    }
  } else {
    Replay(*g);
  }
  ++WorkCounters().presents;
  g->presented_ = true;
  Present(sync);
}

void TGraphicsDriver::KeepLastFrame(TGraphics* g) {
  if (g == nullptr || !g->presented_ || g->frameOpen_) return;
  TGraphics* const previous = current_;
  if (SetGraphics(g)) {
    // Not counted with the copies the frames' presents make.
    Replay(*g, false);
    KeepFrame();
  }
  if (previous != g) SetGraphics(previous);
}

void SetGraphicsDriver(TGraphicsDriver* driver) { PlatformState().graphics = driver; }

TGraphicsDriver* GraphicsDriver() {
  TGraphicsDriver* driver = PlatformState().graphics;
  if (driver == nullptr) RaiseNotStarted("graphics driver");
  return driver;
}

bool SetGraphics(TGraphics* g) { return GraphicsDriver()->SetGraphics(g); }
void DrawPixmap(const TPixmap& pixmap, int x, int y) { GraphicsDriver()->DrawPixmap(pixmap, x, y); }
void Flip(int sync) { GraphicsDriver()->Flip(sync); }
