// A top-level application window for tests, copied under the name of the
// program a test needs (slack, msedge, keepassxc...): the desktop then sees a
// process of that name. Its content is painted by the X server itself (the
// window's background), so it shows without ever drawing.
//
//   pelko_test_window [--title T] [--geometry WxH+X+Y] [--colour RRGGBB]
//                     [--image file.png] [--refuse-focus] [--fullscreen] [--say-shown]
//       one window until killed or closed; the title defaults to the
//       program's file name, a picture gives the window its size; a full
//       screen one asks for it before it is mapped, as video players do;
//       --say-shown writes "shown" on stdout once the window is first on
//       the screen (its first exposure)
//   pelko_test_window --churn
//       windows made and destroyed without end
//
// It carries WM_CLASS, WM_CLIENT_MACHINE and _NET_WM_PID like any application.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Options {
  std::string title;
  int x = 200, y = 150;
  unsigned width = 640, height = 400;
  unsigned long colour = 0xFFFFFF;
  const char* image = nullptr;
  bool refuse_focus = false;
  bool fullscreen = false;
  bool say_shown = false;
  bool churn = false;
};

// The picture as a server pixmap in the screen's 24-bit true-colour format.
Pixmap load_image(Display* display, const char* file, unsigned& width, unsigned& height) {
  GError* error = nullptr;
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(file, &error);
  if (pixbuf == nullptr) {
    std::fprintf(stderr, "cannot load %s: %s\n", file, error->message);
    std::exit(2);
  }
  width = gdk_pixbuf_get_width(pixbuf);
  height = gdk_pixbuf_get_height(pixbuf);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  const guchar* rgb = gdk_pixbuf_read_pixels(pixbuf);
  auto* data = static_cast<char*>(std::malloc(std::size_t{width} * height * 4));
  for (unsigned y = 0; y < height; ++y) {
    for (unsigned x = 0; x < width; ++x) {
      const guchar* in = rgb + y * stride + x * channels;
      char* out = data + (std::size_t{y} * width + x) * 4;
      out[0] = static_cast<char>(in[2]);
      out[1] = static_cast<char>(in[1]);
      out[2] = static_cast<char>(in[0]);
      out[3] = 0;
    }
  }
  g_object_unref(pixbuf);
  const int screen = DefaultScreen(display);
  XImage* image = XCreateImage(display, DefaultVisual(display, screen), 24, ZPixmap, 0, data, width,
                               height, 32, 0);
  const Pixmap pixmap = XCreatePixmap(display, RootWindow(display, screen), width, height, 24);
  XPutImage(display, pixmap, DefaultGC(display, screen), image, 0, 0, 0, 0, width, height);
  XDestroyImage(image);  // frees data
  return pixmap;
}

::Window make_window(Display* display, Options options, char* program) {
  XSetWindowAttributes attributes{};
  unsigned long mask = 0;
  if (options.image != nullptr) {
    attributes.background_pixmap =
        load_image(display, options.image, options.width, options.height);
    mask = CWBackPixmap;
  } else {
    attributes.background_pixel = options.colour;
    mask = CWBackPixel;
  }
  const ::Window window = XCreateWindow(
      display, DefaultRootWindow(display), options.x, options.y, options.width, options.height, 0,
      24, InputOutput, DefaultVisual(display, DefaultScreen(display)), mask, &attributes);
  XSizeHints hints{};
  hints.flags = USPosition | USSize;
  hints.x = options.x;
  hints.y = options.y;
  hints.width = static_cast<int>(options.width);
  hints.height = static_cast<int>(options.height);
  // A window that takes no keyboard input: the window manager never makes it active.
  XWMHints wm_hints{};
  wm_hints.flags = InputHint;
  wm_hints.input = options.refuse_focus ? False : True;
  XClassHint class_hint{program, program};
  XTextProperty name{};
  char* title = options.title.data();
  XStringListToTextProperty(&title, 1, &name);
  char* argv[] = {program, nullptr};
  XSetWMProperties(display, window, &name, &name, argv, 1, &hints, &wm_hints, &class_hint);
  XFree(name.value);
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                  XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(options.title.data()),
                  static_cast<int>(options.title.size()));
  const long pid = getpid();
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
  Atom delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(display, window, &delete_window, 1);
  if (options.fullscreen) {
    const Atom state = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&state), 1);
  }
  if (options.say_shown) XSelectInput(display, window, ExposureMask);
  XMapRaised(display, window);
  return window;
}

}  // namespace

int main(int argc, char** argv) {
  std::string program = argv[0];
  program = program.substr(program.rfind('/') + 1);
  Options options;
  options.title = program;
  for (int i = 1; i < argc; ++i) {
    const bool has_value = i + 1 < argc;
    if (std::strcmp(argv[i], "--title") == 0 && has_value) {
      options.title = argv[++i];
    } else if (std::strcmp(argv[i], "--geometry") == 0 && has_value) {
      XParseGeometry(argv[++i], &options.x, &options.y, &options.width, &options.height);
    } else if (std::strcmp(argv[i], "--colour") == 0 && has_value) {
      options.colour = std::strtoul(argv[++i], nullptr, 16);
    } else if (std::strcmp(argv[i], "--image") == 0 && has_value) {
      options.image = argv[++i];
    } else if (std::strcmp(argv[i], "--refuse-focus") == 0) {
      options.refuse_focus = true;
    } else if (std::strcmp(argv[i], "--fullscreen") == 0) {
      options.fullscreen = true;
    } else if (std::strcmp(argv[i], "--say-shown") == 0) {
      options.say_shown = true;
    } else if (std::strcmp(argv[i], "--churn") == 0) {
      options.churn = true;
    } else {
      std::fprintf(stderr, "unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 1;
  if (options.churn) {
    Options churn;
    churn.title = "churn";
    for (unsigned n = 0;; ++n) {
      churn.width = 300 + n % 50;
      const ::Window window = make_window(display, churn, program.data());
      XSync(display, False);
      XDestroyWindow(display, window);
      XSync(display, False);
    }
  }
  const ::Window window = make_window(display, options, program.data());
  const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == Expose && options.say_shown) {
      options.say_shown = false;
      std::puts("shown");
      std::fflush(stdout);
    }
    if (event.type == ClientMessage && event.xclient.window == window &&
        event.xclient.message_type == protocols) {
      break;
    }
  }
  XCloseDisplay(display);
  return 0;
}
