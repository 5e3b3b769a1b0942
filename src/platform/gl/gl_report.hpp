#pragma once
// What a look at the desktop's GL found, and whether that GL is drawn by
// graphics hardware or by a software rasterizer on the processor.
#include <string>
#include <string_view>

#include "core/expected.hpp"

namespace pelko::platform::gl {

struct GlReport {
  // The GL_RENDERER text of a context made on the display.
  std::string renderer;
  // The display's device says it is a software one.
  bool software_device = false;
};

// Whether a GL_RENDERER text names a software rasterizer (llvmpipe,
// softpipe, swrast and the like), in any case.
bool names_software_rasterizer(std::string_view renderer);

// Hardware GL: a renderer is known, the device does not call itself a
// software one and the renderer is no known software rasterizer. Anything
// less, a failed look included, counts as software.
bool is_hardware_accelerated(const Expected<GlReport>& report);

// The reason a look gives for its verdict, for people: "hardware GL: Mesa
// Intel(R) UHD Graphics 620", "software GL: llvmpipe (LLVM 15.0.6, 256
// bits)" or "no usable GL: <why not>".
std::string gl_verdict_text(const Expected<GlReport>& report);

}  // namespace pelko::platform::gl
