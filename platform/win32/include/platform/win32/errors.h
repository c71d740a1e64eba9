// The system's own texts for Win32 error codes and processor exceptions.
#pragma once

#include <windows.h>

#include <string>

// The system's message for an error code (as GetLastError returns it), in
// UTF-8 without the trailing line end and full stop; "error <code>" (decimal)
// when the system has no text for it.
std::string SystemErrorText(DWORD code);

// The name of a processor exception code, e.g. "EXCEPTION_ACCESS_VIOLATION";
// "exception 0x<code>" (8 upper-case hex digits) for a code without a name.
std::string ExceptionName(DWORD code);

// What the processor-exception report says of an exception: its name, but
// for a delay-loaded DLL that could not be loaded, or that lacks a function
// the program calls, the DLL (and the function) with the system's reason:
// "Cannot load opengl32.dll: <reason>.", "Cannot find wglFoo in
// opengl32.dll: <reason>.".
std::string ProcessorExceptionText(const EXCEPTION_RECORD& record);
