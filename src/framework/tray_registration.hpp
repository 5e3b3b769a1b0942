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
// item is not registered, the item is checked again: every quarter second for
// the first seconds after the watcher appears, as most watchers that refuse at
// first are ready within a moment and the item should be back as soon as they
// are; after that with waits that double up to a minute. An indicator that
// knows the watcher is asked to register again; one that has not known it for
// a while is built anew (a few times for each watcher).
#include <chrono>

namespace pelko::framework {

class TrayRegistration {
 public:
  static constexpr std::chrono::milliseconds kPromptWait{250};
  // How long the checks stay prompt after a watcher appears.
  static constexpr std::chrono::milliseconds kPromptPeriod{10000};
  static constexpr std::chrono::milliseconds kLongestWait{60000};
  // A new indicator finds a watcher on its own within a few bus round trips;
  // one that has not found it after this long (counted from the watcher's
  // arrival or the indicator's creation) missed it.
  static constexpr std::chrono::milliseconds kRebuildPatience{1000};
  static constexpr int kMaxRebuilds = 3;

  enum class Step { Nothing, AskAgain, Rebuild };

  // A watcher took the name (a new one, or the same one again): the item is
  // not registered with it yet, and its checks start over, prompt again.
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
  std::chrono::milliseconds wait_ = kPromptWait;
  // Time spent checking since the watcher appeared.
  std::chrono::milliseconds checking_{0};
  // Time the current indicator has been checked without knowing the watcher.
  std::chrono::milliseconds unaware_{0};
  int rebuilds_ = 0;
};

}  // namespace pelko::framework
