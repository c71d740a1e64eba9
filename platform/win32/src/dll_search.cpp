// DLLs from the system folder only; see platform/win32/dll_search.h.
//
// NOTE: a 32-bit process on 64-bit Windows asks for System32 and gets
// SysWOW64: the file system redirects both the search of
// LOAD_LIBRARY_SEARCH_SYSTEM32 and a full System32 path there, as it should.
#include "platform/win32/dll_search.h"

#include <windows.h>

#include "platform/win32/function_lookup.h"

#include <delayimp.h>

#include <string>

namespace {

// SetDefaultDllDirectories is exported by kernel32 on Windows 8 and later,
// and on Windows 7 once its loader update (KB2533623) is installed; looked
// up at run time so that the program still starts without it.
using TSetDefaultDllDirectories = BOOL WINAPI(DWORD);

TSetDefaultDllDirectories* LookUpSetDefaultDllDirectories() {
  return LookUpFunction<TSetDefaultDllDirectories>(L"kernel32.dll", "SetDefaultDllDirectories");
}

// A name that the process's activation context redirects (comctl32 under a
// manifest that asks for version 6) is loaded from the side-by-side store
// whatever the search order: loading it by name keeps that version, where
// its full System32 path would give version 5.
bool RedirectedBySideBySide(const char* dll) {
  ACTCTX_SECTION_KEYED_DATA data{};
  data.cbSize = sizeof data;
  return FindActCtxSectionStringA(0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION, dll, &data) != FALSE;
}

HMODULE LoadFromSystemFolder(const char* dll) {
  HMODULE module = LoadLibraryExA(dll, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  // Without the loader update the flag itself is refused.
  if (module != nullptr || GetLastError() != ERROR_INVALID_PARAMETER) return module;
  if (RedirectedBySideBySide(dll)) return LoadLibraryA(dll);
  char folder[MAX_PATH];
  const UINT length = GetSystemDirectoryA(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return nullptr;
  const std::string path = std::string(folder, length) + "\\" + dll;
  // Its own imports are then looked for beside it, in the system folder,
  // before the program's folder.
  return LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

// NOTE: the GNU linker of Debian 13 (binutils 2.44) makes the .idata
// section read-only, and the delay-import libraries of dlltool keep there
// the slots that mingw-w64's __delayLoadHelper2 fills on a first call, with
// a plain store: without the two steps below that store is an access
// violation. The slot's page is made writable for the helper's call and
// given its protection back once the slot holds the function. One first
// call at a time: the helper takes no lock around the slot either.
FARPROC* openedSlot = nullptr;
DWORD openedSlotProtection = 0;

void OpenSlotForTheHelper(FARPROC* slot) {
  MEMORY_BASIC_INFORMATION region;
  if (VirtualQuery(slot, &region, sizeof region) == 0) return;
  constexpr DWORD kWritable = PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
  if (region.Protect & kWritable) return;
  DWORD protection = 0;
  if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection)) return;
  openedSlot = slot;
  openedSlotProtection = protection;
}

void CloseSlot(FARPROC* slot) {
  if (slot != openedSlot) return;
  DWORD protection = 0;
  VirtualProtect(slot, sizeof *slot, openedSlotProtection, &protection);
  openedSlot = nullptr;
}

// mingw-w64's __delayLoadHelper2 asks this hook before it loads a DLL on a
// first call; a null answer would make it call LoadLibraryA with the bare
// name, which searches the program's folder first where the system offers
// nothing better. So a DLL missing from the system folder fails here, as
// the helper itself fails one it cannot find: with the delay-load
// exception, which the processor-exception report names.
FARPROC WINAPI DelayLoadHook(unsigned notification, PDelayLoadInfo info) {
  if (notification == dliStartProcessing) OpenSlotForTheHelper(info->ppfn);
  if (notification == dliNoteEndProcessing) CloseSlot(info->ppfn);
  if (notification != dliNotePreLoadLibrary) return nullptr;
  HMODULE module = LoadFromSystemFolder(info->szDll);
  if (module == nullptr) {
    info->dwLastError = GetLastError();
    ULONG_PTR argument = reinterpret_cast<ULONG_PTR>(info);
    RaiseException(VcppException(ERROR_SEVERITY_ERROR, ERROR_MOD_NOT_FOUND), 0, 1, &argument);
  }
  return reinterpret_cast<FARPROC>(module);
}

// Set while the program's static objects are made, so that a delay-loaded
// DLL that one of their constructors uses already comes from the system
// folder. This file is linked into every executable as an object of its
// own (platform/win32/CMakeLists.txt), so the hook is there whether or not
// the program calls it below.
struct TInstallDelayLoadHook {
  TInstallDelayLoadHook() { __pfnDliNotifyHook2 = DelayLoadHook; }
} installDelayLoadHook;

// The DLLs platform/win32/CMakeLists.txt delay-loads.
const char* const kDelayLoadedDlls[] = {"opengl32.dll", "comctl32.dll"};

}  // namespace

HMODULE LoadSystemDll(const char* dll) { return LoadFromSystemFolder(dll); }

void LoadDllsFromSystemFolderOnly() {
  __pfnDliNotifyHook2 = DelayLoadHook;
  if (TSetDefaultDllDirectories* setDefaultDllDirectories = LookUpSetDefaultDllDirectories()) {
    if (setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32)) return;
  }
  // The older search still starts in the program's folder, but no longer
  // looks in the current one.
  SetDllDirectoryW(L"");
  // NOTE: the system loads some of these by name itself, with that older
  // search: gdi32 loads opengl32 for the pixel-format calls, before the
  // first wgl call would delay-load it (seen under Wine; Windows' gdi32
  // does the same). A DLL already loaded is found by its name before any
  // folder is searched, so they are loaded from the system folder now. They
  // stay loaded for the life of the process, as they would anyway.
  for (const char* dll : kDelayLoadedDlls) LoadFromSystemFolder(dll);
}
