// Counting the sound server's playback devices.
#include <pulse/introspect.h>

#include <memory>

#include "platform/pulse/connection.hpp"
#include "platform/pulse/watch.hpp"
#include "system_events/system_monitors.hpp"

namespace pelko::system_events {
namespace {

using platform::pulse::PulseConnection;
using platform::pulse::PulseWatch;

// Filled in by count_sink through its data pointer while count_sinks waits; failed keeps a broken
// listing apart from a true count of 0.
struct SinkCount {
  std::uint32_t count = 0;
  bool failed = false;
};

// PulseAudio calls this with end 0 for each sink, then once more without a sink: end is positive
// when the list is complete and negative on an error.
void count_sink(pa_context*, const pa_sink_info* sink, int end, void* data) {
  auto& sinks = *static_cast<SinkCount*>(data);
  if (end < 0) sinks.failed = true;
  if (end != 0 || sink == nullptr) return;
  // A sink without ports (a virtual one) is always there.
  if (sink->active_port == nullptr || sink->active_port->available != PA_PORT_AVAILABLE_NO)
    ++sinks.count;
}

std::optional<std::uint32_t> count_sinks(PulseConnection& connection) {
  SinkCount sinks;
  auto* list = pa_context_get_sink_info_list(connection.context(), count_sink, &sinks);
  // A listing that broke off may have counted some sinks already, so it gives none rather than a
  // number that is too low.
  if (!connection.wait(list) || sinks.failed) return std::nullopt;
  return sinks.count;
}

}  // namespace

std::optional<std::uint32_t> query_audio_endpoint_count() {
  auto connection = PulseConnection::connect();
  if (!connection) return std::nullopt;
  return count_sinks(**connection);
}

std::function<std::optional<std::uint32_t>()> watched_audio_endpoint_count() {
  struct Watched {
    // A port's plug state is reported as a change of its card.
    PulseWatch watch{
        static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_CARD)};
    std::optional<std::uint32_t> count;
  };
  // std::function needs a callable that can be copied; through the shared pointer its copies use
  // the same watch and count.
  auto watched = std::make_shared<Watched>();
  return [watched]() -> std::optional<std::uint32_t> {
    auto& [watch, count] = *watched;
    watch.wait(std::chrono::milliseconds::zero());
    if (watch.take_news() != PulseWatch::News::None) count.reset();
    PulseConnection* connection = watch.fresh_connection();
    if (connection == nullptr) {
      // Reports may be missed while there is no connection, so the old count is dropped and the
      // sinks are listed again after reconnecting.
      count.reset();
      return std::nullopt;
    }
    // Sinks are listed only when no count is held. A failed listing leaves count empty, so the
    // next call tries again.
    if (!count) count = count_sinks(*connection);
    return count;
  };
}

}  // namespace pelko::system_events
