// The embedded file store: a name → block table filled at start-up.
#include "platform/incbin.h"

#include <utility>
#include <vector>

#include "platform/state.h"

namespace {

std::vector<std::pair<std::string, TIncbinEntry>>& Store() { return PlatformState().embeddedFiles; }

// Compares whole names in turn; the result points into the vector, so adding a new name later may
// invalidate it.
TIncbinEntry* Find(const std::string& name) {
  for (auto& [stored, entry] : Store()) {
    if (stored == name) return &entry;
  }
  return nullptr;
}

}  // namespace

void IncbinAdd(const std::string& name, const void* data, std::size_t size) {
  const TIncbinEntry added{static_cast<const unsigned char*>(data), size};
  // A known name is overwritten in place, so pointers IncbinFind returned for it show the new
  // block.
  if (TIncbinEntry* entry = Find(name)) {
    *entry = added;
  } else {
    Store().emplace_back(name, added);
  }
}

const TIncbinEntry* IncbinFind(const std::string& name) { return Find(name); }
