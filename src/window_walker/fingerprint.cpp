// Computing a window list's fingerprint.
#include "window_walker/fingerprint.hpp"

#include <array>
#include <bit>

namespace pelko::window_walker {
namespace {

// Hashes a window list with a streaming SipHash. window_list_fingerprint packs each window into a
// fixed record and feeds it to write, which gathers bytes into 8-byte blocks; compress mixes each
// full block into the four state words, and finish adds the leftover bytes and the length.
void round(std::uint64_t& v0, std::uint64_t& v1, std::uint64_t& v2, std::uint64_t& v3) {
  v0 += v1;
  v1 = std::rotl(v1, 13);
  v1 ^= v0;
  v0 = std::rotl(v0, 32);
  v2 += v3;
  v3 = std::rotl(v3, 16);
  v3 ^= v2;
  v0 += v3;
  v3 = std::rotl(v3, 21);
  v3 ^= v0;
  v2 += v1;
  v1 = std::rotl(v1, 17);
  v1 ^= v2;
  v2 = std::rotl(v2, 32);
}

template <class T>
void put_le(std::uint8_t*& out, T value) {
  // The unsigned type lets negative coordinates go out as their two's complement bytes: a 32-bit
  // -2 becomes FE FF FF FF.
  auto bits = static_cast<std::make_unsigned_t<T>>(value);
  for (std::size_t i = 0; i < sizeof(T); ++i) {
    *out++ = static_cast<std::uint8_t>(bits & 0xFF);
    bits = static_cast<decltype(bits)>(bits >> 8);
  }
}

}  // namespace

template <int C, int D>
SipHasher<C, D>::SipHasher(std::uint64_t key0, std::uint64_t key1)
    : v0_(key0 ^ 0x736f6d6570736575ULL),
      v1_(key1 ^ 0x646f72616e646f6dULL),
      v2_(key0 ^ 0x6c7967656e657261ULL),
      v3_(key1 ^ 0x7465646279746573ULL) {}

template <int C, int D>
void SipHasher<C, D>::compress(std::uint64_t block) {
  v3_ ^= block;
  for (int i = 0; i < C; ++i)
    round(v0_, v1_, v2_, v3_);
  v0_ ^= block;
}

template <int C, int D>
void SipHasher<C, D>::write(std::span<const std::uint8_t> bytes) {
  for (const std::uint8_t byte : bytes) {
    // Each byte lands above the pending ones: the third of a block, with length_ at 2, is shifted
    // by 16 bits. tail_ lasts between calls, so the way the input is cut does not change the hash.
    tail_ |= static_cast<std::uint64_t>(byte) << (8 * (length_ % 8));
    ++length_;
    if (length_ % 8 == 0) {
      compress(tail_);
      tail_ = 0;
    }
  }
}

template <int C, int D>
std::uint64_t SipHasher<C, D>::finish() const {
  // Working on copies leaves the hasher unchanged, so more bytes can be written afterwards.
  std::uint64_t v0 = v0_, v1 = v1_, v2 = v2_, v3 = v3_;
  // At most 7 bytes are pending, which leaves the top byte free for the length modulo 256. After
  // one 24-byte window tail_ is 0 and the top byte is 24.
  const std::uint64_t last = tail_ | (length_ << 56);
  v3 ^= last;
  for (int i = 0; i < C; ++i)
    round(v0, v1, v2, v3);
  v0 ^= last;
  v2 ^= 0xFF;
  for (int i = 0; i < D; ++i)
    round(v0, v1, v2, v3);
  return v0 ^ v1 ^ v2 ^ v3;
}

// The member definitions are in this source file and the header declares these two forms extern,
// so another pair of round counts needs its own line here to link.
template class SipHasher<1, 3>;
template class SipHasher<2, 4>;

std::uint64_t window_list_fingerprint(std::span<const WalkableWindow> windows) {
  SipHasher<1, 3> hasher(0, 0);
  // put_le does not check bounds, so a new or wider field needs a larger array.
  std::array<std::uint8_t, 24> record{};
  for (const auto& window : windows) {
    std::uint8_t* out = record.data();
    put_le(out, window.hwnd);
    put_le(out, window.x);
    put_le(out, window.y);
    put_le(out, window.width);
    put_le(out, window.height);
    hasher.write(record);
  }
  return hasher.finish();
}

}  // namespace pelko::window_walker
