// Starting the Win32 platform: one call, before the program makes any
// gadget, with the picture loaders the program wants:
//
//   static TPixmapLoaderJPG jpegLoader;
//   StartWin32Platform({&jpegLoader});
//
// It brings the layers up in this order: the runtime (its system driver and
// the report of a processor exception), the drawing layer with its OpenGL
// driver (new canvases get flags 2, a double-buffered surface), the event
// queue, the picture loaders, then the GUI kit with its Windows driver. The
// graphics driver must be there before the first canvas is made, which takes
// its context from it. Calling it again starts nothing twice and adds only
// loaders not registered yet.
#pragma once

#include <initializer_list>

class TPixmapLoader;

void StartWin32Platform(std::initializer_list<TPixmapLoader*> loaders = {});
