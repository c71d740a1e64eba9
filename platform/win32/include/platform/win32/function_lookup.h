// Looking up a function of a DLL at run time, typed:
//
//   auto* setDirectories = LookUpFunction<BOOL WINAPI(DWORD)>(L"kernel32.dll", "SetDefaultDllDirectories");
//   if (setDirectories != nullptr) setDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
//
// For entry points that a version of Windows (or Wine) may lack: null where
// the DLL is not loaded in the process or does not export the name. The
// caller names the function's type once, here; nothing else casts.
#pragma once

#include <windows.h>

// NOTE: GetProcAddress gives every function as FARPROC, a function type of
// its own; GCC warns of a cast from it to any other (-Wcast-function-type)
// except through void (*)(), the type it documents as matching every one.
template <typename TFunction>
TFunction* LookUpFunction(HMODULE module, const char* name) {
  if (module == nullptr) return nullptr;
  return reinterpret_cast<TFunction*>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// The same in a DLL the process has loaded already (kernel32, user32, ntdll).
template <typename TFunction>
TFunction* LookUpFunction(const wchar_t* loadedDll, const char* name) {
  return LookUpFunction<TFunction>(GetModuleHandleW(loadedDll), name);
}
