// The scripted media player as a child process on the session bus.
#include "support/fake_player.hpp"

#include <gio/gio.h>

#include <chrono>
#include <thread>

#include "support/bus_service.hpp"
#include "support/wait_until.hpp"

namespace pelko::testing {
namespace {

// Runs the player program as a child and steers it over D-Bus. The constructor waits until the bus
// reports an owner for the player's name; after that update() and calls() reach it through the
// kControl interface at kPath. A null reply is passed over, so update() reports no failure and
// calls() answers an empty list.
constexpr const char* kPath = "/org/mpris/MediaPlayer2";
constexpr const char* kControl = "org.pelko.Test.FakePlayer";

// Asks the bus daemon, not the player, so it can be called before the player is there; a failed
// call counts as no owner.
bool has_owner(GDBusConnection* bus, const std::string& name) {
  GVariant* reply =
      call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                  "NameHasOwner", g_variant_new("(s)", name.c_str()));
  if (reply == nullptr) return false;
  gboolean owned = FALSE;
  g_variant_get(reply, "(b)", &owned);
  g_variant_unref(reply);
  return owned != FALSE;
}

// The bus for the test's own calls, shared by every fake player.
GDBusConnection* control_bus() {
  static GDBusConnection* bus = new_session_connection();
  return bus;
}

}  // namespace

FakePlayer::FakePlayer(const std::string& name, const std::string& state_json,
                       const std::string& executable)
    : bus_name_("org.mpris.MediaPlayer2." + name),
      process_(
          std::make_unique<ChildProcess>(std::vector<std::string>{executable, name, state_json})) {
  const auto deadline = std::chrono::steady_clock::now() + pelko::testing::kDeadline;
  // The assignment comes first, so on_bus_ holds the latest answer whichever condition ends the
  // loop. A player that exits early ends the wait before the deadline.
  while (!(on_bus_ = has_owner(control_bus(), bus_name_)) &&
         std::chrono::steady_clock::now() < deadline && process_->running())
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void FakePlayer::update(const std::string& state_json) {
  GVariant* reply = call_method(control_bus(), bus_name_, kPath, kControl, "Update",
                                g_variant_new("(s)", state_json.c_str()));
  if (reply != nullptr) g_variant_unref(reply);
}

std::vector<std::string> FakePlayer::calls() {
  std::vector<std::string> out;
  GVariant* reply = call_method(control_bus(), bus_name_, kPath, kControl, "Calls", nullptr);
  if (reply == nullptr) return out;
  GVariantIter* iter = nullptr;
  g_variant_get(reply, "(as)", &iter);
  const gchar* call = nullptr;
  // "&s" lends a pointer into reply, so each string is copied into out before reply is released.
  while (g_variant_iter_next(iter, "&s", &call))
    out.emplace_back(call);
  g_variant_iter_free(iter);
  g_variant_unref(reply);
  return out;
}

}  // namespace pelko::testing
