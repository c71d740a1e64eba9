// DLLs from the system folder only; see platform/win32/dll_search.h.
//
// NOTE: a 32-bit process on 64-bit Windows asks for System32 and gets
// SysWOW64: the file system redirects both the search of
// LOAD_LIBRARY_SEARCH_SYSTEM32 and a full System32 path there, as it should.
#include "platform/win32/dll_search.h"

#include <windows.h>

#include "platform/win32/function_lookup.h"

#include <delayimp.h>

#include <cstring>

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
  char path[MAX_PATH];
  const UINT length = GetSystemDirectoryA(path, MAX_PATH);
  const std::size_t name = std::strlen(dll);
  if (length == 0 || length + 1 + name >= MAX_PATH) return nullptr;
  path[length] = '\\';
  std::memcpy(path + length + 1, dll, name + 1);
  // Its own imports are then looked for beside it, in the system folder,
  // before the program's folder.
  return LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

// NOTE: the GNU linker of Debian 13 (binutils 2.44) makes the .idata
// section read-only, and the delay-import libraries of dlltool keep there
// the slots that mingw-w64's __delayLoadHelper2 fills on a first call, with
// a plain store: without the steps below that store is an access
// violation. The slot's page is made writable for the helper's call and
// given its protection back once the slot holds the function.
//
// Several threads may be in a first call at once, each in the helper with
// no lock of its own, and their slots may share a page: the page is opened
// by the first of them and closed by the last, counted under a lock. The
// lock is the system's slim one, whose initial state is all zero, so it is
// ready before any code of the process runs.
struct TOpenedPage {
  void* page;
  DWORD protection;  // what the page had before it was opened
  unsigned users;    // first calls under way whose slot is on it
};

// The delay-import slots of an executable take a few pages at most, and a
// page is in this table only while a first call on it is under way. Should
// it ever be full, the page is left writable: a store that does not fault
// is the lesser harm.
constexpr int kMaxOpenedPages = 8;
SRWLOCK openedPagesLock = SRWLOCK_INIT;
TOpenedPage openedPages[kMaxOpenedPages];

// x86 Windows pages are 4 KiB.
void* PageOf(FARPROC* slot) { return reinterpret_cast<void*>(reinterpret_cast<ULONG_PTR>(slot) & ~ULONG_PTR{0xFFF}); }

TOpenedPage* FindOpenedPage(void* page) {
  for (TOpenedPage& opened : openedPages) {
    if (opened.users > 0 && opened.page == page) return &opened;
  }
  return nullptr;
}

bool Writable(DWORD protection) {
  constexpr DWORD kWritable = PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
  return (protection & kWritable) != 0;
}

void OpenSlotForTheHelper(FARPROC* slot) {
  void* page = PageOf(slot);
  AcquireSRWLockExclusive(&openedPagesLock);
  if (TOpenedPage* opened = FindOpenedPage(page)) {
    ++opened->users;
  } else {
    MEMORY_BASIC_INFORMATION region;
    DWORD protection = 0;
    if (VirtualQuery(slot, &region, sizeof region) != 0 && !Writable(region.Protect) &&
        VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection)) {
      for (TOpenedPage& unused : openedPages) {
        if (unused.users == 0) {
          unused = {page, protection, 1};
          break;
        }
      }
    }
  }
  ReleaseSRWLockExclusive(&openedPagesLock);
}

void CloseSlot(FARPROC* slot) {
  AcquireSRWLockExclusive(&openedPagesLock);
  TOpenedPage* opened = FindOpenedPage(PageOf(slot));
  if (opened != nullptr && --opened->users == 0) {
    DWORD protection = 0;
    VirtualProtect(slot, sizeof *slot, opened->protection, &protection);
  }
  ReleaseSRWLockExclusive(&openedPagesLock);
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
    CloseSlot(info->ppfn);
    ULONG_PTR argument = reinterpret_cast<ULONG_PTR>(info);
    RaiseException(VcppException(ERROR_SEVERITY_ERROR, ERROR_MOD_NOT_FOUND), 0, 1, &argument);
  }
  return reinterpret_cast<FARPROC>(module);
}

// The helper's other failure, a function the DLL lacks, ends the call
// without the end notification: the slot is closed here, and the null
// answer lets the helper raise its exception.
FARPROC WINAPI DelayLoadFailureHook(unsigned, PDelayLoadInfo info) {
  CloseSlot(info->ppfn);
  return nullptr;
}

// The DLLs platform/win32/CMakeLists.txt delay-loads.
const char* const kDelayLoadedDlls[] = {"opengl32.dll", "comctl32.dll"};

}  // namespace

// The helper's hooks, given their values at link time, the documented way:
// these definitions take the place of the toolchain's own null ones
// (libmingwex's), which are then not linked. They hold from the process's
// first instruction, so a static object's constructor that makes a first
// call, wherever the link puts it, loads its DLL from the system folder too.
// This file is linked into every executable as an object of its own
// (platform/win32/CMakeLists.txt), so they are there whether or not the
// program calls the function below.
constinit PfnDliHook __pfnDliNotifyHook2 = DelayLoadHook;
constinit PfnDliHook __pfnDliFailureHook2 = DelayLoadFailureHook;

HMODULE LoadSystemDll(const char* dll) { return LoadFromSystemFolder(dll); }

void LoadDllsFromSystemFolderOnly() {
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
