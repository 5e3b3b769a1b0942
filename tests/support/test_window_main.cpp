// A top-level window for capture tests, painted by the X server itself (its
// background), so it shows its content without ever drawing:
//   pelko_test_window <title> <x> <y> colour <RRGGBB> <width> <height>
//   pelko_test_window <title> <x> <y> image <file.png>
// It carries _NET_WM_PID, so its process can be found from the window, and
// runs until it is killed.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) return 2;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 1;
  const int x = std::atoi(argv[2]);
  const int y = std::atoi(argv[3]);
  const std::string kind = argv[4];
  unsigned width = 0;
  unsigned height = 0;
  XSetWindowAttributes attributes{};
  unsigned long mask = 0;
  if (kind == "colour" && argc == 8) {
    attributes.background_pixel = std::strtoul(argv[5], nullptr, 16);
    mask = CWBackPixel;
    width = std::atoi(argv[6]);
    height = std::atoi(argv[7]);
  } else if (kind == "image") {
    attributes.background_pixmap = load_image(display, argv[5], width, height);
    mask = CWBackPixmap;
  } else {
    return 2;
  }
  const ::Window window =
      XCreateWindow(display, DefaultRootWindow(display), x, y, width, height, 0, 24, InputOutput,
                    DefaultVisual(display, DefaultScreen(display)), mask, &attributes);
  XStoreName(display, window, argv[1]);
  XSizeHints hints{};
  hints.flags = USPosition | USSize;
  hints.x = x;
  hints.y = y;
  hints.width = static_cast<int>(width);
  hints.height = static_cast<int>(height);
  XSetWMNormalHints(display, window, &hints);
  const long pid = getpid();
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
  XMapRaised(display, window);
  XFlush(display);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
  }
}
