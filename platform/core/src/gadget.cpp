// The portable half of a gadget: its shape, its tree and its layout anchor.
#include "platform/gadget.h"

#include "platform/graphics.h"
#include "platform/runtime.h"
#include "platform/state.h"

void SetGUIDriver(TGUIDriver* driver) { PlatformState().gui = driver; }

TGUIDriver* GUIDriver() {
  TGUIDriver* driver = PlatformState().gui;
  if (driver == nullptr) RaiseNotStarted("GUI driver");
  return driver;
}

TGadget::TGadget(int gadgetClass, const std::string& text, int x, int y, int width, int height,
                 TGadget* parent, int style)
    : class_(gadgetClass), style_(style), text_(text), parent_(parent) {
  rect_.x = x;
  rect_.y = y;
  rect_.width = width;
  rect_.height = height;
  if (parent_ != nullptr) parent_->children_.push_back(this);
  Anchor();
}

void TGadget::Anchor() {
  anchor_.rect = rect_;
  anchor_.parentWidth = parent_ != nullptr ? parent_->ClientWidth() : 0;
  anchor_.parentHeight = parent_ != nullptr ? parent_->ClientHeight() : 0;
}

void TGadget::SetShape(int x, int y, int width, int height) {
  rect_.x = x;
  rect_.y = y;
  rect_.width = width;
  rect_.height = height;
  ApplyShape(rect_);
  Anchor();
}

void TGadget::SetLayout(int left, int right, int top, int bottom) {
  rules_.left = left;
  rules_.right = right;
  rules_.top = top;
  rules_.bottom = bottom;
  Anchor();
}

void TGadget::ClientResized(int width, int height) {
  // Top-level windows keep where the user or the program put them: the
  // desktop's work area changing does not move them.
  if (class_ == GadgetDesktop) return;
  for (TGadget* child : children_) {
    // The new rect comes from the anchor, which stays as it was, so a run of
    // resizes (a sizing drag) cannot accumulate rounding.
    const TRect rect = ApplyLayout(child->anchor_, child->rules_, width, height);
    child->rect_ = rect;
    child->ApplyShape(rect);
  }
}
