// Starting the Win32 platform. A program calls these once, in this order,
// before it creates any gadget:
//   StartWin32Runtime();   // system driver, processor-exception report
//   StartGLDriver();       // OpenGL drawing driver; new canvases get flags 2
//   ...register the picture loaders it needs...
//   StartWin32GUI();       // the GUI kit's Windows driver
#pragma once

void StartWin32Runtime();
void StartGLDriver();
void StartWin32GUI();
