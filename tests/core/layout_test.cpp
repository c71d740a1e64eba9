#include "platform/layout.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "platform/gadget.h"
#include "platform/graphics.h"

// Found by GoogleTest beside TRect, in the global namespace, for its
// messages.
static std::ostream& operator<<(std::ostream& out, const TRect& r) {
  return out << "{" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "}";
}

namespace {

TRect Rect(int x, int y, int width, int height) {
  TRect r;
  r.x = x;
  r.y = y;
  r.width = width;
  r.height = height;
  return r;
}

struct TLayoutCase {
  const char* name;
  TRect rect;
  int anchorWidth, anchorHeight;
  int left, right, top, bottom;
  int newWidth, newHeight;
  TRect expected;
};

constexpr int C = EdgeCentred, F = EdgeFixed, S = EdgeScaled;

// A child at 100,50 80×40 in a 400×300 client that grows to 600×450 (×1.5)
// unless the case says otherwise; horizontal and vertical use the same
// rules so each rule is seen on both axes.
const TLayoutCase kLayoutCases[] = {
    {"fixed-fixed stretches", Rect(100, 50, 80, 40), 400, 300, F, F, F, F, 600, 450, Rect(100, 50, 280, 190)},
    {"fixed near keeps size", Rect(100, 50, 80, 40), 400, 300, F, C, F, C, 600, 450, Rect(100, 50, 80, 40)},
    {"fixed far keeps size", Rect(100, 50, 80, 40), 400, 300, C, F, C, F, 600, 450, Rect(300, 200, 80, 40)},
    {"scaled-scaled", Rect(100, 50, 80, 40), 400, 300, S, S, S, S, 600, 450, Rect(150, 75, 120, 60)},
    {"scaled near keeps size", Rect(100, 50, 80, 40), 400, 300, S, C, S, C, 600, 450, Rect(150, 75, 80, 40)},
    {"scaled far keeps size", Rect(100, 50, 80, 40), 400, 300, C, S, C, S, 600, 450, Rect(190, 95, 80, 40)},
    {"fixed near, scaled far", Rect(100, 50, 80, 40), 400, 300, F, S, F, S, 600, 450, Rect(100, 50, 170, 85)},
    {"scaled near, fixed far", Rect(100, 50, 80, 40), 400, 300, S, F, S, F, 600, 450, Rect(150, 75, 230, 165)},
    {"both centred keep the centre's fraction", Rect(100, 50, 80, 40), 400, 300, C, C, C, C, 600, 450,
     Rect(170, 85, 80, 40)},
    {"both centred rounds to nearest", Rect(10, 10, 5, 5), 100, 100, C, C, C, C, 33, 33, Rect(2, 2, 5, 5)},
    {"mixed rules per axis", Rect(100, 50, 80, 40), 400, 300, F, F, S, C, 600, 450, Rect(100, 75, 280, 40)},
    // A 600×330 canvas in the 584×292 client of a 600×330 window: its far
    // edges lie outside, at distance -16 and -38, and stay there.
    {"negative distance grows", Rect(0, 0, 600, 330), 584, 292, F, F, F, F, 784, 492, Rect(0, 0, 800, 530)},
    {"negative distance to empty client", Rect(0, 0, 600, 330), 584, 292, F, F, F, F, 0, 0, Rect(0, 0, 16, 38)},
    {"shrinking never makes a negative size", Rect(100, 50, 80, 40), 400, 300, F, F, F, F, 100, 20,
     Rect(100, 50, 0, 0)},
    {"scaled to an empty client", Rect(100, 50, 80, 40), 400, 300, S, S, S, S, 0, 0, Rect(0, 0, 0, 0)},
    {"anchored in an empty parent scales as if 1", Rect(3, 2, 4, 4), 0, 0, S, S, S, S, 10, 10,
     Rect(30, 20, 40, 40)},
    {"negative position scales", Rect(-10, -10, 20, 20), 100, 100, S, S, S, S, 150, 150, Rect(-15, -15, 30, 30)},
    // Edges at -1.5 and 1.5 round the same way as edges at 1.5 and 4.5
    // would: the size stays 3 on whichever side of 0 the gadget lies.
    {"scaled across 0 rounds halves up", Rect(-1, -1, 2, 2), 2, 2, S, S, S, S, 3, 3, Rect(-1, -1, 3, 3)},
    {"scaled past 0 rounds halves up", Rect(-3, -3, 2, 2), 2, 2, S, S, S, S, 3, 3, Rect(-4, -4, 3, 3)},
    {"centred left of 0 rounds halves up", Rect(-2, -2, 2, 2), 2, 2, C, C, C, C, 3, 3, Rect(-2, -2, 2, 2)},
};

void PrintTo(const TLayoutCase& c, std::ostream* out) { *out << c.name; }

class LayoutTable : public ::testing::TestWithParam<TLayoutCase> {};

TEST_P(LayoutTable, PlacesTheChild) {
  const TLayoutCase& c = GetParam();
  TLayoutAnchor anchor;
  anchor.rect = c.rect;
  anchor.parentWidth = c.anchorWidth;
  anchor.parentHeight = c.anchorHeight;
  TLayoutRules rules;
  rules.left = c.left;
  rules.right = c.right;
  rules.top = c.top;
  rules.bottom = c.bottom;
  EXPECT_EQ(ApplyLayout(anchor, rules, c.newWidth, c.newHeight), c.expected) << c.name;
  // Back at the anchor's size every rule gives the anchored rect again.
  if (c.anchorWidth > 0 && c.anchorHeight > 0) {
    EXPECT_EQ(ApplyLayout(anchor, rules, c.anchorWidth, c.anchorHeight), c.rect) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Rules, LayoutTable, ::testing::ValuesIn(kLayoutCases));

// Coordinates near the ends of int: the centred rule multiplies (2 × position
// + size) by the parent's size, which passes 2^63 and must not wrap around.
TEST(Layout, HugeCoordinatesSaturateOrStayExact) {
  TLayoutAnchor anchor;
  anchor.rect = Rect(INT_MAX, INT_MIN, INT_MAX, 10);
  anchor.parentWidth = 1;
  anchor.parentHeight = 1;
  EXPECT_EQ(ApplyLayout(anchor, TLayoutRules{}, INT_MAX, INT_MAX), Rect(INT_MAX, INT_MIN, INT_MAX, 10));

  // Anchored in a parent as large: the same size gives the same rect back.
  anchor.parentWidth = INT_MAX;
  anchor.parentHeight = INT_MAX;
  EXPECT_EQ(ApplyLayout(anchor, TLayoutRules{}, INT_MAX, INT_MAX), anchor.rect);
  TLayoutRules scaled;
  scaled.left = scaled.right = scaled.top = scaled.bottom = EdgeScaled;
  EXPECT_EQ(ApplyLayout(anchor, scaled, INT_MAX, INT_MAX), anchor.rect);
  // A negative parent size flips the edges: the near one lands past the far one.
  anchor.rect = Rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  EXPECT_EQ(ApplyLayout(anchor, scaled, INT_MIN, INT_MIN), Rect(INT_MAX, INT_MAX, 0, 0));
}

// A gadget whose backend part only records what it was told; a window's
// client area is its outer size less a frame of 16 × 38.
class TTestGadget : public TGadget {
 public:
  TTestGadget(int gadgetClass, int x, int y, int width, int height, TGadget* parent)
      : TGadget(gadgetClass, "", x, y, width, height, parent, 0) {
    clientWidth = gadgetClass == GadgetWindow ? width - 16 : width;
    clientHeight = gadgetClass == GadgetWindow ? height - 38 : height;
  }
  int ClientWidth() const override { return clientWidth; }
  int ClientHeight() const override { return clientHeight; }
  void ApplyShape(const TRect& rect) override { shapes.push_back(rect); }
  // What a backend does when the system reports a new client size.
  void Resize(int width, int height) {
    clientWidth = width;
    clientHeight = height;
    ClientResized(width, height);
  }
  TRect Shape() const { return Rect(GetX(), GetY(), GetWidth(), GetHeight()); }

  int clientWidth;
  int clientHeight;
  std::vector<TRect> shapes;
};

TEST(GadgetLayout, ChildFollowsItsRulesFromWhereTheyWereAnchored) {
  TTestGadget window(GadgetWindow, 10, 10, 600, 330, nullptr);
  TTestGadget canvas(GadgetCanvas, 0, 0, 600, 330, &window);
  TTestGadget button(GadgetButton, 200, 100, 100, 30, &canvas);
  ASSERT_EQ(window.Children().size(), 1u);
  EXPECT_EQ(window.Children()[0], &canvas);
  EXPECT_EQ(canvas.Parent(), &window);
  canvas.SetLayout(EdgeFixed, EdgeFixed, EdgeFixed, EdgeFixed);

  window.Resize(784, 492);
  EXPECT_EQ(canvas.Shape(), Rect(0, 0, 800, 530));
  ASSERT_EQ(canvas.shapes.size(), 1u);
  EXPECT_EQ(canvas.shapes.back(), Rect(0, 0, 800, 530));
  EXPECT_TRUE(button.shapes.empty());  // the canvas's own backend reports its resize

  // Default rules: the centre (250, 115) of 600×330 keeps its fraction.
  canvas.Resize(800, 530);
  EXPECT_EQ(button.Shape(), Rect(283, 170, 100, 30));
}

TEST(GadgetLayout, RepeatedResizesDoNotDrift) {
  TTestGadget parent(GadgetPanel, 0, 0, 333, 333, nullptr);
  TTestGadget scaled(GadgetPanel, 11, 17, 101, 57, &parent);
  TTestGadget centred(GadgetPanel, 11, 17, 101, 57, &parent);
  scaled.SetLayout(EdgeScaled, EdgeScaled, EdgeScaled, EdgeScaled);
  for (int size : {334, 401, 7, 1000, 999, 0, 512, 333}) parent.Resize(size, size);
  EXPECT_EQ(scaled.Shape(), Rect(11, 17, 101, 57));
  EXPECT_EQ(centred.Shape(), Rect(11, 17, 101, 57));
}

TEST(GadgetLayout, SetShapeAndSetLayoutReanchorButResizesDoNot) {
  TTestGadget parent(GadgetPanel, 0, 0, 400, 300, nullptr);
  TTestGadget child(GadgetPanel, 100, 50, 80, 40, &parent);
  child.SetLayout(EdgeScaled, EdgeScaled, EdgeFixed, EdgeFixed);
  parent.Resize(800, 600);
  EXPECT_EQ(child.Shape(), Rect(200, 50, 160, 340));
  parent.Resize(400, 300);
  EXPECT_EQ(child.Shape(), Rect(100, 50, 80, 40));

  // Anchored now at 10,10 20×20 in the 400×300 client.
  child.SetShape(10, 10, 20, 20);
  EXPECT_EQ(child.shapes.back(), Rect(10, 10, 20, 20));
  parent.Resize(800, 600);
  EXPECT_EQ(child.Shape(), Rect(20, 10, 40, 320));

  // Anchored at its present shape in the 800×600 client.
  child.SetLayout(EdgeFixed, EdgeCentred, EdgeFixed, EdgeCentred);
  parent.Resize(100, 100);
  EXPECT_EQ(child.Shape(), Rect(20, 10, 40, 320));
}

TEST(GadgetLayout, TopLevelWindowsAreNotLaidOut) {
  TTestGadget desktop(GadgetDesktop, 0, 0, 1280, 1024, nullptr);
  TTestGadget window(GadgetWindow, 100, 100, 600, 330, &desktop);
  window.SetLayout(EdgeScaled, EdgeScaled, EdgeScaled, EdgeScaled);
  desktop.Resize(640, 512);
  EXPECT_EQ(window.Shape(), Rect(100, 100, 600, 330));
  EXPECT_TRUE(window.shapes.empty());
}

}  // namespace

namespace {

TEST(SliderRange, PositionsRunFromZeroToTotalLessVisible) {
  const struct {
    int visible, total, max;
  } cases[] = {
      {240, 800, 560},
      {800, 800, 0},
      {900, 800, 0},         // a page larger than the whole: nothing to scroll
      {0, 0, 0},
      {-5, INT_MAX, INT_MAX},  // total - visible overflows int
      {INT_MAX, INT_MIN, 0},
  };
  for (const auto& c : cases) {
    const TSliderRange range{c.visible, c.total};
    EXPECT_EQ(range.Max(), c.max) << c.visible << " of " << c.total;
    EXPECT_EQ(range.Clamp(-1), 0);
    EXPECT_EQ(range.Clamp(INT_MAX), c.max);
  }
}

}  // namespace
