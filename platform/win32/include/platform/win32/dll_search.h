// Where a program's DLLs come from: the Windows system folder, never the
// program's own folder or the current one. A program calls this first thing
// in WinMain, before the platform starts:
//
//   int WINAPI WinMain(...) { LoadDllsFromSystemFolderOnly(); return RunMain(Main); }
//
// The executables import at start-up only "known DLLs", which Windows always
// takes from the system folder; every other DLL of Windows they use
// (opengl32, comctl32) is delay-loaded (cmake/DelayImport.cmake) and so
// loaded by the rules set here.
#pragma once

#include <windows.h>

// Restricts the search of every later load by base name to the system
// folder where Windows can (SetDefaultDllDirectories: Windows 8, and
// Windows 7 with its loader update), and takes the current folder out of the
// search elsewhere. Delay-loaded DLLs come from the system folder on every
// Windows in any case, before this call too (a program's static
// constructors): their loads go through a hook of this file.
void LoadDllsFromSystemFolderOnly();

// Loads a DLL of Windows that is not one of its known DLLs (dwmapi) from the
// system folder, whatever the search order; null where it cannot.
HMODULE LoadSystemDll(const char* dll);
