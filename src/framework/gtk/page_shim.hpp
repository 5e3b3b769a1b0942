#pragma once
// The scripts the web view runs inside the page: the host interface it starts
// with and the delivery of each event.
#include <string>

#include "framework/rendering_path.hpp"

namespace pelko::framework::gtk {

// The script injected at document start into the top frame: the page's
// interface to the host. token authenticates calls from this frame; the
// page reads how it is drawn in window.__PELKO_INTERNALS__.rendering.
std::string page_shim_script(const std::string& token, RenderingPath rendering);

// The script that delivers one event; both parts are JSON texts.
std::string event_delivery_script(const std::string& name_json, const std::string& payload_json);

}  // namespace pelko::framework::gtk
