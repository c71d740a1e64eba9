// Whether a process of a given executable name runs that this program may
// not end, and this program's own elevation, which tells why.
#pragma once

#include <windows.h>

#include <string>

#include "kill_report.h"

// OpenProcess's signature: the tests give RunsOutOfReach one of their own.
using TOpenProcess = HANDLE(WINAPI*)(DWORD access, BOOL inheritHandle, DWORD processId);

// True when a process of that name (case aside) runs and opening it for
// ending (open with PROCESS_TERMINATE) is refused with ERROR_ACCESS_DENIED.
// False when none runs, when every one could be opened or had ended by the
// time it was opened (ERROR_INVALID_PARAMETER: its number names no process
// any more) or failed for any other reason, and when the process list
// cannot be read.
bool RunsOutOfReach(const std::string& image, TOpenProcess open = OpenProcess);

// This process's elevation, from its token (TokenElevation); unknown where
// advapi32 or the token cannot be read. advapi32 is loaded for it by name
// (a known DLL, always the system's), only when it is asked for: the program
// does not import it.
TOwnElevation OwnElevation();
