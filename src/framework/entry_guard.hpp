#pragma once
// Where C calls into our code (GLib and GTK signal handlers, posted main-loop
// work, the page's calls, tray and drag callbacks), nothing may escape: an
// exception unwinding through C frames ends the program. These wrappers
// report what escaped (like a panic of that callback) and drop the event.
#include <exception>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "core/panic.hpp"

namespace pelko::framework {

// The text of an escaped exception, or "unknown error".
std::string escaped_error_text(const std::exception_ptr& error);

// Runs body; an exception that escapes is reported and answered by dropped.
template <class R, class F>
R guard_entry(R dropped, F&& body) noexcept {
  try {
    return std::forward<F>(body)();
  } catch (...) {
    report_escaped_exception(std::current_exception());
    return dropped;
  }
}

template <class F>
void guard_entry(F&& body) noexcept {
  try {
    std::forward<F>(body)();
  } catch (...) {
    report_escaped_exception(std::current_exception());
  }
}

// A signal or source callback whose body may throw, made safe to hand to C:
// G_CALLBACK(&guarded<&Class::on_signal>). What escapes is dropped; a handler
// with a result answers the result's zero (FALSE: not handled, the default
// handling goes on).
template <auto Callback>
struct Guarded;

template <class R, class... Args, R (*Callback)(Args...)>
struct Guarded<Callback> {
  static R call(Args... args) noexcept {
    if constexpr (std::is_void_v<R>) {
      guard_entry([&] { Callback(args...); });
    } else {
      return guard_entry(R{}, [&] { return Callback(args...); });
    }
  }
};

template <auto Callback>
inline constexpr auto guarded = &Guarded<Callback>::call;

}  // namespace pelko::framework
