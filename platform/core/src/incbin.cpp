// The embedded file store: a name → block table filled at start-up.
#include "platform/incbin.h"

#include <map>

#include "platform/state.h"

namespace {
std::map<std::string, TIncbinEntry>& Store() { return PlatformState().embeddedFiles; }
}  // namespace

void IncbinAdd(const std::string& name, const void* data, std::size_t size) {
  Store()[name] = TIncbinEntry{static_cast<const unsigned char*>(data), size};
}

const TIncbinEntry* IncbinFind(const std::string& name) {
  auto found = Store().find(name);
  return found == Store().end() ? nullptr : &found->second;
}
