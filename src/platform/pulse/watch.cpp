// The watch's reconnecting and the server's reports.
#include "platform/pulse/watch.hpp"

#include <algorithm>
#include <utility>

namespace pelko::platform::pulse {

PulseWatch::PulseWatch(pa_subscription_mask_t facilities) : facilities_(facilities) {}

PulseWatch::~PulseWatch() = default;

void PulseWatch::wait(std::optional<std::chrono::milliseconds> longest) {
  if (connection_) {
    if (!connection_->wait_for_messages(longest)) drop();
    return;
  }
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(next_attempt_ -
                                                                 std::chrono::steady_clock::now());
  {
    std::unique_lock lock(wake_mutex_);
    if (woken_) return;
    if (left > std::chrono::milliseconds::zero()) {
      const auto pause = longest ? std::min(left, *longest) : left;
      if (woken_changed_.wait_for(lock, pause, [this] { return woken_; })) return;
      if (longest && *longest < left) return;
    }
  }
  try_connect();
}

void PulseWatch::wake() {
  std::lock_guard lock(wake_mutex_);
  woken_ = true;
  if (connection_) connection_->wake();
  woken_changed_.notify_all();
}

PulseWatch::News PulseWatch::take_news() {
  return std::exchange(news_, News::None);
}

PulseConnection* PulseWatch::fresh_connection() {
  if (connection_) connection_->renew_deadline();
  return connection_.get();
}

void PulseWatch::drop() {
  {
    std::lock_guard lock(wake_mutex_);
    connection_.reset();
  }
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
  {
    std::lock_guard lock(wake_mutex_);
    connection_ = std::move(*connection);
    if (woken_) connection_->wake();
  }
  pause_ = kFirstReconnectPause;
  news_ = News::Connected;
}

void PulseWatch::on_report(pa_context*, pa_subscription_event_type_t, uint32_t, void* self) {
  auto& watch = *static_cast<PulseWatch*>(self);
  if (watch.news_ == News::None) watch.news_ = News::Changed;
}

}  // namespace pelko::platform::pulse
