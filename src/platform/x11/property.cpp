// Reading X properties with bounds on their type, format and size.
#include "platform/x11/property.hpp"

#include <limits>

namespace pelko::platform::x11 {

void Property::Free::operator()(unsigned char* data) const {
  XFree(data);
}

std::optional<Property> Property::read(Display* display, ::Window window, Atom property,
                                       const PropertyRequest& request) {
  if (display == nullptr || property == None) return std::nullopt;
  // The length is asked in 32-bit units; one more than the limit tells an
  // over-long value from one that fits exactly.
  const std::size_t units = request.max_bytes / 4 + 1;
  const long length = static_cast<long>(
      std::min<std::size_t>(units, static_cast<std::size_t>(std::numeric_limits<long>::max() / 4)));
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  long offset = 0;
  if (request.tail) {
    // Asking for nothing answers the size.
    if (XGetWindowProperty(display, window, property, 0, 0, False, request.type, &type, &format,
                           &count, &after, &data) != Success) {
      return std::nullopt;
    }
    if (data != nullptr) XFree(data);
    data = nullptr;
    if (after > request.max_bytes) offset = static_cast<long>((after - request.max_bytes + 3) / 4);
  }
  if (XGetWindowProperty(display, window, property, offset, length,
                         request.remove && !request.tail ? True : False, request.type, &type,
                         &format, &count, &after, &data) != Success) {
    return std::nullopt;
  }
  Property out;
  out.data_.reset(data);
  out.type_ = type;
  // Xlib accepts only these formats, but the count means nothing without one.
  const bool known = format == 8 || format == 16 || format == 32;
  out.format_ = known ? format : 0;
  out.count_ = known && data != nullptr ? count : 0;
  out.complete_ = after == 0;
  return out;
}

std::optional<std::uint32_t> Property::item32(std::size_t index) const {
  if (format_ != 32 || index >= count_) return std::nullopt;
  // Format-32 items arrive as longs on the client side (sign-extended on
  // 64-bit machines); the server's value is the low 32 bits.
  const auto* items = reinterpret_cast<const long*>(data_.get());
  return static_cast<std::uint32_t>(static_cast<unsigned long>(items[index]));
}

std::vector<std::uint32_t> Property::items32() const {
  std::vector<std::uint32_t> out;
  if (format_ != 32) return out;
  out.reserve(count_);
  for (std::size_t i = 0; i < count_; ++i)
    out.push_back(*item32(i));
  return out;
}

std::optional<std::vector<std::uint32_t>> Property::group32(std::size_t index,
                                                            std::size_t group_size) const {
  if (format_ != 32 || group_size == 0 || index >= count_ / group_size) return std::nullopt;
  std::vector<std::uint32_t> out;
  out.reserve(group_size);
  for (std::size_t i = 0; i < group_size; ++i)
    out.push_back(*item32(index * group_size + i));
  return out;
}

std::string_view Property::bytes() const {
  if (format_ != 8 || count_ == 0) return {};
  return {reinterpret_cast<const char*>(data_.get()), count_};
}

Atom existing_atom(Display* display, const char* name) {
  return XInternAtom(display, name, True);
}

}  // namespace pelko::platform::x11
