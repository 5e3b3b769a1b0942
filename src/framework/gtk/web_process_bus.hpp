#pragma once
// A message bus of the web processes' own, in place of the session bus.
//
// WebKit's web process connects to the session bus by itself as soon as a
// page makes a sound and offers the page's audio there as a media player
// (MPRIS), which the desktop's media widgets then list; WebKit has no setting
// against it. That connection also ends the web process when the session bus
// goes away. The page needs nothing from the session bus, so the web
// process's extension (web_process/) points it at this bus instead: it
// answers what a client asks of a message bus when it connects and claims
// names, and nobody else is on it.
#include <gio/gio.h>

#include <memory>
#include <string>
#include <vector>

namespace pelko::framework::gtk {

class WebProcessBus {
 public:
  // Main thread: listens on a private socket; none when that fails. Its
  // clients are served by the main loop.
  static std::unique_ptr<WebProcessBus> start();
  ~WebProcessBus();
  WebProcessBus(const WebProcessBus&) = delete;
  WebProcessBus& operator=(const WebProcessBus&) = delete;

  // The D-Bus address clients connect to.
  const std::string& address() const { return address_; }

 private:
  explicit WebProcessBus(GDBusServer* server);
  static gboolean on_new_connection(GDBusServer*, GDBusConnection* connection, gpointer self);
  static void on_closed(GDBusConnection* connection, gboolean, GError*, gpointer self);

  GDBusServer* server_;
  std::string address_;
  std::vector<GDBusConnection*> clients_;  // owned references
  unsigned next_client_ = 1;
};

}  // namespace pelko::framework::gtk
