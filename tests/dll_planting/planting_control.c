/* The control case of the planting tests: a program that imports opengl32,
   comctl32 and uxtheme the ordinary way, at start-up, as the programs did
   before they delay-loaded the first two. Beside the stand-ins it must load
   them, or the folder the tests make would show nothing. */
#include <windows.h>
#include <commctrl.h>
#include <GL/gl.h>
#include <uxtheme.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
  (void)instance;
  (void)previous;
  (void)commandLine;
  (void)show;
  InitCommonControls();
  return (int)glGetError() + (IsThemeActive() ? 1 : 0);
}
