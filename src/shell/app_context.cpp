// The application's identity, its window `main`, the policy and the page.
#include "shell/app_context.hpp"

#include "shell/app_icon.hpp"
#include "shell/embedded_assets.hpp"
#include "shell/page_csp.hpp"

namespace pelko::shell {

framework::AppContext build_app_context() {
  framework::WindowConfig main;
  // The label ties places together: the capability below grants its permissions to "main", and
  // app_setup looks the window up by it.
  main.label = "main";
  main.url = "index.html";
  main.title = "Pelko";
  // Only a starting size: place_main_window resizes the window to the primary monitor when there
  // is one.
  main.width = 1920;
  main.height = 1080;
  main.transparent = true;
  main.decorations = false;
  main.always_on_top = true;
  main.visible = true;
  main.resizable = true;
  main.focus = true;
  main.skip_taskbar = false;
  main.drag_drop_enabled = true;
  main.overlay = true;

  framework::Capability capability{
      "default",
      {"main"},
      {"core:path:default", "core:event:default", "core:window:default", "core:webview:default",
       "core:app:default", "core:image:default", "core:resources:default", "core:menu:default",
       "core:tray:default"}};

  // The values are positional, so their order must follow the fields of AppContext; kIdentifier
  // also names the folder in choose_data_dir's environment fallback.
  return framework::AppContext{
      "Pelko",        "0.2.4",
      kIdentifier,    "Pelko, a living desktop pet with an island widget",
      {main},         page_csp(),
      {capability},   framework::AssetTable(embedded_assets(), embedded_script_hashes()),
      app_icon_png(),
  };
}

}  // namespace pelko::shell
