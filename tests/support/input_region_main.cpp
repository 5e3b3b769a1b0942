// Prints a window's X input region as the server holds it, for checks that
// drive the real program from outside: a JSON list of [x, y, width, height],
// relative to the window. Usage: pelko_input_region <window id>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <window id>\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "no X display\n");
    return 1;
  }
  const auto window = static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
  int count = 0;
  int ordering = 0;
  XRectangle* rects = XShapeGetRectangles(display, window, ShapeInput, &count, &ordering);
  std::printf("[");
  for (int i = 0; i < count; ++i) {
    std::printf("%s[%d,%d,%u,%u]", i == 0 ? "" : ",", rects[i].x, rects[i].y, rects[i].width,
                rects[i].height);
  }
  std::printf("]\n");
  if (rects != nullptr) XFree(rects);
  XCloseDisplay(display);
  return 0;
}
