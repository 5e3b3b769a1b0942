/*
 * Keeps a subscribed connection going through repeated calls of wait, which either serves the open
 * connection or sleeps towards the next attempt. Reports and new connections are both noted in
 * news_, which take_news empties. Each failure goes through drop, the one place that schedules an
 * attempt.
 */
#include "volume/pulse_watch.hpp"

#include <algorithm>
#include <thread>
#include <utility>

namespace pelko::volume {

PulseWatch::PulseWatch(pa_subscription_mask_t facilities) : facilities_(facilities) {}

PulseWatch::~PulseWatch() = default;

void PulseWatch::wait(std::optional<std::chrono::milliseconds> longest) {
  if (connection_) {
    if (!connection_->wait_for_messages(longest)) drop();
    return;
  }
  // Rounded up so that the attempt is not made early. With 140 ms left and a limit of 100, this
  // call only sleeps and the next one waits out the rest.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(next_attempt_ -
                                                                 std::chrono::steady_clock::now());
  if (left > std::chrono::milliseconds::zero()) {
    std::this_thread::sleep_for(longest ? std::min(left, *longest) : left);
    if (longest && *longest < left) return;
  }
  try_connect();
}

PulseWatch::News PulseWatch::take_news() {
  return std::exchange(news_, News::None);
}

void PulseWatch::drop() {
  connection_.reset();
  // Uses the current pause before doubling it: 140, 280, 560 ms and so on up to 5000.
  next_attempt_ = std::chrono::steady_clock::now() + pause_;
  pause_ = std::min(pause_ * 2, kLongestReconnectPause);
}

void PulseWatch::try_connect() {
  auto connection = PulseConnection::connect();
  if (!connection) {
    drop();
    return;
  }
  pa_context* context = (*connection)->context();
  pa_context_set_subscribe_callback(context, on_report, this);
  if (!(*connection)->wait(pa_context_subscribe(context, facilities_, nullptr, nullptr))) {
    drop();
    return;
  }
  connection_ = std::move(*connection);
  pause_ = kFirstReconnectPause;
  // Overwrites a Changed noted while subscribing, since Connected already means reading everything
  // again.
  news_ = News::Connected;
}

void PulseWatch::on_report(pa_context*, pa_subscription_event_type_t, uint32_t, void* self) {
  auto& watch = *static_cast<PulseWatch*>(self);
  if (watch.news_ == News::None) watch.news_ = News::Changed;
}

}  // namespace pelko::volume
