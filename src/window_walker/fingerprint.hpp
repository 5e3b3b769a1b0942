#pragma once
// The fingerprint of a window list: what the tracker compares to tell that
// the platforms changed. Only identity, place, size and order count; titles
// and process names do not.
#include <cstdint>
#include <span>

#include "window_walker/walkable_window.hpp"

namespace pelko::window_walker {

// SipHash with C compression and D finalisation rounds over a byte stream,
// fed in pieces of any size without a buffer on the heap.
template <int C, int D>
class SipHasher {
 public:
  SipHasher(std::uint64_t key0, std::uint64_t key1);
  void write(std::span<const std::uint8_t> bytes);
  std::uint64_t finish() const;

 private:
  void compress(std::uint64_t block);
  std::uint64_t v0_, v1_, v2_, v3_;
  std::uint64_t tail_ = 0;  // pending bytes, little-endian
  std::uint64_t length_ = 0;
};

extern template class SipHasher<1, 3>;
extern template class SipHasher<2, 4>;

// SipHash-1-3 with both keys 0 over, for each window in list order, hwnd as
// 8 bytes little-endian, then x, y, width and height as 4 bytes little-endian
// each (24 bytes per window, no count in front).
std::uint64_t window_list_fingerprint(std::span<const WalkableWindow> windows);

}  // namespace pelko::window_walker
