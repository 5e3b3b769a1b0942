#pragma once
// Everything fixed at build time: identity, the one window, the page policy
// and the embedded page.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/assets.hpp"

namespace pelko::framework {

struct WindowConfig {
  std::string label;
  std::string url;  // an asset path of the page
  std::string title;
  int width = 800;  // logical pixels
  int height = 600;
  bool transparent = false;
  bool decorations = true;
  bool always_on_top = false;
  bool visible = true;
  bool resizable = true;
  bool focus = true;
  bool skip_taskbar = false;
  bool drag_drop_enabled = true;
  // Kept out of the window manager's hands (see gtk/overlay_window.hpp):
  // never framed, always above the managed windows, in no taskbar or pager.
  bool overlay = false;
};

struct Capability {
  std::string identifier;
  std::vector<std::string> windows;
  std::vector<std::string> permissions;
};

struct AppContext {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::string description;
  std::vector<WindowConfig> windows;
  std::string csp;
  std::vector<Capability> capabilities;
  AssetTable assets;
  // PNG bytes of the default window icon; empty when there is none.
  std::vector<std::uint8_t> icon_png;
};

}  // namespace pelko::framework
