// Screen pixels read from the X server's root window.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "context/screen_capture.hpp"
#include "platform/x11/display.hpp"

namespace pelko::context {
namespace {

constexpr std::int32_t kMaxSide = 32767;

// The share of a channel mask in 8 bits (masks of 5, 6, 8 or 10 bits).
std::uint8_t channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0)
    ++shift;
  const unsigned long max = mask >> shift;
  return static_cast<std::uint8_t>(((pixel & mask) >> shift) * 255 / max);
}

bool is_bgrx(const XImage& image) {
  return image.bits_per_pixel == 32 && image.byte_order == LSBFirst && image.red_mask == 0xFF0000 &&
         image.green_mask == 0xFF00 && image.blue_mask == 0xFF;
}

// Copies the image into the buffer at (left, top); stride is the buffer's
// width in pixels.
void copy_image(XImage& image, std::uint8_t* buffer, std::int64_t stride, std::int64_t left,
                std::int64_t top) {
  for (int row = 0; row < image.height; ++row) {
    std::uint8_t* out = buffer + ((top + row) * stride + left) * 4;
    if (is_bgrx(image)) {
      std::memcpy(out, image.data + static_cast<std::ptrdiff_t>(row) * image.bytes_per_line,
                  static_cast<std::size_t>(image.width) * 4);
      continue;
    }
    for (int column = 0; column < image.width; ++column, out += 4) {
      const unsigned long pixel = XGetPixel(&image, column, row);
      out[0] = channel(pixel, image.blue_mask);
      out[1] = channel(pixel, image.green_mask);
      out[2] = channel(pixel, image.red_mask);
    }
  }
}

}  // namespace

Expected<std::vector<std::uint8_t>> capture_screen_region(std::int32_t x, std::int32_t y,
                                                          std::int32_t width, std::int32_t height) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
    return fail(kInvalidSizeText);
  std::vector<std::uint8_t> pixels;
  try {
    pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
  } catch (const std::bad_alloc&) {
    return fail("Not enough memory to capture " + std::to_string(width) + " x " +
                std::to_string(height) + " pixels");
  }

  Display* display = platform::x11::thread_display();
  if (display == nullptr) return pixels;
  const ::Window root = DefaultRootWindow(display);
  XWindowAttributes screen{};
  if (XGetWindowAttributes(display, root, &screen) == 0) return pixels;

  // Only the part on the screen is read; a request beyond it would fail.
  const std::int64_t left = std::max<std::int64_t>(x, 0);
  const std::int64_t top = std::max<std::int64_t>(y, 0);
  const std::int64_t right = std::min<std::int64_t>(std::int64_t{x} + width, screen.width);
  const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{y} + height, screen.height);
  if (right <= left || bottom <= top) return pixels;
  XImage* image = XGetImage(display, root, static_cast<int>(left), static_cast<int>(top),
                            static_cast<unsigned>(right - left),
                            static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap);
  if (image == nullptr) return pixels;
  copy_image(*image, pixels.data(), width, left - x, top - y);
  XDestroyImage(image);
  return pixels;
}

}  // namespace pelko::context
