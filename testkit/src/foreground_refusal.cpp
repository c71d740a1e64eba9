// The foreground rules of Windows for program tests: when the environment
// variable PLATFORM_REFUSE_FOREGROUND names a file, the program's own calls of
// SetForegroundWindow are refused as Windows refuses a process that has no
// right to the foreground (none of the conditions of SetForegroundWindow's
// remarks holds): the call returns FALSE and the foreground stays where it
// is, unless it is one of the program's own windows already. The file
// holds the number of calls refused so far, in decimal (written under a
// temporary name and moved over the old one). What the
// system does inside its own functions (a message box's activation, a
// window brought to the top) is left as it is. Installed by a static
// initialiser, as the frame capture is: linking this object into a
// program's test variant is enough.
//
// NOTE: Wine grants every SetForegroundWindow, so without this no test can
// see what a program does where Windows refuses it.
#include <windows.h>

#include <cstring>
#include <string>

namespace {

using TSetForegroundWindow = BOOL(WINAPI*)(HWND);
TSetForegroundWindow grantingSetForegroundWindow = nullptr;
std::wstring countFile;
unsigned long refusals = 0;

void WriteCount() {
  const std::string count = std::to_string(++refusals);
  const std::wstring temporary = countFile + L".tmp";
  HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, count.data(), static_cast<DWORD>(count.size()), &written, nullptr);
  CloseHandle(file);
  MoveFileExW(temporary.c_str(), countFile.c_str(), MOVEFILE_REPLACE_EXISTING);
}

BOOL WINAPI RefusingSetForegroundWindow(HWND window) {
  DWORD foregroundProcess = 0;
  const HWND foreground = GetForegroundWindow();
  if (foreground != nullptr) GetWindowThreadProcessId(foreground, &foregroundProcess);
  if (foreground == nullptr || foregroundProcess == GetCurrentProcessId()) return grantingSetForegroundWindow(window);
  WriteCount();
  return FALSE;
}

// The executable's import slot of user32's SetForegroundWindow, found by
// name in its import table; null where it imports none.
void** ImportSlot() {
  auto* base = reinterpret_cast<unsigned char*>(GetModuleHandleW(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (imports.VirtualAddress == 0) return nullptr;
  for (auto* dll = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); dll->Name != 0;
       ++dll) {
    if (lstrcmpiA(reinterpret_cast<const char*>(base + dll->Name), "user32.dll") != 0) continue;
    const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(
        base + (dll->OriginalFirstThunk != 0 ? dll->OriginalFirstThunk : dll->FirstThunk));
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + dll->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const auto* name = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(name->Name), "SetForegroundWindow") == 0) {
        return reinterpret_cast<void**>(&slots->u1.Function);
      }
    }
  }
  return nullptr;
}

struct TInstallForegroundRefusal {
  TInstallForegroundRefusal() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(L"PLATFORM_REFUSE_FOREGROUND", path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    countFile.assign(path, length);
    void** slot = ImportSlot();
    if (slot == nullptr) return;
    // The import slots may lie on a read-only page (Debian 13's linker).
    DWORD protection = 0;
    if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection)) return;
    grantingSetForegroundWindow = reinterpret_cast<TSetForegroundWindow>(*slot);
    *slot = reinterpret_cast<void*>(RefusingSetForegroundWindow);
    VirtualProtect(slot, sizeof *slot, protection, &protection);
  }
} installForegroundRefusal;

}  // namespace
