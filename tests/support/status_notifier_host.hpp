#pragma once
// The desktop's side of tray icons for tests: a StatusNotifierWatcher on the
// session bus that records the items registering with it, the desktop's real
// watcher and host as a process of its own, and a reader of an item's menu
// over the com.canonical.dbusmenu interface.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "support/bus_service.hpp"
#include "support/child_process.hpp"

namespace pelko::testing {

struct TrayItemAddress {
  std::string bus_name;
  std::string object_path;
};

class FakeStatusNotifierWatcher {
 public:
  using Clock = std::chrono::steady_clock;
  // How a watcher that has taken its name but is not ready yet treats the
  // items that register: it answers with an error, or not at all until it is
  // ready (its thread is busy elsewhere).
  enum class Unready { Refusing, Silent };

  // refusals: how many registrations it answers with an error first.
  explicit FakeStatusNotifierWatcher(int refusals = 0);
  // Not ready for unready_for after taking its name.
  FakeStatusNotifierWatcher(Unready unready, std::chrono::milliseconds unready_for);

  // The first item that registered, waiting up to timeout.
  std::optional<TrayItemAddress> wait_for_item(std::chrono::milliseconds timeout);
  int refused() const { return refused_; }
  // When it took its name, and when it was ready to take items.
  Clock::time_point took_name_at() const { return service_->owned_at(); }
  Clock::time_point ready_at() const { return took_name_at() + unready_for_; }
  // When the first item registered; valid once wait_for_item found it.
  Clock::time_point first_item_at();

 private:
  FakeStatusNotifierWatcher(int refusals, Unready unready, std::chrono::milliseconds unready_for);

  std::mutex mutex_;
  std::vector<TrayItemAddress> items_;
  Clock::time_point first_item_at_;
  const int refusals_;
  const Unready unready_;
  const std::chrono::milliseconds unready_for_;
  std::atomic<int> refused_{0};
  std::optional<BusService> service_;
};

// What the desktop's host shows of an item.
struct HostedItem {
  std::string bus_name;
  std::string menu_path;
  std::string title;
};

// Ayatana's application indicator service, the watcher and host a panel's
// indicator area talks to, run as its own process (ended at destruction).
class IndicatorService {
 public:
  // home holds whatever the service keeps of its own.
  explicit IndicatorService(const std::filesystem::path& home);
  ~IndicatorService();
  // The first item the watcher lists, waiting up to timeout.
  std::optional<TrayItemAddress> wait_for_item(std::chrono::milliseconds timeout);
  // The items as the host has read them; every call blocks.
  std::vector<HostedItem> hosted_items();

 private:
  ChildProcess process_;
  GDBusConnection* connection_;
};

struct TrayMenuRow {
  int id = 0;
  std::string label;  // empty for a separator
  bool separator = false;
};

// Talks to one item over a connection of its own; every call blocks.
class TrayItemClient {
 public:
  explicit TrayItemClient(TrayItemAddress item);
  ~TrayItemClient();

  // A string property of org.kde.StatusNotifierItem ("Title", "IconName", ...).
  std::string property(const std::string& name);
  // The top level of the item's menu, in order.
  std::vector<TrayMenuRow> menu();
  // Clicks the row with this label, as a tray host does.
  bool click(const std::string& label);

 private:
  std::string menu_path();

  TrayItemAddress item_;
  GDBusConnection* connection_;
};

}  // namespace pelko::testing
