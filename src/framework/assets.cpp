// Finding and unpacking the page's embedded files.
#include "framework/assets.hpp"

#include <brotli/decode.h>

#include <array>

namespace pelko::framework {
namespace {

// Serves the page's files from a table of Brotli-compressed entries. A requested path becomes a
// list of candidate keys in resolve, find scans the table for each, and the first hit is unpacked
// and given a content type from its key's extension. Nothing unpacked is kept, so each read
// decompresses again. Separately, csp_with_hashes adds the table's script hashes to a policy text.
std::string normalize_key(std::string_view path) {
  std::string key(path);
  if (key.empty() || key.front() != '/') key.insert(key.begin(), '/');
  return key;
}

std::optional<std::vector<std::uint8_t>> decompress(std::span<const std::uint8_t> input) {
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (state == nullptr) return std::nullopt;
  std::vector<std::uint8_t> out;
  std::array<std::uint8_t, 16384> buffer;
  std::size_t available_in = input.size();
  const std::uint8_t* next_in = input.data();
  BrotliDecoderResult result;
  do {
    std::size_t available_out = buffer.size();
    std::uint8_t* next_out = buffer.data();
    result = BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out,
                                           &next_out, nullptr);
    // next_out now points just past the bytes written in this round, so only the filled part of
    // the buffer is copied.
    out.insert(out.end(), buffer.data(), next_out);
  } while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT);
  BrotliDecoderDestroyInstance(state);
  // All input was handed over at the start, so a decoder still asking for more means truncated
  // data and fails like corrupt data does.
  if (result != BROTLI_DECODER_RESULT_SUCCESS) return std::nullopt;
  return out;
}

}  // namespace

AssetTable::AssetTable(std::vector<EmbeddedAsset> entries, std::vector<std::string> script_hashes)
    : entries_(std::move(entries)), script_hashes_(std::move(script_hashes)) {}

const EmbeddedAsset* AssetTable::find(std::string_view key) const {
  for (const auto& entry : entries_) {
    if (entry.key == key) return &entry;
  }
  return nullptr;
}

// Takes the key exactly as stored, leading slash included, without resolve's fallbacks; a missing
// entry and one that fails to unpack both answer nullopt.
std::optional<std::vector<std::uint8_t>> AssetTable::read(std::string_view key) const {
  const EmbeddedAsset* entry = find(key);
  if (entry == nullptr) return std::nullopt;
  return decompress(entry->compressed);
}

std::optional<ResolvedAsset> AssetTable::resolve(std::string_view path) const {
  std::string base = path.empty() || path == "/" ? std::string("/index.html") : normalize_key(path);
  // Order matters: "/about" tries "/about", "/about.html", "/about/index.html" and last
  // "/index.html", so an unknown path gets the main page.
  const std::string candidates[] = {base, base + ".html", base + "/index.html", "/index.html"};
  for (const auto& key : candidates) {
    if (find(key) == nullptr) continue;
    auto bytes = read(key);
    // A file that is found but cannot be unpacked ends the search; no later candidate takes its
    // place.
    if (!bytes) return std::nullopt;
    // The type follows the matched key, not the request: "/about" answered by "/about.html" is
    // text/html.
    return ResolvedAsset{key, content_type_for(key), std::move(*bytes)};
  }
  return std::nullopt;
}

std::string AssetTable::csp_with_hashes(std::string_view csp) const {
  std::string out(csp);
  if (script_hashes_.empty()) return out;
  std::string hashes;
  for (const auto& hash : script_hashes_)
    hashes += " " + hash;
  const std::string directive = "script-src";
  auto at = out.find(directive);
  if (at == std::string::npos) return out + "; " + directive + hashes;
  auto end = out.find(';', at);
  // Hashes go at the end of the directive, each with its leading space: "script-src 'self';
  // img-src *" with hash H becomes "script-src 'self' H; img-src *".
  out.insert(end == std::string::npos ? out.size() : end, hashes);
  return out;
}

std::string content_type_for(std::string_view path) {
  auto dot = path.rfind('.');
  // Without a dot the extension is empty and falls through to the octet-stream default; the
  // comparisons are case-sensitive, so "PNG" does too.
  std::string_view extension = dot == std::string_view::npos ? "" : path.substr(dot + 1);
  if (extension == "html" || extension == "htm") return "text/html";
  if (extension == "js" || extension == "mjs") return "text/javascript";
  if (extension == "css") return "text/css";
  if (extension == "json") return "application/json";
  if (extension == "svg") return "image/svg+xml";
  if (extension == "png") return "image/png";
  if (extension == "ico") return "image/vnd.microsoft.icon";
  if (extension == "woff2") return "font/woff2";
  return "application/octet-stream";
}

}  // namespace pelko::framework
