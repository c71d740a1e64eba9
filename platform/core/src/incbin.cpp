// The embedded file store: a name → block table filled at start-up.
#include "platform/incbin.h"

#include <map>

namespace {
std::map<std::string, TIncbinEntry>& Store() {
  // Made on first use, so a block can be added from another file's static
  // initialiser, before main.
  static std::map<std::string, TIncbinEntry> store;
  return store;
}
}  // namespace

void IncbinAdd(const std::string& name, const void* data, std::size_t size) {
  Store()[name] = TIncbinEntry{static_cast<const unsigned char*>(data), size};
}

const TIncbinEntry* IncbinFind(const std::string& name) {
  auto found = Store().find(name);
  return found == Store().end() ? nullptr : &found->second;
}
