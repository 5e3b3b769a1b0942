// Telling hardware GL from software rasterizers by what the GL reports.
#include "platform/gl/gl_report.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace pelko::platform::gl {
namespace {

// Renderer texts of the rasterizers that draw on the processor, in lower
// case: Mesa's own (llvmpipe, softpipe, the old swrast and its "Software
// Rasterizer" name), Vulkan's lavapipe under zink, SwiftShader, and the
// WARP rasterizer that WSL's d3d12 driver names.
constexpr std::array<std::string_view, 7> kSoftwareRasterizers = {
    "llvmpipe",
    "softpipe",
    "swrast",
    "software rasterizer",
    "lavapipe",
    "swiftshader",
    "microsoft basic render",
};

std::string lower_ascii(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

bool names_software_rasterizer(std::string_view renderer) {
  const std::string lower = lower_ascii(renderer);
  return std::any_of(kSoftwareRasterizers.begin(), kSoftwareRasterizers.end(),
                     [&](std::string_view name) { return lower.find(name) != std::string::npos; });
}

bool is_hardware_accelerated(const Expected<GlReport>& report) {
  return report && !report->software_device && !report->renderer.empty() &&
         !names_software_rasterizer(report->renderer);
}

std::string gl_verdict_text(const Expected<GlReport>& report) {
  if (!report) return "no usable GL: " + report.error();
  if (report->renderer.empty()) return "no usable GL: the GL names no renderer";
  return (is_hardware_accelerated(report) ? "hardware GL: " : "software GL: ") + report->renderer;
}

}  // namespace pelko::platform::gl
