// Rebuilding the shown notifications from the calls, replies and signals a
// monitor sees.
#include "notifications/live_notifications.hpp"

#include <algorithm>

namespace pelko::notifications {

// Pairs each Notify call with the reply that carries its id and keeps the result as a bounded
// list, oldest first. A call waits in pending_ until on_reply moves it to live_, while GLib's
// notifications go straight to live_ under ids counted here. Nothing here locks, so calls must not
// overlap.
void LiveNotifications::drop_stale(Clock::time_point now) {
  std::erase_if(pending_, [now](const Pending& p) { return now - p.arrived > kReplyWait; });
}

void LiveNotifications::on_notify(std::string sender, std::uint32_t serial, NotifyCall call,
                                  Clock::time_point now) {
  drop_stale(now);
  // A flood of calls without replies cannot grow memory.
  if (pending_.size() >= kCapacity) pending_.pop_front();
  pending_.push_back({std::move(sender), serial, now, std::move(call)});
}

void LiveNotifications::on_reply(const std::string& destination, std::uint32_t reply_serial,
                                 std::uint32_t id, Clock::time_point now) {
  drop_stale(now);
  // Serials are counted per connection, so two senders can both use 7; the destination tells them
  // apart.
  auto found = std::ranges::find_if(pending_, [&](const Pending& p) {
    return p.serial == reply_serial && p.sender == destination;
  });
  // Also the way out for replies to other calls, and for a call that went stale or was pushed out.
  if (found == pending_.end()) return;
  // Moved out first, because erasing destroys the entry.
  NotifyCall call = std::move(found->call);
  pending_.erase(found);

  auto live = std::ranges::find(live_, id, &Live::id);
  if (live != live_.end()) {
    live->call = std::move(call);
    return;
  }
  add({id, std::move(call), {}});
}

void LiveNotifications::add(Live live) {
  if (live_.size() >= kCapacity) live_.pop_front();
  live_.push_back(std::move(live));
}

namespace {

// The NUL keeps pairs apart: without it "ab" with "c" and "a" with "bc" would give the same key.
std::string pair_key(const std::string& app_id, const std::string& id) {
  return app_id + '\0' + id;
}

}  // namespace

void LiveNotifications::on_gtk_add(const std::string& app_id, const std::string& id,
                                   NotifyCall call) {
  const std::string key = pair_key(app_id, id);
  auto live = std::ranges::find(live_, key, &Live::gtk_key);
  if (live != live_.end()) {
    live->call = std::move(call);
    return;
  }
  add({next_gtk_id_++, std::move(call), key});
  // After 0xffffffff the counter wraps to 0 and starts again at the bottom of its range.
  if (next_gtk_id_ == 0) next_gtk_id_ = 0x80000000u;
}

void LiveNotifications::on_gtk_remove(const std::string& app_id, const std::string& id) {
  const std::string key = pair_key(app_id, id);
  // Entries from the server have an empty gtk_key and never match, since a built key holds at
  // least the NUL.
  std::erase_if(live_, [&key](const Live& live) { return live.gtk_key == key; });
}

void LiveNotifications::on_closed(std::uint32_t id) {
  std::erase_if(live_, [id](const Live& live) { return live.id == id; });
}

std::vector<std::optional<SourceNotification>> LiveNotifications::list() const {
  std::vector<std::optional<SourceNotification>> out;
  out.reserve(live_.size());
  for (const auto& live : live_)
    out.emplace_back(
        SourceNotification{live.id, {live.call.summary, live.call.body}, live.call.app});
  return out;
}

}  // namespace pelko::notifications
