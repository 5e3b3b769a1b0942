#pragma once
// Unrecoverable errors. pelko::panic() runs the process-wide panic hook, then
// ends the process with exit code 101 on the main thread, or unwinds the
// current thread with PanicUnwind, which only the thread and task wrappers
// (core/thread.hpp) catch.
#include <functional>
#include <optional>
#include <source_location>
#include <string>

namespace pelko {

struct PanicInfo {
  std::optional<std::string> message;  // absent when the payload is not text
  std::source_location location;
  bool has_location = true;
};

// Thrown by panic() off the main thread; carries no data on purpose: the hook
// has already reported everything.
struct PanicUnwind {};

using PanicHook = std::function<void(const PanicInfo&)>;

// Replaces the hook (the default hook does nothing). Installed once, before
// any other thread exists.
void set_panic_hook(PanicHook hook);

// Records the calling thread as the main thread: a panic there ends the process.
void mark_main_thread();
bool on_main_thread();

[[noreturn]] void panic(std::string message,
                        std::source_location location = std::source_location::current());

// Reports an exception that escaped a thread or task body as a panic of that
// thread; answers normally so the wrapper can let the thread end.
void report_escaped_exception(std::exception_ptr error) noexcept;

// The description line of a report: "panicked at file:line:column" and, for a
// text payload, ":\n" and the message.
std::string panic_description(const PanicInfo& info);

// The whole report: "PANIC: <quoted description>\nLocation: ...\nBacktrace: ...".
std::string format_panic_report(const PanicInfo& info, const std::string& backtrace);

// Escapes text as a double-quoted string literal (quotes, backslashes and
// control characters escaped).
std::string quote_text(const std::string& text);

std::string capture_backtrace();

// Makes std::terminate report through the hook like a panic, then exit 101.
void install_terminate_handler();

}  // namespace pelko
