// The embedded file store: named byte blocks compiled into the executable
// (see cmake/Embed.cmake) and registered at start-up with IncbinAdd.
#pragma once

#include <cstddef>
#include <string>

struct TIncbinEntry {
  const unsigned char* data;
  std::size_t size;
};

// Registers a block under name; a later block with the same name replaces it.
// The bytes are not copied; they must live until the process ends.
void IncbinAdd(const std::string& name, const void* data, std::size_t size);

// The entry for name, or null.
const TIncbinEntry* IncbinFind(const std::string& name);
