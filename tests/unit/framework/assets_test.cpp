// Finding the page's embedded files and their content types.
#include "framework/assets.hpp"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <list>

namespace pelko::framework {
namespace {

// Owns the compressed bytes that the table only points at, so it has to outlive every span it
// returns. A list never moves its elements when it grows, which keeps earlier spans valid as files
// are added.
class Compressed {
 public:
  std::span<const std::uint8_t> add(const std::string& text) {
    // Holds the room available before the call and the bytes written after it. Cutting the vector
    // down to that size does not reallocate, and the span is made only afterwards.
    std::size_t size = BrotliEncoderMaxCompressedSize(text.size()) + 64;
    auto& out = store_.emplace_back(size);
    BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                          reinterpret_cast<const std::uint8_t*>(text.data()), &size, out.data());
    out.resize(size);
    return out;
  }

 private:
  std::list<std::vector<std::uint8_t>> store_;
};

std::string as_text(const std::vector<std::uint8_t>& bytes) {
  return {bytes.begin(), bytes.end()};
}

class AssetTableTest : public ::testing::Test {
 protected:
  // The order of these members matters: the table's initialiser uses both data and style, so they
  // must be built before it, and they are destroyed after it.
  Compressed data;
  const std::string style = std::string(50000, 'a') + "body{}";
  AssetTable table{{{"/index.html", data.add("<page>")},
                    {"/assets/main-x.css", data.add(style)},
                    {"/docs/index.html", data.add("<docs>")},
                    {"/about.html", data.add("<about>")},
                    {"/broken.js", std::span<const std::uint8_t>()}},
                   {"'sha256-abc='"}};
};

TEST_F(AssetTableTest, ResolutionFallsBackToThePage) {
  // An exact key wins as it stands, "/about" finds its .html file, "/docs" finds the index inside
  // the folder, and a path that matches nothing gets the main page instead of an error.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "/index.html"},
      {"/", "/index.html"},
      {"/index.html", "/index.html"},
      {"/about", "/about.html"},
      {"/docs", "/docs/index.html"},
      {"/no/such/page", "/index.html"},
      {"/assets/main-x.css", "/assets/main-x.css"},
  };
  for (const auto& [path, key] : cases) {
    auto asset = table.resolve(path);
    ASSERT_TRUE(asset) << path;
    EXPECT_EQ(asset->key, key) << path;
  }
  // An empty result on both sides would pass as well; the contents themselves are checked in the
  // next test.
  EXPECT_EQ(as_text(table.resolve("/")->bytes), as_text(table.resolve("/index.html")->bytes));
}

TEST_F(AssetTableTest, EveryReadDecompressesTheWholeFile) {
  auto css = table.resolve("/assets/main-x.css");
  ASSERT_TRUE(css);
  // The text is 50,006 bytes, nearly all the same letter, so its stored form is tiny. Output room
  // guessed from the stored size would be far too small for it.
  EXPECT_EQ(as_text(css->bytes), style);
  EXPECT_EQ(css->content_type, "text/css");
  EXPECT_EQ(as_text(*table.read("/assets/main-x.css")), style);
  EXPECT_FALSE(table.read("/broken.js"));  // stored bytes that do not decompress
  // Unlike resolve, read does not fall back to the page, so a missing key gives nothing.
  EXPECT_FALSE(table.read("/missing"));
}

TEST(ContentType, FollowsTheExtension) {
  EXPECT_EQ(content_type_for("/index.html"), "text/html");
  EXPECT_EQ(content_type_for("/assets/main-1.js"), "text/javascript");
  EXPECT_EQ(content_type_for("/skins/default/skin.json"), "application/json");
  // Without a known extension the answer is the generic binary type, not an empty string.
  EXPECT_EQ(content_type_for("/noext"), "application/octet-stream");
}

TEST(Csp, ScriptHashesJoinTheScriptSources) {
  AssetTable table({}, {"'sha256-abc='"});
  // The hash goes to the end of script-src and before its semicolon, while the directives on both
  // sides stay as they are. The hashes already carry their quotes, so none are added.
  EXPECT_EQ(table.csp_with_hashes("default-src 'self'; script-src 'self'; object-src 'none'"),
            "default-src 'self'; script-src 'self' 'sha256-abc='; object-src 'none'");
  // With no hashes the policy must come back unchanged, without even a trailing blank.
  AssetTable no_hashes({}, {});
  EXPECT_EQ(no_hashes.csp_with_hashes("script-src 'self'"), "script-src 'self'");
}

}  // namespace
}  // namespace pelko::framework
