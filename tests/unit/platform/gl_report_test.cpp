// Hardware GL told from software rasterizers, on renderer texts that real
// drivers give and on looks that found less.
#include "platform/gl/gl_report.hpp"

#include <gtest/gtest.h>

namespace pelko::platform::gl {
namespace {

TEST(GlReport, HardwareOnlyWhenADeviceThatIsNotSoftwareNamesAHardwareRenderer) {
  struct Case {
    Expected<GlReport> report;
    bool hardware;
    const char* verdict;
  };
  const Case cases[] = {
      {GlReport{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false}, true,
       "hardware GL: Mesa Intel(R) UHD Graphics 620 (KBL GT2)"},
      {GlReport{"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", false}, true,
       "hardware GL: AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)"},
      {GlReport{"NVIDIA GeForce RTX 3060/PCIe/SSE2", false}, true,
       "hardware GL: NVIDIA GeForce RTX 3060/PCIe/SSE2"},
      // A virtual machine's GPU, drawn by the host's hardware.
      {GlReport{"virgl (NVIDIA GeForce GTX 1080)", false}, true,
       "hardware GL: virgl (NVIDIA GeForce GTX 1080)"},
      {GlReport{"llvmpipe (LLVM 15.0.6, 256 bits)", true}, false,
       "software GL: llvmpipe (LLVM 15.0.6, 256 bits)"},
      // The renderer alone tells, where the device does not.
      {GlReport{"llvmpipe (LLVM 11.0.1, 256 bits)", false}, false,
       "software GL: llvmpipe (LLVM 11.0.1, 256 bits)"},
      {GlReport{"softpipe", false}, false, "software GL: softpipe"},
      {GlReport{"Software Rasterizer", false}, false, "software GL: Software Rasterizer"},
      {GlReport{"zink Vulkan 1.3(Lavapipe (LLVM 15.0.6, 256 bits) (MESA_LAVAPIPE))", false}, false,
       "software GL: zink Vulkan 1.3(Lavapipe (LLVM 15.0.6, 256 bits) (MESA_LAVAPIPE))"},
      {GlReport{"D3D12 (Microsoft Basic Render Driver)", false}, false,
       "software GL: D3D12 (Microsoft Basic Render Driver)"},
      {GlReport{"D3D12 (NVIDIA GeForce GTX 1650)", false}, true,
       "hardware GL: D3D12 (NVIDIA GeForce GTX 1650)"},
      // The device's own word wins over a renderer text it does not know.
      {GlReport{"Some Future Rasterizer", true}, false, "software GL: Some Future Rasterizer"},
      {GlReport{"", false}, false, "no usable GL: the GL names no renderer"},
      {fail("no X display"), false, "no usable GL: no X display"},
  };
  for (const auto& c : cases) {
    const std::string what = c.report ? c.report->renderer : c.report.error();
    EXPECT_EQ(is_hardware_accelerated(c.report), c.hardware) << what;
    EXPECT_EQ(gl_verdict_text(c.report), c.verdict) << what;
  }
}

}  // namespace
}  // namespace pelko::platform::gl
