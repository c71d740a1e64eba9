// The event queue: a fixed ring, strictly in order, coalescing only a
// source's waiting GadgetAction, and keeping paints and close requests that
// come while it is full.
#include "platform/event.h"

#include "platform/state.h"
#include "platform/system.h"

bool TEventQueue::Post(const TEvent& event) {
  // Coalescing is tried before the full-queue rule: updating a waiting event
  // adds nothing, so a dragged slider still moves while the queue is full.
  if (event.id == GadgetAction && event.source != nullptr) {
    for (std::size_t i = 0; i < count_; ++i) {
      TEvent& waiting = ring_[(head_ + i) % Capacity];
      if (waiting.id == GadgetAction && waiting.source == event.source) {
        waiting.data = event.data;
        waiting.mods = event.mods;
        waiting.x = event.x;
        waiting.y = event.y;
        return true;
      }
    }
  }
  if (count_ == Capacity) {
    if (MustNotBeLost(event)) {
      Keep(event);
      return true;
    }
    ++dropped_;
    return false;
  }
  ring_[(head_ + count_) % Capacity] = event;
  ++count_;
  return true;
}

bool TEventQueue::Take(TEvent& event) {
  if (count_ == 0) return false;
  event = ring_[head_];
  head_ = (head_ + 1) % Capacity;
  --count_;
  if (!kept_.empty()) {
    ring_[(head_ + count_) % Capacity] = kept_.front();
    ++count_;
    kept_.erase(kept_.begin());
  }
  return true;
}

bool TEventQueue::MustNotBeLost(const TEvent& event) {
  return event.id == GadgetPaint || event.id == WindowClose || event.id == AppTerminate;
}

// A second paint or close request of the same source adds nothing to the
// one already kept.
void TEventQueue::Keep(const TEvent& event) {
  for (const TEvent& kept : kept_) {
    if (kept.id == event.id && kept.source == event.source) return;
  }
  kept_.push_back(event);
}

void TEventQueue::Clear() {
  head_ = 0;
  count_ = 0;
  kept_.clear();
}

TEventQueue& EventQueue() { return PlatformState().events; }

bool PostEvent(const TEvent& event) { return EventQueue().Post(event); }

TEvent& CurrentEvent() { return PlatformState().currentEvent; }

int WaitEvent() {
  TEventQueue& queue = EventQueue();
  while (queue.Empty()) {
    TSystemDriver* driver = SystemDriver();
    if (!driver->DispatchPending() && queue.Empty()) driver->WaitForInput();
  }
  queue.Take(CurrentEvent());
  return CurrentEvent().id;
}
