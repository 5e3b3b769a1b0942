#pragma once
// The base of every background service that polls the desktop: a small class
// with two steps, run on its own detached thread for the life of the process.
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
//   start_periodic_service(DeviceMonitor(std::move(app), system_device_sources()), 1200ms);
//
// The thread body is only: baseline(); loop { sleep; tick(); }. It sleeps
// before every check, so the first tick comes one interval after the start.
// Unit tests build the class over fakes and call baseline() and tick()
// themselves: they never sleep and never start a thread.
//
// - baseline() is optional; a service without one starts straight with the
//   first sleep.
// - A service whose pause depends on what it last saw (a playing player is
//   polled faster) defines `std::chrono::milliseconds next_interval()`, asked
//   before each sleep, and is started without an interval.
// - The constructor runs on the caller's thread; baseline() and tick() run on
//   the service's own thread, so per-thread resources (an X connection) are
//   opened there, on first use.
// - A service that waits inside a step (a refresh 150 ms after a command)
//   takes a Sleeper too, so its tests do not wait either.
// - A service that is not a poll (it blocks on its own events) runs its loop
//   through spawn_service_thread (core/thread.hpp): the same kind of thread.
// - The thread has a 2 MiB stack and is detached; nothing stops or joins it.
//   A thread that cannot be created ends start-up with a panic whose message
//   begins "failed to spawn thread". A tick that panics or throws ends that
//   service only, reported through the panic hook.
#include <chrono>
#include <concepts>
#include <functional>
#include <memory>

#include "core/thread.hpp"

namespace pelko {

// Waits between ticks; the loop's seam, so a test can run it without waiting.
using Sleeper = std::function<void(std::chrono::milliseconds)>;

// The real sleeper.
void sleep_this_thread(std::chrono::milliseconds pause);

template <class S>
concept PeriodicService = requires(S& service) {
  service.tick();
};

template <class S>
concept PacedService = PeriodicService<S> && requires(S& service) {
  { service.next_interval() } -> std::convertible_to<std::chrono::milliseconds>;
};

namespace detail {

template <class S, class Pause>
[[noreturn]] void periodic_loop(S& service, const Pause& pause, const Sleeper& sleep) {
  if constexpr (requires { service.baseline(); }) service.baseline();
  for (;;) {
    sleep(pause());
    service.tick();
  }
}

}  // namespace detail

// The thread body, on the calling thread: the same pause before every tick.
template <PeriodicService S>
[[noreturn]] void run_periodic(S& service, std::chrono::milliseconds interval,
                               const Sleeper& sleep = sleep_this_thread) {
  detail::periodic_loop(
      service, [interval] { return interval; }, sleep);
}

// The thread body for a service that chooses each pause itself.
template <PacedService S>
[[noreturn]] void run_periodic(S& service, const Sleeper& sleep = sleep_this_thread) {
  detail::periodic_loop(
      service, [&service] { return service.next_interval(); }, sleep);
}

// Starts the service on its own thread (see above).
template <PeriodicService S>
void start_periodic_service(S service, std::chrono::milliseconds interval) {
  spawn_service_thread([service = std::make_shared<S>(std::move(service)), interval] {
    run_periodic(*service, interval);
  });
}

template <PacedService S>
void start_periodic_service(S service) {
  spawn_service_thread(
      [service = std::make_shared<S>(std::move(service))] { run_periodic(*service); });
}

}  // namespace pelko
