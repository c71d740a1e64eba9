// The delay-import slots of the running executable, for the tests of the
// delay-load hook (delay_load_test, early_first_call_helper).
//
// GNU ld leaves the PE header's delay-import directory empty, so the
// descriptors that dlltool's libraries put into the image are found by
// their contents: attributes "RVA" and a name among the DLLs asked for.
#pragma once

#include <windows.h>

#include <delayimp.h>

#include <vector>

namespace delayslots {

struct TDelayedDll {
  PCImgDelayDescr descriptor;
  const char* name;
  std::vector<FARPROC*> slots;
  std::vector<const char*> functions;  // the slots' function names (any imported by ordinal left out)
};

// The module the helper loaded for dll, once a first call has been made.
inline HMODULE LoadedModule(const TDelayedDll& dll) {
  return *reinterpret_cast<HMODULE*>(reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr)) + dll.descriptor->rvaHmod);
}

inline BYTE* ImageBase() { return reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr)); }

inline const IMAGE_NT_HEADERS* NtHeaders() {
  BYTE* base = ImageBase();
  return reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
}

// The descriptor of dll (such as "opengl32.dll") in the image; empty slots
// when the image has none.
inline TDelayedDll FindDelayedDll(const char* dll) {
  TDelayedDll found{nullptr, dll, {}, {}};
  BYTE* base = ImageBase();
  const IMAGE_NT_HEADERS* nt = NtHeaders();
  const DWORD size = nt->OptionalHeader.SizeOfImage;
  const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
  for (WORD s = 0; s < nt->FileHeader.NumberOfSections && found.descriptor == nullptr; ++s, ++section) {
    const DWORD end = section->VirtualAddress + section->Misc.VirtualSize;
    for (DWORD rva = section->VirtualAddress; rva + sizeof(ImgDelayDescr) <= end; rva += 4) {
      const auto* candidate = reinterpret_cast<PCImgDelayDescr>(base + rva);
      if (candidate->grAttrs != dlattrRva || candidate->rvaDLLName == 0 || candidate->rvaDLLName >= size ||
          candidate->rvaIAT == 0 || candidate->rvaIAT >= size || candidate->rvaINT == 0 ||
          candidate->rvaINT >= size || candidate->rvaHmod == 0 || candidate->rvaHmod >= size) {
        continue;
      }
      if (lstrcmpiA(reinterpret_cast<const char*>(base + candidate->rvaDLLName), dll) != 0) continue;
      found.descriptor = candidate;
      break;
    }
  }
  if (found.descriptor == nullptr) return found;
  auto* iat = reinterpret_cast<IMAGE_THUNK_DATA*>(base + found.descriptor->rvaIAT);
  auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + found.descriptor->rvaINT);
  for (int i = 0; names[i].u1.AddressOfData != 0; ++i) {
    if (IMAGE_SNAP_BY_ORDINAL(names[i].u1.Ordinal)) continue;
    found.slots.push_back(reinterpret_cast<FARPROC*>(&iat[i].u1.Function));
    found.functions.push_back(reinterpret_cast<const char*>(
        reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names[i].u1.AddressOfData)->Name));
  }
  return found;
}

inline void* PageOf(const void* address) {
  return reinterpret_cast<void*>(reinterpret_cast<ULONG_PTR>(address) & ~ULONG_PTR{0xFFF});
}

inline DWORD Protection(const void* address) {
  MEMORY_BASIC_INFORMATION region{};
  VirtualQuery(address, &region, sizeof region);
  return region.Protect;
}

inline bool Writable(const void* address) {
  return (Protection(address) & (PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READWRITE |
                                 PAGE_EXECUTE_WRITECOPY)) != 0;
}

// Makes the pages of every slot read-only, as Debian 13's linker leaves
// them (the GCC 12 build's are writable), and gives back what they had.
inline std::vector<std::pair<void*, DWORD>> MakeReadOnly(const std::vector<FARPROC*>& slots) {
  std::vector<std::pair<void*, DWORD>> before;
  for (FARPROC* slot : slots) {
    void* page = PageOf(slot);
    bool seen = false;
    for (const auto& entry : before) seen = seen || entry.first == page;
    if (seen) continue;
    DWORD protection = 0;
    if (VirtualProtect(page, 1, PAGE_READONLY, &protection)) before.push_back({page, protection});
  }
  return before;
}

inline void GiveBack(const std::vector<std::pair<void*, DWORD>>& before) {
  for (const auto& entry : before) {
    DWORD protection = 0;
    VirtualProtect(entry.first, 1, entry.second, &protection);
  }
}

}  // namespace delayslots
