#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <optional>

#include "context/active_window.hpp"
#include "core/text.hpp"
#include "platform/sysfs/attribute.hpp"
#include "platform/x11/display.hpp"

namespace pelko::context {
namespace {

// The property's bytes when it has the expected type and format.
std::optional<std::string> property_bytes(Display* display, ::Window window, const char* name,
                                          Atom type, int wanted_format) {
  Atom actual_type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 4096, False, type,
                         &actual_type, &format, &count, &remaining, &data) != Success) {
    return std::nullopt;
  }
  std::optional<std::string> bytes;
  if (data != nullptr && actual_type == type && format == wanted_format) {
    const std::size_t unit = format == 32 ? sizeof(long) : format == 16 ? sizeof(short) : 1;
    bytes.emplace(reinterpret_cast<const char*>(data), count * unit);
  }
  if (data != nullptr) XFree(data);
  return bytes;
}

std::optional<long> first_long(Display* display, ::Window window, const char* name, Atom type) {
  auto bytes = property_bytes(display, window, name, type, 32);
  if (!bytes || bytes->size() < sizeof(long)) return std::nullopt;
  long value = 0;
  std::memcpy(&value, bytes->data(), sizeof value);
  return value;
}

std::string window_title(Display* display, ::Window window) {
  if (auto title = property_bytes(display, window, "_NET_WM_NAME",
                                  XInternAtom(display, "UTF8_STRING", False), 8)) {
    return lossy_utf8(*title);
  }
  return lossy_utf8(property_bytes(display, window, "WM_NAME", XA_STRING, 8).value_or(""));
}

// The executable's file name; the kernel's short name when the executable
// cannot be read (another user's process).
std::string process_name(long pid) {
  if (pid <= 0) return {};
  const std::filesystem::path dir = "/proc/" + std::to_string(pid);
  std::error_code error;
  const auto exe = std::filesystem::read_symlink(dir / "exe", error);
  if (!error) return lossy_utf8(exe.filename().string());
  return lossy_utf8(platform::sysfs::read_attribute(dir / "comm").value_or(""));
}

}  // namespace

ActiveWindowInfo get_active_window_info() {
  Display* display = platform::x11::thread_display();
  if (display == nullptr) return {};
  auto active = first_long(display, DefaultRootWindow(display), "_NET_ACTIVE_WINDOW", XA_WINDOW);
  if (!active || *active == 0) return {};
  const auto window = static_cast<::Window>(*active);
  ActiveWindowInfo info;
  info.title = window_title(display, window);
  info.process_name =
      process_name(first_long(display, window, "_NET_WM_PID", XA_CARDINAL).value_or(0));
  info.is_blocked = is_blocked_process(info.process_name);
  return info;
}

}  // namespace pelko::context
