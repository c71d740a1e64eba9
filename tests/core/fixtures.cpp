/*
 * Copies embedded picture fixtures into strings for the tests.
 */
#include "fixtures.h"

#include <gtest/gtest.h>

#include "platform/incbin.h"

std::string FixtureBytes(const std::string& name) {
  RegisterFixtures();
  const TIncbinEntry* entry = IncbinFind(name);
  EXPECT_NE(entry, nullptr) << name << " is not embedded";
  // EXPECT_NE records a failure but carries on, so null must return here.
  if (entry == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(entry->data), entry->size);
}
