#pragma once
// The skeleton of every background service that waits on events of its own
// (key presses, a sound server's reports, messages from the bus) instead of
// polling: a small class run on a thread its owner stops and joins.
//
//   class HotkeyListener {
//    public:
//     void baseline();  // optional: takes what it needs before the first wait
//     void step();      // waits for the next events, or for wake(), and handles them
//     void wake();      // any thread: a step that waits, or the next one, returns soon
//   };
//
//   ServiceThread listener = start_event_service(std::make_unique<HotkeyListener>(app));
//
// The thread body is only: baseline(); loop { step(); }, until the owner
// stops it; asking for the stop calls wake(), so a wait in progress ends. A
// baseline() that answers false ends the service at once. Unit tests call
// the steps themselves, as with core/periodic_service.hpp, whose other rules
// (thread, stack, panics, where the steps run) hold here too.
#include <memory>
#include <stop_token>

#include "core/periodic_service.hpp"
#include "core/thread.hpp"

namespace pelko {

template <class S>
concept EventService = requires(S& service) {
  service.step();
  service.wake();
};

// The thread body, on the calling thread.
template <EventService S>
void run_event_service(S& service, std::stop_token stop) {
  if (!detail::run_baseline(service)) return;
  std::stop_callback wake_on_stop(stop, [&service] { service.wake(); });
  while (!stop.stop_requested())
    service.step();
}

// Starts the service on its own thread; the answer owns it.
template <EventService S>
[[nodiscard]] ServiceThread start_event_service(std::unique_ptr<S> service) {
  return ServiceThread([service = std::shared_ptr<S>(std::move(service))](std::stop_token stop) {
    run_event_service(*service, std::move(stop));
  });
}

}  // namespace pelko
