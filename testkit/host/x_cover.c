/* A native X window over a part of the screen, for a test that runs under
 * Wine: the X server shows it above Wine's windows and no Windows program
 * hears of it, as of a terminal a person drags over a window.
 *
 *   x_cover <x> <y> <width> <height> close|move <signal path>
 *
 * Maps a magenta window at the rectangle and keeps it there until the file
 * <signal path>.go exists (or a minute has passed), then destroys it
 * ("close") or moves it to the screen's right edge ("move") and, once the
 * server has done it, makes the file <signal path>.gone. A Windows program
 * under Wine gets no handle of a Unix process it starts, so files are how
 * the two meet. libX11 is opened at run time, so the tool needs no X
 * development files to build and runs in whichever root the test's Wine
 * runs in. Exits 2 on wrong arguments, 3 when there is no libX11 or no
 * display. */
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

typedef struct XDisplay Display;
typedef unsigned long Window;

static void Sleep(long ms) {
  struct timespec wait = {ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&wait, NULL);
}

int main(int argc, char** argv) {
  if (argc != 7 || (strcmp(argv[5], "close") != 0 && strcmp(argv[5], "move") != 0)) {
    fprintf(stderr, "usage: x_cover <x> <y> <width> <height> close|move <signal path>\n");
    return 2;
  }
  const int x = atoi(argv[1]), y = atoi(argv[2]);
  const unsigned width = (unsigned)atoi(argv[3]), height = (unsigned)atoi(argv[4]);
  char goPath[4096], gonePath[4096];
  snprintf(goPath, sizeof goPath, "%s.go", argv[6]);
  snprintf(gonePath, sizeof gonePath, "%s.gone", argv[6]);
  void* x11 = dlopen("libX11.so.6", RTLD_NOW);
  if (!x11) {
    fprintf(stderr, "x_cover: %s\n", dlerror());
    return 3;
  }
  Display* (*openDisplay)(const char*) = (Display * (*)(const char*)) dlsym(x11, "XOpenDisplay");
  Window (*rootWindow)(Display*) = (Window(*)(Display*))dlsym(x11, "XDefaultRootWindow");
  int (*screenWidth)(Display*, int) = (int (*)(Display*, int))dlsym(x11, "XDisplayWidth");
  Window (*createWindow)(Display*, Window, int, int, unsigned, unsigned, unsigned, unsigned long, unsigned long) =
      (Window(*)(Display*, Window, int, int, unsigned, unsigned, unsigned, unsigned long, unsigned long))dlsym(
          x11, "XCreateSimpleWindow");
  int (*mapRaised)(Display*, Window) = (int (*)(Display*, Window))dlsym(x11, "XMapRaised");
  int (*moveWindow)(Display*, Window, int, int) = (int (*)(Display*, Window, int, int))dlsym(x11, "XMoveWindow");
  int (*destroyWindow)(Display*, Window) = (int (*)(Display*, Window))dlsym(x11, "XDestroyWindow");
  int (*sync)(Display*, int) = (int (*)(Display*, int))dlsym(x11, "XSync");
  int (*closeDisplay)(Display*) = (int (*)(Display*))dlsym(x11, "XCloseDisplay");
  if (!openDisplay || !rootWindow || !screenWidth || !createWindow || !mapRaised || !moveWindow || !destroyWindow ||
      !sync || !closeDisplay) {
    fprintf(stderr, "x_cover: libX11 lacks a function\n");
    return 3;
  }
  Display* display = openDisplay(NULL);
  if (!display) {
    fprintf(stderr, "x_cover: cannot open the display\n");
    return 3;
  }
  /* The background pixel of a 24-bit TrueColor visual: 0xRRGGBB. */
  const Window window = createWindow(display, rootWindow(display), x, y, width, height, 0, 0, 0xFF00FFUL);
  mapRaised(display, window);
  sync(display, 0);
  for (int waited = 0; waited < 60000 && access(goPath, F_OK) != 0; waited += 2) Sleep(2);
  if (strcmp(argv[5], "move") == 0) {
    moveWindow(display, window, screenWidth(display, 0) - 50, 0);
  } else {
    destroyWindow(display, window);
  }
  sync(display, 0);
  FILE* gone = fopen(gonePath, "w");
  if (gone) fclose(gone);
  closeDisplay(display);
  return 0;
}
