/* The entry point of a stand-in DLL: whenever a process loads it, it leaves
   the file "<PLANTED_DLL>.loaded" (e.g. "opengl32.dll.loaded") beside
   itself, holding the process's id. That file is all the tests look for; the
   exports do nothing.

   NOTE: the module's own path has the case of the name it was loaded by
   ("OPENGL32.DLL" from an import table), and under Wine on a Linux file
   system a file's name is case-sensitive; so the marker's name is fixed. */
#include <windows.h>

#include <stdio.h>
#include <wchar.h>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)reserved;
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  wchar_t path[MAX_PATH + 16];
  const DWORD length = GetModuleFileNameW(instance, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return TRUE;
  wchar_t* name = wcsrchr(path, L'\\');
  name = name ? name + 1 : path;
  wcscpy(name, PLANTED_DLL L".loaded");
  HANDLE marker = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, NULL, CREATE_ALWAYS, 0, NULL);
  if (marker != INVALID_HANDLE_VALUE) {
    char text[32];
    const int size = snprintf(text, sizeof text, "%lu\n", (unsigned long)GetCurrentProcessId());
    DWORD written = 0;
    WriteFile(marker, text, (DWORD)size, &written, NULL);
    CloseHandle(marker);
  }
  return TRUE;
}
