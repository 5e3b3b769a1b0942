// The window list fingerprint against published and known values.
#include "window_walker/fingerprint.hpp"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace pelko::window_walker {
namespace {

// Hashes the bytes 0, 1, 2 and so on up to the given length. The two key words are the bytes 00 to
// 0F read in little-endian order.
std::uint64_t siphash24_reference_key(std::size_t length) {
  std::vector<std::uint8_t> message(length);
  std::iota(message.begin(), message.end(), std::uint8_t{0});
  SipHasher<2, 4> hasher(0x0706050403020100ULL, 0x0F0E0D0C0B0A0908ULL);
  // Fed in uneven pieces: the result must not depend on them.
  const std::size_t half = length / 2 + 1 > length ? length : length / 2 + 1;
  hasher.write(std::span(message).first(half));
  hasher.write(std::span(message).subspan(half));
  return hasher.finish();
}

TEST(Fingerprint, SipHashMatchesThePublishedVectors) {
  EXPECT_EQ(siphash24_reference_key(0), 0x726fdb47dd0e0e31ULL);
  EXPECT_EQ(siphash24_reference_key(15), 0xa129ca6149be45e5ULL);
  EXPECT_EQ(siphash24_reference_key(63), 0x958a324ceb064572ULL);
}

// These constants pin the exact input of the hash: a change to the fields hashed, their order or
// their width shows up here. One pixel of movement and a swap of two windows each give a new
// value.
TEST(Fingerprint, GoldenValues) {
  const WalkableWindow a{0x1400003, "Editor", "gedit", 100, -20, 800, 600};
  const WalkableWindow b{0x1600001, "Chat", "slack", -1280, 0, 1280, 1024};
  WalkableWindow a_moved = a;
  a_moved.x += 1;
  WalkableWindow a_renamed = a;
  a_renamed.title = "Editor - changed";
  a_renamed.process_name = "other";

  EXPECT_EQ(window_list_fingerprint({}), 0xd1fba762150c532cULL);  // not 0: always sent once
  EXPECT_EQ(window_list_fingerprint(std::vector{a}), 0x1175e3837794870dULL);
  EXPECT_EQ(window_list_fingerprint(std::vector{a, b}), 0x28d792540b60547bULL);
  EXPECT_EQ(window_list_fingerprint(std::vector{a_moved}), 0x9b82ee20bae4689bULL);
  EXPECT_EQ(window_list_fingerprint(std::vector{b, a}), 0x5f9769e5ac454785ULL);
  // Title and process name stay out of the fingerprint, so a title that keeps changing does not
  // cause the list to be sent again.
  EXPECT_EQ(window_list_fingerprint(std::vector{a_renamed}),
            window_list_fingerprint(std::vector{a}));
}

}  // namespace
}  // namespace pelko::window_walker
