// Pictures of a part of the screen as the user sees it, taken quickly and
// often, for checks of what the program leaves on the screen.
//
//   pelko_screen_sampler WxH+X+Y
//       one picture, written to stdout as raw RGB (3 bytes a pixel, rows top
//       to bottom)
//   pelko_screen_sampler WxH+X+Y EVERY_MS FOR_MS [STEP]
//       a picture every EVERY_MS until FOR_MS have passed, each written as an
//       8-byte little-endian wall-clock time in microseconds since the epoch
//       (the clock a page's performance.timeOrigin + now() follows), then the
//       picture; with STEP, only every STEP-th pixel of every STEP-th row
//
// The root window's contents are what the compositor (or, without one, the
// X server) shows, so a picture of it holds every window as blended.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

struct ScreenArea {
  int x = 0;
  int y = 0;
  unsigned width = 0;
  unsigned height = 0;
};

bool parse_region(const char* text, ScreenArea& region) {
  char tail = 0;
  return std::sscanf(text, "%ux%u+%d+%d%c", &region.width, &region.height, &region.x, &region.y,
                     &tail) == 4 &&
         region.width > 0 && region.height > 0;
}

// Channel value of a pixel for a mask of the visual (any depth-24/32 layout).
unsigned channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1UL) == 0)
    ++shift;
  const unsigned long value = (pixel & mask) >> shift;
  const unsigned long top = mask >> shift;
  return static_cast<unsigned>(value * 255 / top);
}

bool grab(Display* display, const ScreenArea& region, unsigned step,
          std::vector<unsigned char>& rgb) {
  XImage* image = XGetImage(display, DefaultRootWindow(display), region.x, region.y, region.width,
                            region.height, AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  const unsigned columns = (region.width + step - 1) / step;
  const unsigned rows = (region.height + step - 1) / step;
  rgb.resize(static_cast<std::size_t>(columns) * rows * 3);
  // The usual 24-bit layout is read straight from the bytes; any other through Xlib.
  const bool direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
                      image->red_mask == 0xff0000 && image->green_mask == 0xff00 &&
                      image->blue_mask == 0xff;
  std::size_t at = 0;
  for (unsigned y = 0; y < region.height; y += step) {
    const auto* row = reinterpret_cast<const unsigned char*>(image->data) +
                      static_cast<std::size_t>(y) * image->bytes_per_line;
    for (unsigned x = 0; x < region.width; x += step) {
      if (direct) {
        rgb[at++] = row[4 * x + 2];
        rgb[at++] = row[4 * x + 1];
        rgb[at++] = row[4 * x];
        continue;
      }
      const unsigned long pixel = XGetPixel(image, static_cast<int>(x), static_cast<int>(y));
      rgb[at++] = static_cast<unsigned char>(channel(pixel, image->red_mask));
      rgb[at++] = static_cast<unsigned char>(channel(pixel, image->green_mask));
      rgb[at++] = static_cast<unsigned char>(channel(pixel, image->blue_mask));
    }
  }
  XDestroyImage(image);
  return true;
}

bool write_all(const void* data, std::size_t size) {
  return std::fwrite(data, 1, size, stdout) == size;
}

}  // namespace

int main(int argc, char** argv) {
  ScreenArea region;
  if ((argc != 2 && argc != 4 && argc != 5) || !parse_region(argv[1], region)) {
    std::fprintf(stderr, "usage: %s WxH+X+Y [EVERY_MS FOR_MS [STEP]]\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "no X display\n");
    return 1;
  }
  std::vector<unsigned char> rgb;
  if (argc == 2) {
    const bool ok = grab(display, region, 1, rgb) && write_all(rgb.data(), rgb.size());
    XCloseDisplay(display);
    return ok ? 0 : 1;
  }
  const auto every = std::chrono::milliseconds(std::stoll(argv[2]));
  const auto span = std::chrono::milliseconds(std::stoll(argv[3]));
  const unsigned step = argc == 5 ? static_cast<unsigned>(std::max(1LL, std::stoll(argv[4]))) : 1;
  const auto start = std::chrono::steady_clock::now();
  auto next = start;
  bool ok = true;
  while (ok && next - start <= span) {
    std::this_thread::sleep_until(next);
    const auto taken = std::chrono::system_clock::now();
    if (!grab(display, region, step, rgb)) break;
    const auto micros = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(taken.time_since_epoch()).count());
    unsigned char stamp[8];
    for (int i = 0; i < 8; ++i)
      stamp[i] = static_cast<unsigned char>(micros >> (8 * i));
    ok = write_all(stamp, sizeof stamp) && write_all(rgb.data(), rgb.size());
    next += every;
    // A slow grab does not pile up pictures to catch up with.
    if (next < std::chrono::steady_clock::now()) next = std::chrono::steady_clock::now();
  }
  std::fflush(stdout);
  XCloseDisplay(display);
  return ok ? 0 : 1;
}
