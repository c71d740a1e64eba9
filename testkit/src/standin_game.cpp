// A stand-in for the game, for killswitch's tests and benchmarks: a window
// titled after the executable's own file name (they copy this program to
// EliteDangerous32.exe and EliteDangerous64.exe), which lives until it is
// ended from outside. After two minutes it ends by itself with status 3, so
// a failed test leaves nothing running. With --refuse-ending it lets no
// other process open it for ending, as a game run with higher rights than
// killswitch (as administrator) does. With --stop-answering its thread
// stops taking messages once its window has been activated, as a game that
// hangs in front does, until its two minutes are over.
#include <windows.h>
#include <aclapi.h>

#include <string>

namespace {

constexpr UINT_PTR kLifetimeTimer = 1;
constexpr UINT kLifetimeMilliseconds = 120000;
constexpr UINT kStopAnswering = WM_APP + 1;
bool stopAnswering = false;

LRESULT CALLBACK StandinProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      if (wParam == kLifetimeTimer) PostQuitMessage(3);
      return 0;
    // Posted, so that the activation itself is over before the thread hangs.
    case WM_ACTIVATE:
      if (stopAnswering && LOWORD(wParam) != WA_INACTIVE) PostMessageW(hwnd, kStopAnswering, 0, 0);
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case kStopAnswering:
      Sleep(kLifetimeMilliseconds);
      PostQuitMessage(3);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

std::wstring ExecutableName() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring name(path, length);
  const std::size_t slash = name.find_last_of(L"\\/");
  return slash == std::wstring::npos ? name : name.substr(slash + 1);
}

// Everyone may do all to the process but end it.
bool RefuseEnding() {
  SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
  PSID everyone = nullptr;
  if (!AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone)) return false;
  EXPLICIT_ACCESSW access{};
  access.grfAccessPermissions = PROCESS_ALL_ACCESS & ~PROCESS_TERMINATE;
  access.grfAccessMode = SET_ACCESS;
  access.grfInheritance = NO_INHERITANCE;
  access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
  access.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
  access.Trustee.ptstrName = static_cast<LPWSTR>(everyone);
  PACL acl = nullptr;
  bool set = SetEntriesInAclW(1, &access, nullptr, &acl) == ERROR_SUCCESS &&
             SetSecurityInfo(GetCurrentProcess(), SE_KERNEL_OBJECT,
                             DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr, nullptr, acl,
                             nullptr) == ERROR_SUCCESS;
  LocalFree(acl);
  FreeSid(everyone);
  return set;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
  if (std::wstring(commandLine).find(L"--refuse-ending") != std::wstring::npos && !RefuseEnding()) return 4;
  stopAnswering = std::wstring(commandLine).find(L"--stop-answering") != std::wstring::npos;

  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = StandinProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH));
  windowClass.lpszClassName = L"StandinGame";
  RegisterClassW(&windowClass);

  const std::wstring title = L"Stand-in " + ExecutableName();
  HWND window = CreateWindowExW(0, L"StandinGame", title.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 320,
                                200, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return 2;
  SetTimer(window, kLifetimeTimer, kLifetimeMilliseconds, nullptr);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}
