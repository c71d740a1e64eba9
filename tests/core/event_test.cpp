#include "platform/event.h"

#include <gtest/gtest.h>

TEST(EventQueue, Placeholder) { TEventQueue q; EXPECT_TRUE(q.Empty()); }
