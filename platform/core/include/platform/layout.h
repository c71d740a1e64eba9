// The edge rules a gadget follows when its parent's client area changes size.
#pragma once

struct TRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const TRect& o) const {
    return x == o.x && y == o.y && width == o.width && height == o.height;
  }
};

enum TEdgeRule : int {
  EdgeCentred = 0,  // keep the size; the centre keeps its fraction of the parent's size
  EdgeFixed = 1,    // keep the edge's distance from the parent's same edge
  EdgeScaled = 2,   // scale the edge's position with the parent's size
};

struct TLayoutRules {
  int left = EdgeCentred;
  int right = EdgeCentred;
  int top = EdgeCentred;
  int bottom = EdgeCentred;
};

// The gadget's shape and its parent's client size at the moment the rules
// were last anchored (when the gadget was placed or its layout was set).
struct TLayoutAnchor {
  TRect rect;
  int parentWidth = 0;
  int parentHeight = 0;
};

// Where the gadget goes when the parent's client area becomes
// parentWidth × parentHeight. Always computed from the anchor, never from the
// previous result, so repeated resizes do not drift.
//
// Per axis, with near/far the left/right (or top/bottom) rules:
//   Fixed   edge: same distance from the parent's same edge as at the anchor.
//   Scaled  edge: anchor position × new size / anchor size.
//   Centred edge: follows the other edge at the anchor's size; when both
//                 edges are Centred the centre keeps its fraction.
// Scaled and centred positions round to the nearest pixel, halves up (toward
// +infinity), on either side of 0. The size never goes below 0. A parent that
// was 0 wide at the anchor scales as if it were 1.
TRect ApplyLayout(const TLayoutAnchor& anchor, const TLayoutRules& rules, int parentWidth, int parentHeight);
