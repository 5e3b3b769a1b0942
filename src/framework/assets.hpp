#pragma once
// The page's files, Brotli-compressed inside the executable, and the rules by
// which a request path finds one.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pelko::framework {

struct EmbeddedAsset {
  std::string_view key;  // "/index.html", "/assets/main-<hash>.js", ...
  std::span<const std::uint8_t> compressed;
};

struct ResolvedAsset {
  std::string key;
  std::string content_type;
  std::vector<std::uint8_t> bytes;
};

class AssetTable {
 public:
  AssetTable(std::vector<EmbeddedAsset> entries, std::vector<std::string> script_hashes);

  // Decompressed content of exactly this key; none when absent or corrupt.
  std::optional<std::vector<std::uint8_t>> read(std::string_view key) const;

  // Tries the path, path + ".html", path + "/index.html", then "index.html";
  // an empty path or "/" is "index.html".
  std::optional<ResolvedAsset> resolve(std::string_view path) const;

  // The policy with the table's script hashes added to script-src.
  std::string csp_with_hashes(std::string_view csp) const;

  const std::vector<EmbeddedAsset>& entries() const { return entries_; }

 private:
  const EmbeddedAsset* find(std::string_view key) const;

  std::vector<EmbeddedAsset> entries_;
  std::vector<std::string> script_hashes_;  // "'sha256-...'"
};

std::string content_type_for(std::string_view path);

}  // namespace pelko::framework
