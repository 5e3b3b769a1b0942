#pragma once
// The desktop's side of tray icons for tests: a StatusNotifierWatcher on the
// session bus that records the items registering with it, and a reader of an
// item's menu over the com.canonical.dbusmenu interface.
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "support/bus_service.hpp"

namespace pelko::testing {

struct TrayItemAddress {
  std::string bus_name;
  std::string object_path;
};

class FakeStatusNotifierWatcher {
 public:
  FakeStatusNotifierWatcher();
  // The first item that registered, waiting up to timeout.
  std::optional<TrayItemAddress> wait_for_item(std::chrono::milliseconds timeout);

 private:
  std::mutex mutex_;
  std::vector<TrayItemAddress> items_;
  std::optional<BusService> service_;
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
