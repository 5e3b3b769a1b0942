#pragma once
// The skeleton of every background service that polls the desktop: a small
// class with two steps, run on a thread its owner stops and joins.
//
//   class DeviceMonitor {
//    public:
//     // Seams in: the app handle is the event sink (tests use a fake host),
//     // readers of the desktop and, where "now" matters, a clock.
//     DeviceMonitor(framework::AppHandle app, DeviceSources sources);
//     void baseline();  // silent: takes the starting state, emits nothing
//     void tick();      // one check: read, compare with the last, emit a change
//   };
//
//   ServiceThread monitor =
//       start_periodic_service(DeviceMonitor(std::move(app), system_device_sources()), 1200ms);
//
// The thread body is only: baseline(); loop { sleep; tick(); }, until the
// owner stops it. It sleeps before every check, so the first tick comes one
// interval after the start; a stop asked for during a sleep ends it at once,
// one asked for during a tick after that tick. Unit tests build the class
// over fakes and call baseline() and tick() themselves: they never sleep and
// never start a thread.
//
// - baseline() is optional; a service without one starts straight with the
//   first sleep. A baseline() that answers bool ends the service when it
//   answers false (access refused, say).
// - A service whose pause depends on what it last saw (a playing player is
//   polled faster) defines `std::chrono::milliseconds next_interval()`, asked
//   before each sleep, and is started without an interval.
// - The constructor runs on the caller's thread; baseline(), tick() and the
//   destructor run on the service's own thread, so per-thread resources (an
//   X connection) are opened there, on first use.
// - A service that waits on events of its own instead of polling runs on the
//   other skeleton, core/event_service.hpp.
// - The thread has a 2 MiB stack. A thread that cannot be created ends
//   start-up with a panic whose message begins "failed to spawn thread". A
//   tick that panics or throws ends that service only, reported through the
//   panic hook.
#include <chrono>
#include <concepts>
#include <functional>
#include <memory>
#include <stop_token>

#include "core/thread.hpp"

namespace pelko {

// Waits between ticks and answers false once the stop is asked for; the
// loop's seam, so a test can run it without waiting.
using Sleeper = std::function<bool(std::chrono::milliseconds pause, std::stop_token stop)>;

template <class S>
concept PeriodicService = requires(S& service) {
  service.tick();
};

template <class S>
concept PacedService = PeriodicService<S> && requires(S& service) {
  { service.next_interval() } -> std::convertible_to<std::chrono::milliseconds>;
};

namespace detail {

// Answers false when the service refused to start.
template <class S>
bool run_baseline(S& service) {
  if constexpr (requires {
                  { service.baseline() } -> std::same_as<bool>;
                }) {
    return service.baseline();
  } else if constexpr (requires { service.baseline(); }) {
    service.baseline();
  }
  return true;
}

template <class S, class Pause>
void periodic_loop(S& service, const Pause& pause, std::stop_token stop, const Sleeper& sleep) {
  if (!run_baseline(service)) return;
  while (sleep(pause(), stop))
    service.tick();
}

}  // namespace detail

// The thread body, on the calling thread: the same pause before every tick.
template <PeriodicService S>
void run_periodic(S& service, std::chrono::milliseconds interval, std::stop_token stop = {},
                  const Sleeper& sleep = sleep_unless_stopped) {
  detail::periodic_loop(
      service, [interval] { return interval; }, std::move(stop), sleep);
}

// The thread body for a service that chooses each pause itself.
template <PacedService S>
void run_periodic(S& service, std::stop_token stop = {},
                  const Sleeper& sleep = sleep_unless_stopped) {
  detail::periodic_loop(
      service, [&service] { return service.next_interval(); }, std::move(stop), sleep);
}

// Starts the service on its own thread (see above); the answer owns it.
template <PeriodicService S>
[[nodiscard]] ServiceThread start_periodic_service(S service, std::chrono::milliseconds interval) {
  return ServiceThread(
      [service = std::make_shared<S>(std::move(service)), interval](std::stop_token stop) {
        run_periodic(*service, interval, std::move(stop));
      });
}

template <PacedService S>
[[nodiscard]] ServiceThread start_periodic_service(S service) {
  return ServiceThread([service = std::make_shared<S>(std::move(service))](std::stop_token stop) {
    run_periodic(*service, std::move(stop));
  });
}

}  // namespace pelko
