#pragma once
// A connection to the sound server that stays open and hears the server's
// own reports of changes, so a watcher reads only after something changed
// instead of asking again and again. When the server goes away the watch
// tries again, waiting twice as long after each failed attempt (up to a few
// seconds), and starts over quickly once connected. Use it on one thread
// only; wake() alone may come from any thread.
#include <pulse/subscribe.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/pulse/connection.hpp"

namespace pelko::platform::pulse {

inline constexpr std::chrono::milliseconds kFirstReconnectPause{140};
inline constexpr std::chrono::milliseconds kLongestReconnectPause{5000};

class PulseWatch {
 public:
  enum class News {
    None,       // nothing since the last look
    Changed,    // the server reported a change of what is watched
    Connected,  // a new connection: everything may differ from before
  };

  // facilities: what the server reports on (sinks, the server's defaults...).
  explicit PulseWatch(pa_subscription_mask_t facilities);
  ~PulseWatch();
  PulseWatch(const PulseWatch&) = delete;
  PulseWatch& operator=(const PulseWatch&) = delete;

  // Waits up to longest (none: for as long as it takes) for the server's
  // reports and takes them in. Without a connection it waits for the next
  // attempt instead, within the same limit, and makes it when it is due.
  void wait(std::optional<std::chrono::milliseconds> longest);
  // Any thread: the wait in progress, and every later one, returns soon.
  void wake();
  // What happened since the last call; the answer is used up.
  News take_news();
  // The open connection, its deadline renewed for one exchange; null while
  // the server is away.
  PulseConnection* fresh_connection();
  // Drops the connection after a failed exchange; the next attempt follows
  // after the pause.
  void drop();

 private:
  void try_connect();
  static void on_report(pa_context*, pa_subscription_event_type_t, uint32_t, void* self);

  pa_subscription_mask_t facilities_;
  // Replaced only by the watch's own thread, under the mutex, so wake() can
  // reach it from another.
  std::unique_ptr<PulseConnection> connection_;
  std::mutex wake_mutex_;
  std::condition_variable woken_changed_;
  bool woken_ = false;
  News news_ = News::None;
  std::chrono::steady_clock::time_point next_attempt_{};
  std::chrono::milliseconds pause_ = kFirstReconnectPause;
};

}  // namespace pelko::platform::pulse
