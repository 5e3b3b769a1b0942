#pragma once
// When the tray item asks the desktop's item watcher again to show it.
//
// The indicator library registers its item once each time a watcher's name
// appears on the bus, and when that one call fails it falls back to an XEmbed
// icon until the name changes hands again. A watcher that has taken its name
// but cannot answer yet (still starting, or busy) so never shows the item.
// Separately, a watcher reported before the library's own bus connection
// arrived leaves the indicator without a way to reach it at all (it never
// tries); only a new indicator can. So while a watcher is on the bus and the
// item is not registered, the item is checked again after waits that double
// up to a minute: an indicator that knows the watcher is asked to register
// again, one that does not is built anew (a few times at most).
#include <chrono>

namespace pelko::framework {

class TrayRegistration {
 public:
  static constexpr std::chrono::milliseconds kFirstWait{1000};
  static constexpr std::chrono::milliseconds kLongestWait{60000};
  static constexpr int kMaxRebuilds = 4;

  enum class Step { Nothing, AskAgain, Rebuild };

  // A watcher took the name (a new one, or the same one again): the item is
  // not registered with it yet, and its checks start over from the first wait.
  void watcher_appeared();
  void watcher_vanished();
  // The indicator's report that its item is, or no longer is, registered.
  void set_registered(bool registered);

  // Whether a check is due at all: a watcher is there and the item is not
  // registered with it.
  bool wants_check() const { return watcher_ && !registered_; }
  // How long to wait before the next check.
  std::chrono::milliseconds wait() const { return wait_; }
  // The wait is over. indicator_knows_watcher: the indicator holds a way to
  // reach the watcher, so asking it again to register makes it try.
  Step check(bool indicator_knows_watcher);

 private:
  bool watcher_ = false;
  bool registered_ = false;
  std::chrono::milliseconds wait_ = kFirstWait;
  int rebuilds_ = 0;
};

}  // namespace pelko::framework
