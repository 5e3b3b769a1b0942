// A plain X11 application window for tests, copied under the name of the
// program a test needs (slack, msedge, keepassxc...): the desktop then sees a
// process of that name.
//
//   pelko_test_window [--title T] [--geometry WxH+X+Y] [--refuse-focus]
//                                                        one window until killed
//   pelko_test_window --churn                            windows made and destroyed without end
//
// The title defaults to the program's file name.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

::Window make_window(Display* display, const std::string& title, int width, int height, int x,
                     int y, char* program, bool refuse_focus = false) {
  const int screen = DefaultScreen(display);
  const ::Window window =
      XCreateSimpleWindow(display, RootWindow(display, screen), x, y, width, height, 0,
                          BlackPixel(display, screen), WhitePixel(display, screen));
  XSizeHints hints{};
  hints.flags = USPosition | USSize;
  hints.x = x;
  hints.y = y;
  hints.width = width;
  hints.height = height;
  XClassHint class_hint{program, program};
  XTextProperty name{};
  char* title_text = const_cast<char*>(title.c_str());
  XStringListToTextProperty(&title_text, 1, &name);
  char* argv[] = {program, nullptr};
  // Also sets WM_CLIENT_MACHINE, and _NET_WM_PID with it.
  // A window that takes no keyboard input: the window manager never makes it active.
  XWMHints wm_hints{};
  wm_hints.flags = InputHint;
  wm_hints.input = refuse_focus ? False : True;
  XSetWMProperties(display, window, &name, &name, argv, 1, &hints, &wm_hints, &class_hint);
  XFree(name.value);
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                  XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title.data()),
                  static_cast<int>(title.size()));
  Atom delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(display, window, &delete_window, 1);
  XMapWindow(display, window);
  return window;
}

}  // namespace

int main(int argc, char** argv) {
  std::string program = argv[0];
  program = program.substr(program.rfind('/') + 1);
  std::string title = program;
  int width = 640, height = 400, x = 200, y = 150;
  bool churn = false;
  bool refuse_focus = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--title") == 0 && i + 1 < argc) {
      title = argv[++i];
    } else if (std::strcmp(argv[i], "--geometry") == 0 && i + 1 < argc) {
      std::sscanf(argv[++i], "%dx%d+%d+%d", &width, &height, &x, &y);
    } else if (std::strcmp(argv[i], "--churn") == 0) {
      churn = true;
    } else if (std::strcmp(argv[i], "--refuse-focus") == 0) {
      refuse_focus = true;
    }
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 1;
  char* name = program.data();
  if (churn) {
    for (int n = 0;; ++n) {
      const ::Window window = make_window(display, "churn", 300 + n % 50, 200, 50, 50, name);
      XSync(display, False);
      XDestroyWindow(display, window);
      XSync(display, False);
    }
  }
  const ::Window window = make_window(display, title, width, height, x, y, name, refuse_focus);
  const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == ClientMessage && event.xclient.window == window &&
        event.xclient.message_type == protocols) {
      break;
    }
  }
  XCloseDisplay(display);
  return 0;
}
