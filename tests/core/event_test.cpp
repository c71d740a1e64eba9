#include "platform/event.h"

#include <gtest/gtest.h>

#include <vector>

#include "fixtures.h"
#include "platform/runtime.h"
#include "platform/state.h"
#include "platform/system.h"

namespace {

TGadget* const kSliderA = reinterpret_cast<TGadget*>(0x1000);
TGadget* const kSliderB = reinterpret_cast<TGadget*>(0x2000);

TEvent Make(int id, TGadget* source, int data = 0) {
  TEvent event;
  event.id = id;
  event.source = source;
  event.data = data;
  return event;
}

std::vector<TEvent> Drain(TEventQueue& queue) {
  std::vector<TEvent> events;
  TEvent event;
  while (queue.Take(event)) events.push_back(event);
  return events;
}

TEST(EventQueue, TakesInPostedOrderAndOnlyGadgetActionCoalesces) {
  TEventQueue queue;
  // Repeated non-action kinds from one source (moves, paints, key repeats)
  // are all kept; actions of different sources are kept apart.
  const int ids[] = {MouseMove, MouseMove, GadgetPaint, GadgetPaint, KeyDown, KeyDown, WindowClose, WindowClose};
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(queue.Post(Make(ids[i], kSliderA, i)));
  ASSERT_TRUE(queue.Post(Make(GadgetAction, kSliderA, 100)));
  ASSERT_TRUE(queue.Post(Make(GadgetAction, kSliderB, 200)));
  EXPECT_EQ(queue.Size(), 10u);

  const std::vector<TEvent> events = Drain(queue);
  ASSERT_EQ(events.size(), 10u);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(events[i].id, ids[i]);
    EXPECT_EQ(events[i].data, i);
  }
  EXPECT_EQ(events[8].source, kSliderA);
  EXPECT_EQ(events[9].source, kSliderB);
  EXPECT_TRUE(queue.Empty());
}

TEST(EventQueue, ActionOfASourceWithOneWaitingUpdatesItInPlace) {
  TEventQueue queue;
  queue.Post(Make(GadgetAction, kSliderA, 1));
  queue.Post(Make(MouseDown, kSliderB, 1));
  TEvent update = Make(GadgetAction, kSliderA, 7);
  update.mods = ModifierCtrl;
  update.x = 30;
  update.y = 40;
  EXPECT_TRUE(queue.Post(update));
  EXPECT_EQ(queue.Size(), 2u);

  TEvent first;
  ASSERT_TRUE(queue.Take(first));
  EXPECT_EQ(first.id, GadgetAction);  // keeps its place ahead of the MouseDown
  EXPECT_EQ(first.data, 7);
  EXPECT_EQ(first.mods, ModifierCtrl);
  EXPECT_EQ(first.x, 30);
  EXPECT_EQ(first.y, 40);

  // Once taken, the next action of that source is a new event behind the rest.
  queue.Post(Make(GadgetAction, kSliderA, 8));
  const std::vector<TEvent> rest = Drain(queue);
  ASSERT_EQ(rest.size(), 2u);
  EXPECT_EQ(rest[0].id, MouseDown);
  EXPECT_EQ(rest[1].data, 8);
}

TEST(EventQueue, FullQueueRefusesTheNewestButStillCoalesces) {
  TEventQueue queue;
  ASSERT_TRUE(queue.Post(Make(GadgetAction, kSliderA, 0)));
  for (int i = 1; i < static_cast<int>(TEventQueue::Capacity); ++i) ASSERT_TRUE(queue.Post(Make(GadgetPaint, nullptr, i)));
  ASSERT_EQ(queue.Size(), TEventQueue::Capacity);

  EXPECT_FALSE(queue.Post(Make(KeyDown, nullptr, 999)));
  EXPECT_FALSE(queue.Post(Make(GadgetAction, kSliderB, 999)));  // no waiting action of B
  EXPECT_EQ(queue.Dropped(), 2u);
  EXPECT_TRUE(queue.Post(Make(GadgetAction, kSliderA, 55)));     // updates A's waiting one
  EXPECT_EQ(queue.Dropped(), 2u);

  const std::vector<TEvent> events = Drain(queue);
  ASSERT_EQ(events.size(), TEventQueue::Capacity);
  EXPECT_EQ(events[0].data, 55);
  for (std::size_t i = 1; i < events.size(); ++i) {
    EXPECT_EQ(events[i].id, GadgetPaint);
    EXPECT_EQ(events[i].data, static_cast<int>(i));
  }
}

TEST(EventQueue, PaintsAndCloseRequestsOfAFullQueueAreKeptUntilThereIsRoom) {
  TGadget* const canvasA = kSliderA;
  TGadget* const canvasB = kSliderB;
  TEventQueue queue;
  for (int i = 0; i < static_cast<int>(TEventQueue::Capacity); ++i) ASSERT_TRUE(queue.Post(Make(MouseMove, canvasA, i)));

  // Kept, once per kind and source however often they come; other kinds
  // are still refused.
  for (int repeat = 0; repeat < 3; ++repeat) {
    EXPECT_TRUE(queue.Post(Make(GadgetPaint, canvasA, 1000)));
    EXPECT_TRUE(queue.Post(Make(WindowClose, canvasB, 1001)));
    EXPECT_TRUE(queue.Post(Make(GadgetPaint, canvasB, 1002)));
    EXPECT_TRUE(queue.Post(Make(AppTerminate, nullptr, 1003)));
    EXPECT_FALSE(queue.Post(Make(MouseMove, canvasA, 2000)));
  }
  EXPECT_EQ(queue.Kept(), 4u);
  EXPECT_EQ(queue.Dropped(), 3u);
  EXPECT_EQ(queue.Size(), TEventQueue::Capacity);

  // Each Take makes room for the oldest kept one, behind what was waiting;
  // an event posted once there is room comes after them.
  TEvent event;
  ASSERT_TRUE(queue.Take(event));
  EXPECT_EQ(queue.Size(), TEventQueue::Capacity);
  EXPECT_EQ(queue.Kept(), 3u);
  EXPECT_FALSE(queue.Post(Make(KeyDown, nullptr, 3000)));
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(queue.Take(event));
  EXPECT_EQ(queue.Kept(), 0u);
  EXPECT_TRUE(queue.Post(Make(KeyDown, nullptr, 3001)));
  EXPECT_EQ(queue.Dropped(), 4u);

  const std::vector<TEvent> events = Drain(queue);
  ASSERT_EQ(events.size(), TEventQueue::Capacity);
  std::vector<int> tail;
  for (std::size_t i = events.size() - 5; i < events.size(); ++i) tail.push_back(events[i].data);
  EXPECT_EQ(tail, (std::vector<int>{1000, 1001, 1002, 1003, 3001}));
  EXPECT_EQ(events[events.size() - 5].source, canvasA);
  EXPECT_EQ(events[events.size() - 3].source, canvasB);

  // Cleared with the rest.
  for (int i = 0; i < static_cast<int>(TEventQueue::Capacity); ++i) queue.Post(Make(MouseMove, canvasA, i));
  queue.Post(Make(GadgetPaint, canvasA));
  queue.Clear();
  EXPECT_EQ(queue.Kept(), 0u);
  EXPECT_FALSE(queue.Take(event));
}

TEST(EventQueue, OrderAndCoalescingHoldAcrossTheRingsWrap) {
  TEventQueue queue;
  TEvent event;
  for (int i = 0; i < 200; ++i) queue.Post(Make(MouseMove, nullptr, i));
  for (int i = 0; i < 200; ++i) queue.Take(event);
  // The head now sits at 200: these 256 events wrap past the ring's end, and
  // the action that gets updated lies behind the wrap.
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(queue.Post(Make(KeyDown, nullptr, i)));
  ASSERT_TRUE(queue.Post(Make(GadgetAction, kSliderA, 100)));
  for (int i = 101; i < 256; ++i) ASSERT_TRUE(queue.Post(Make(KeyDown, nullptr, i)));
  EXPECT_FALSE(queue.Post(Make(KeyDown, nullptr, 256)));
  EXPECT_TRUE(queue.Post(Make(GadgetAction, kSliderA, 1000)));

  const std::vector<TEvent> events = Drain(queue);
  ASSERT_EQ(events.size(), 256u);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(events[i].data, i == 100 ? 1000 : i) << i;
}

TEST(EventQueue, ClearEmptiesWithoutCountingDrops) {
  TEventQueue queue;
  queue.Post(Make(GadgetPaint, nullptr));
  queue.Clear();
  EXPECT_TRUE(queue.Empty());
  EXPECT_EQ(queue.Dropped(), 0u);
  TEvent event;
  EXPECT_FALSE(queue.Take(event));
}

// Has nothing to dispatch until it has waited three times; then its next
// dispatch posts an event, as a window procedure would.
class TFakeSystem : public TSystemDriver {
 public:
  bool DispatchPending() override {
    ++dispatches;
    if (waits < 3) return false;
    PostEvent(Make(WindowClose, kSliderB, 42));
    return true;
  }
  void WaitForInput() override { ++waits; }
  void Notify(const std::string&, bool) override {}
  TCommandResult RunCommand(const std::string&) override { return {}; }
  int waits = 0;
  int dispatches = 0;
};

TEST(WaitEvent, WaitsOnTheSystemUntilAnEventIsQueued) {
  TFakeSystem system;
  ResetPlatformState();
  SetSystemDriver(&system);
  EXPECT_EQ(WaitEvent(), WindowClose);
  EXPECT_EQ(system.waits, 3);
  EXPECT_EQ(system.dispatches, 4) << "a wait only when a dispatch found nothing";
  EXPECT_EQ(CurrentEvent().source, kSliderB);
  EXPECT_EQ(CurrentEvent().data, 42);

  // With an event already waiting there is no wait at all.
  PostEvent(Make(GadgetPaint, kSliderA));
  EXPECT_EQ(WaitEvent(), GadgetPaint);
  EXPECT_EQ(system.waits, 3);
  EXPECT_EQ(system.dispatches, 4);
  EXPECT_TRUE(EventQueue().Empty());
  SetSystemDriver(nullptr);
}

TEST(WaitEventDeathTest, WithoutASystemDriverIsTheNotStartedError) {
  ResetPlatformState();
  EXPECT_EXIT(RunMain([] { WaitEvent(); }), ::testing::ExitedWithCode(kRuntimeErrorStatus),
              "^The platform is not started: no system driver$");
}

}  // namespace
