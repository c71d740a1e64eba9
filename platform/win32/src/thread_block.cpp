// See thread_block.h.
#include "thread_block.h"

#pragma GCC diagnostic ignored "-Warray-bounds"

// The thread's block begins with its NT_TIB, so the address serves unchanged.
NT_TIB* CurrentThreadBlock() { return reinterpret_cast<NT_TIB*>(NtCurrentTeb()); }
void* CurrentFiber() { return GetCurrentFiber(); }
