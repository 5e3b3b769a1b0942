#pragma once
// The X input shape of a top-level window: where it takes the mouse. Clicks
// outside it go to the windows beneath, routed by the X server itself.
#include <gtk/gtk.h>

#include <optional>
#include <vector>

#include "framework/window.hpp"

namespace pelko::framework::gtk {

// Main thread. region: physical pixels from the window's top-left corner;
// none: the whole window. Only sends the request (no reply is awaited); a
// window not realized yet is left alone.
void set_input_shape(GtkWidget* window, const std::optional<std::vector<PhysicalRect>>& region);

}  // namespace pelko::framework::gtk
