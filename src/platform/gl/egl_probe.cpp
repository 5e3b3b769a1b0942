// The look at the display's GL through EGL.
#include "platform/gl/egl_probe.hpp"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <string_view>

#include "core/text.hpp"

namespace pelko::platform::gl {
namespace {

constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER, without the GL headers
// Renderer texts are a few dozen characters; a driver's text is cut at this.
constexpr std::size_t kMaxRendererChars = 200;

using GlGetString = const unsigned char* (*)(unsigned name);

bool has_extension(const char* list, std::string_view name) {
  std::string_view rest = list == nullptr ? "" : list;
  while (!rest.empty()) {
    const auto end = rest.find(' ');
    if (rest.substr(0, end) == name) return true;
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return false;
}

std::string with_egl_error(std::string_view what) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(eglGetError()));
  return std::string(what) + " (EGL error " + code + ")";
}

// Undoes a step of the look when the look ends, however it ends.
template <class Undo>
class Undoing {
 public:
  explicit Undoing(Undo undo) : undo_(std::move(undo)) {}
  ~Undoing() { undo_(); }
  Undoing(const Undoing&) = delete;
  Undoing& operator=(const Undoing&) = delete;

 private:
  Undo undo_;
};

EGLDisplay display_on(Display* x_display, const char* client_extensions) {
  if (has_extension(client_extensions, "EGL_KHR_platform_x11") ||
      has_extension(client_extensions, "EGL_EXT_platform_x11")) {
    return eglGetPlatformDisplay(EGL_PLATFORM_X11_KHR, x_display, nullptr);
  }
  return eglGetDisplay(reinterpret_cast<EGLNativeDisplayType>(x_display));
}

// Mesa marks the device of a display drawn by its software rasterizers.
bool device_is_software(EGLDisplay display, const char* client_extensions) {
  if (!has_extension(client_extensions, "EGL_EXT_device_query")) return false;
  auto query_display = reinterpret_cast<PFNEGLQUERYDISPLAYATTRIBEXTPROC>(
      eglGetProcAddress("eglQueryDisplayAttribEXT"));
  auto query_device = reinterpret_cast<PFNEGLQUERYDEVICESTRINGEXTPROC>(
      eglGetProcAddress("eglQueryDeviceStringEXT"));
  EGLAttrib device = 0;
  if (query_display == nullptr || query_device == nullptr ||
      !query_display(display, EGL_DEVICE_EXT, &device) || device == 0) {
    return false;
  }
  return has_extension(query_device(reinterpret_cast<EGLDeviceEXT>(device), EGL_EXTENSIONS),
                       "EGL_MESA_device_software");
}

// The renderer of an OpenGL ES context made on the display: without a
// surface where EGL allows it, else on a 1 x 1 off-screen one.
Expected<std::string> read_renderer(EGLDisplay display) {
  const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
  const bool surfaceless = has_extension(extensions, "EGL_KHR_surfaceless_context") &&
                           has_extension(extensions, "EGL_KHR_no_config_context");
  if (!eglBindAPI(EGL_OPENGL_ES_API)) return fail(with_egl_error("EGL offers no OpenGL ES"));
  EGLConfig config = EGL_NO_CONFIG_KHR;
  if (!surfaceless) {
    const EGLint wanted[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                             EGL_OPENGL_ES2_BIT, EGL_NONE};
    EGLint count = 0;
    if (!eglChooseConfig(display, wanted, &config, 1, &count) || count == 0)
      return fail(with_egl_error("EGL offers no configuration for OpenGL ES 2"));
  }
  const EGLint version[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, version);
  if (context == EGL_NO_CONTEXT) return fail(with_egl_error("no GL context could be made"));
  Undoing drop_context([&] { eglDestroyContext(display, context); });
  EGLSurface surface = EGL_NO_SURFACE;
  if (!surfaceless) {
    const EGLint size[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
    surface = eglCreatePbufferSurface(display, config, size);
    if (surface == EGL_NO_SURFACE) return fail(with_egl_error("no GL surface could be made"));
  }
  Undoing drop_surface([&] {
    if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
  });
  if (!eglMakeCurrent(display, surface, surface, context))
    return fail(with_egl_error("the GL context could not be used"));
  Undoing release([&] { eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT); });
  auto get_string = reinterpret_cast<GlGetString>(eglGetProcAddress("glGetString"));
  const unsigned char* renderer = get_string == nullptr ? nullptr : get_string(kGlRenderer);
  if (renderer == nullptr || *renderer == 0) return fail("the GL names no renderer");
  return bounded_text(reinterpret_cast<const char*>(renderer), kMaxRendererChars);
}

}  // namespace

Expected<GlReport> probe_display_gl(Display* x_display) {
  if (x_display == nullptr) return fail("no X display");
  const char* client_extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  EGLDisplay display = display_on(x_display, client_extensions);
  if (display == EGL_NO_DISPLAY) return fail(with_egl_error("EGL has no display for the X server"));
  EGLint major = 0;
  EGLint minor = 0;
  if (!eglInitialize(display, &major, &minor))
    return fail(with_egl_error("EGL could not be set up on the X display"));
  Undoing terminate([&] {
    eglTerminate(display);
    eglReleaseThread();
  });
  GlReport report;
  report.software_device = device_is_software(display, client_extensions);
  auto renderer = read_renderer(display);
  if (!renderer) return fail(renderer.error());
  report.renderer = std::move(*renderer);
  return report;
}

}  // namespace pelko::platform::gl
