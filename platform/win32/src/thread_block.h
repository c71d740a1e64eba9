// The calling thread's information block and fiber, read in one place.
//
// NOTE: mingw-w64's NtCurrentTeb and GetCurrentFiber are inline functions
// over __readfsdword, a read relative to the FS segment, which GCC (12 and
// 14) takes for a read through a null pointer when it inlines it and warns
// of (-Warray-bounds). Here they are compiled once, out of line, with that
// warning off (thread_block.cpp).
#pragma once

#include <windows.h>

NT_TIB* CurrentThreadBlock();
void* CurrentFiber();
