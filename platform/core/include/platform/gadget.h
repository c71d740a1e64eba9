// TGadget: the kit's handle for windows, panels, canvases, buttons and
// sliders, and TGUIDriver, which makes them. The portable part keeps the
// shape, the layout rules and the tree; a backend subclass makes the system
// calls and reports size changes back through ClientResized.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/layout.h"

class TGraphics;

enum TGadgetClass : int {
  GadgetDesktop = 0,
  GadgetWindow = 1,
  GadgetButton = 2,
  GadgetPanel = 7,
  GadgetSlider = 9,
  GadgetCanvas = 17,
};

// Window style bits.
enum : int {
  WindowTitleBar = 1,     // title bar with system menu
  WindowResizable = 2,    // sizing border; with a title bar also minimise and maximise boxes
  WindowMenu = 4,         // menu bar
  WindowStatus = 8,       // status bar
  WindowClientCoords = 32,// position and size give the client area, not the outer frame
  WindowHidden = 64,      // not shown on creation
  WindowCenter = 512,     // centred on the work area; x and y are ignored
};

// Panel style bits.
enum : int {
  PanelBorder = 1,  // sunken border; the client area lies inside it
  PanelActive = 4,  // delivers mouse and keyboard events
};

// Button style: the low bits give the kind, 8 the push-like look of check
// boxes and radio buttons.
enum : int {
  ButtonPush = 0,
  ButtonCheckBox = 2,
  ButtonRadio = 3,
  ButtonOK = 4,
  ButtonCancel = 5,
  ButtonPushLike = 8,
};

// Slider style: the bit of value 1 selects horizontal, and a slider without
// it is vertical; the style with the two low bits cleared gives the kind.
enum : int {
  SliderHorizontal = 1,
  SliderVertical = 2,  // says vertical outright; the kit reads it as a style without SliderHorizontal
  SliderScrollBar = 0,
  SliderTrackBar = 4,
  SliderStepper = 8,
};

// Activate commands.
enum : int {
  ActivateFocus = 0,
  ActivateRedraw = 13,
};

// Query codes.
enum : int {
  QueryFrameHandle = 1,   // the native handle of a window's frame
  QueryClientHandle = 2,  // the native handle of its client area
};

// What a slider's range allows: positions 0 … total - visible, page = visible.
struct TSliderRange {
  int visible = 0;
  int total = 0;
  // In 64 bits: a program's total near INT_MAX with a negative visible must
  // not overflow.
  int Max() const {
    const long long max = static_cast<long long>(total) - visible;
    return max <= 0 ? 0 : max > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(max);
  }
  int Clamp(int position) const { return position < 0 ? 0 : position > Max() ? Max() : position; }
};

class TGadget {
 public:
  virtual ~TGadget() = default;

  int Class() const { return class_; }
  int Style() const { return style_; }
  const std::string& Text() const { return text_; }
  TGadget* Parent() const { return parent_; }
  const std::vector<TGadget*>& Children() const { return children_; }

  int GetX() const { return rect_.x; }
  int GetY() const { return rect_.y; }
  // The width and height last given to the gadget (by its creation, SetShape
  // or its layout).
  int GetWidth() const { return rect_.width; }
  int GetHeight() const { return rect_.height; }
  virtual int ClientWidth() const { return rect_.width; }
  virtual int ClientHeight() const { return rect_.height; }

  // Moves and sizes the gadget and re-anchors its layout at the new shape.
  void SetShape(int x, int y, int width, int height);
  // Sets the edge rules (TEdgeRule each) and anchors them at the present shape.
  void SetLayout(int left, int right, int top, int bottom);
  const TLayoutRules& Layout() const { return rules_; }

  virtual void SetText(const std::string& text) { text_ = text; }
  virtual void SetColor(int /*red*/, int /*green*/, int /*blue*/) {}
  virtual void Activate(int /*command*/) {}
  virtual std::uintptr_t Query(int /*what*/) { return 0; }
  virtual void SetRange(int visible, int total) { range_ = {visible, total}; }
  const TSliderRange& Range() const { return range_; }
  virtual int SliderPosition() const { return 0; }
  virtual void SetSliderPosition(int /*position*/) {}
  virtual void SetStatusText(const std::string& /*text*/) {}
  // Active panels and canvases: whether the gadget raises MouseEnter and
  // MouseLeave (off until asked; MouseMove comes either way). The system
  // has to watch the pointer for them, and some (Wine) poll it all the
  // while it rests on the gadget.
  virtual void TrackPointer(bool /*enterAndLeave*/) {}

  // Gives a canvas its graphics context; returns false where it cannot have one.
  virtual bool AttachGraphics(int /*flags*/) { return false; }
  // Null on a canvas that could get no context (a display without OpenGL):
  // the canvas is there all the same, shows nothing of the drawing layer,
  // and drawing into it does nothing.
  TGraphics* CanvasGraphics() const { return graphics_.get(); }
  // Why the canvas has no graphics context: the step that failed, with the
  // system's reason ("wglCreateContext failed: ..."); empty while it has one.
  virtual std::string GraphicsFailure() const { return {}; }

 protected:
  TGadget(int gadgetClass, const std::string& text, int x, int y, int width, int height,
          TGadget* parent, int style);

  // Backend: puts the native object at rect (in the parent's client
  // coordinates, or on the screen for a window).
  virtual void ApplyShape(const TRect& /*rect*/) {}

  // Backend: the client area became width × height; the children follow their
  // rules.
  void ClientResized(int width, int height);

  std::unique_ptr<TGraphics> graphics_;
  TSliderRange range_;

 private:
  void Anchor();
  int class_;
  int style_;
  std::string text_;
  TGadget* parent_;
  std::vector<TGadget*> children_;
  TRect rect_;
  TLayoutRules rules_;
  TLayoutAnchor anchor_;
};

class TGUIDriver {
 public:
  virtual ~TGUIDriver() = default;
  // Makes a gadget of the class with its parent's client coordinates (a
  // window: screen coordinates, outer size unless WindowClientCoords). The
  // gadget lives until the process ends. Returns null for an unknown class.
  virtual TGadget* CreateGadget(int gadgetClass, const std::string& text, int x, int y, int width,
                                int height, TGadget* parent, int style) = 0;
  // The desktop gadget; its client size is the work area's.
  virtual TGadget* Desktop() = 0;
};

void SetGUIDriver(TGUIDriver* driver);
// The installed driver; raises TNotStartedException when there is none.
TGUIDriver* GUIDriver();
