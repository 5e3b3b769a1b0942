#pragma once
// A connection to the sound server that stays open and hears the server's
// own reports of changes, so a watcher reads only after something changed
// instead of asking again and again. When the server goes away the watch
// tries again, waiting twice as long after each failed attempt (up to a few
// seconds), and starts over quickly once connected. Use it on one thread only.
#include <pulse/subscribe.h>

#include <chrono>
#include <memory>
#include <optional>

#include "volume/pulse_connection.hpp"

namespace pelko::volume {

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
  // What happened since the last call; the answer is used up.
  News take_news();
  // The open connection to read through; null while the server is away.
  PulseConnection* connection() { return connection_.get(); }
  // Drops the connection after a failed exchange; the next attempt follows
  // after the pause.
  void drop();

 private:
  void try_connect();
  static void on_report(pa_context*, pa_subscription_event_type_t, uint32_t, void* self);

  pa_subscription_mask_t facilities_;
  std::unique_ptr<PulseConnection> connection_;
  News news_ = News::None;
  std::chrono::steady_clock::time_point next_attempt_{};
  std::chrono::milliseconds pause_ = kFirstReconnectPause;
};

}  // namespace pelko::volume
