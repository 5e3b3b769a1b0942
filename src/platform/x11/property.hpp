#pragma once
// The one way this program reads X properties. A property's value comes from
// whoever set it (any client may write the root window's properties), so it
// is outside input: the format, the item count and every index are checked
// before any arithmetic. A hostile value may give a wrong answer, never a
// read outside the data.
#include <X11/Xlib.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace pelko::platform::x11 {

struct PropertyRequest {
  Atom type = AnyPropertyType;  // another type on the server reads as no items
  std::size_t max_bytes = 64 * 1024;
  bool remove = false;  // delete the property once it has been read whole
  // Read the last max_bytes (in whole 32-bit units) rather than the first;
  // costs one more round trip.
  bool tail = false;
};

class Property {
 public:
  // None when the window is gone or the server refuses the request; a
  // missing property is an empty one.
  static std::optional<Property> read(Display* display, ::Window window, Atom property,
                                      const PropertyRequest& request = {});

  Atom type() const { return type_; }
  int format() const { return format_; }       // 8, 16 or 32; 0 when missing
  std::size_t size() const { return count_; }  // items of the format
  bool empty() const { return count_ == 0; }
  // Nothing was left on the server beyond what was read.
  bool complete() const { return complete_; }

  // Item index of a format-32 property, as the 32-bit value the server holds;
  // none past the end or for another format.
  std::optional<std::uint32_t> item32(std::size_t index) const;
  // All format-32 items; empty for another format.
  std::vector<std::uint32_t> items32() const;
  // Group index of group_size consecutive format-32 items (a rectangle is a
  // group of four); none unless the whole group lies inside.
  std::optional<std::vector<std::uint32_t>> group32(std::size_t index,
                                                    std::size_t group_size) const;
  // The bytes of a format-8 property; empty for another format.
  std::string_view bytes() const;

 private:
  struct Free {
    void operator()(unsigned char* data) const;
  };
  Atom type_ = None;
  int format_ = 0;
  std::size_t count_ = 0;
  bool complete_ = true;
  std::unique_ptr<unsigned char, Free> data_;
};

// The name's atom, or None when the server has never heard of it (nobody can
// have set a property of that name then).
Atom existing_atom(Display* display, const char* name);

}  // namespace pelko::platform::x11
