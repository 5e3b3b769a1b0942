// Counting the sound server's playback devices over a short-lived connection.
#include <pulse/introspect.h>

#include "system_events/system_monitors.hpp"
#include "volume/pulse_connection.hpp"

namespace pelko::system_events {
namespace {

struct SinkCount {
  std::uint32_t count = 0;
  bool failed = false;
};

void count_sink(pa_context*, const pa_sink_info* sink, int end, void* data) {
  auto& sinks = *static_cast<SinkCount*>(data);
  if (end < 0) sinks.failed = true;
  if (end != 0 || sink == nullptr) return;
  // A sink without ports (a virtual one) is always there.
  if (sink->active_port == nullptr || sink->active_port->available != PA_PORT_AVAILABLE_NO)
    ++sinks.count;
}

}  // namespace

std::optional<std::uint32_t> query_audio_endpoint_count() {
  auto connection = volume::PulseConnection::connect();
  if (!connection) return std::nullopt;
  SinkCount sinks;
  auto* list = pa_context_get_sink_info_list((*connection)->context(), count_sink, &sinks);
  if (!(*connection)->wait(list) || sinks.failed) return std::nullopt;
  return sinks.count;
}

}  // namespace pelko::system_events
