// The panic hook, the main thread's mark and how a panic ends a thread or the
// process.
#include "core/panic.hpp"

#include <cxxabi.h>
#include <execinfo.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <sstream>
#include <thread>

namespace pelko {
namespace {

// The hook is written once at start, before other threads exist, and only
// read afterwards; the mutex keeps a late replacement in tests safe.
std::mutex& hook_mutex() {
  static std::mutex mutex;
  return mutex;
}
PanicHook& hook_slot() {
  static PanicHook hook;
  return hook;
}
// Until mark_main_thread() runs, this holds the default id, which equals no running thread, so
// panic() throws on every thread instead of ending the process.
std::thread::id& main_thread_slot() {
  static std::thread::id id;
  return id;
}

void run_hook(const PanicInfo& info) noexcept {
  // The hook is copied under the lock and called after its release. The mutex is not recursive, so
  // a hook that called set_panic_hook() while it was held would deadlock.
  PanicHook hook;
  {
    std::lock_guard lock(hook_mutex());
    hook = hook_slot();
  }
  if (!hook) return;
  try {
    hook(info);
  } catch (...) {
    // A failing hook must not turn one panic into two.
  }
}

// Rethrowing is how the type behind an exception_ptr is found, so error must not be null. Anything
// but a std::exception, a std::string or a C string gives no message.
std::optional<std::string> exception_message(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return std::string(e.what());
  } catch (const std::string& text) {
    return text;
  } catch (const char* text) {
    return std::string(text);
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace

void set_panic_hook(PanicHook hook) {
  std::lock_guard lock(hook_mutex());
  hook_slot() = std::move(hook);
}

void mark_main_thread() {
  main_thread_slot() = std::this_thread::get_id();
}

bool on_main_thread() {
  return main_thread_slot() == std::this_thread::get_id();
}

void panic(std::string message, std::source_location location) {
  run_hook(PanicInfo{std::move(message), location});
  // The hook has to run first, because _exit() ends the process without destructors, atexit
  // handlers or flushing of stdio buffers. Other threads unwind instead, so their locals are
  // destroyed on the way.
  if (on_main_thread()) _exit(101);
  throw PanicUnwind{};
}

void report_escaped_exception(std::exception_ptr error) noexcept {
  try {
    std::rethrow_exception(error);
  } catch (const PanicUnwind&) {
    return;  // already reported by panic()
  } catch (...) {
  }
  // The place of the throw is not known here. The location only fills the field, and has_location
  // = false makes the reports print the unknown form.
  PanicInfo info{exception_message(error), std::source_location::current(), false};
  run_hook(info);
}

std::string quote_text(const std::string& text) {
  std::string out = "\"";
  // Read as unsigned char so that bytes from 0x80 up, as in UTF-8 text, pass through unchanged. As
  // negative chars they would count as below 0x20 and be escaped.
  for (unsigned char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char buffer[12];
          std::snprintf(buffer, sizeof buffer, "\\u{%x}", c);
          out += buffer;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

std::string panic_description(const PanicInfo& info) {
  std::ostringstream out;
  if (info.has_location) {
    out << "panicked at " << info.location.file_name() << ':' << info.location.line() << ':'
        << info.location.column();
  } else {
    out << "panicked at <unknown>";
  }
  if (info.message) out << ":\n" << *info.message;
  return out.str();
}

std::string format_panic_report(const PanicInfo& info, const std::string& backtrace) {
  std::ostringstream out;
  // Quoting turns the line break between place and message into \n, so the PANIC entry stays on
  // one line even for a message of several lines.
  out << "PANIC: " << quote_text(panic_description(info)) << '\n';
  if (info.has_location) {
    out << "Location: Location { file: " << quote_text(info.location.file_name())
        << ", line: " << info.location.line() << ", column: " << info.location.column() << " }";
  } else {
    out << "Location: None";
  }
  out << "\nBacktrace: " << backtrace;
  return out.str();
}

std::string capture_backtrace() {
  void* frames[64];
  // Deeper stacks are cut to 64 entries, the innermost calls being kept.
  int count = ::backtrace(frames, 64);
  char** symbols = ::backtrace_symbols(frames, count);
  if (symbols == nullptr) return "<unavailable>";
  std::ostringstream out;
  for (int i = 0; i < count; ++i)
    out << "\n  " << i << ": " << symbols[i];
  // backtrace_symbols() allocates the array and its strings as one block, so a single free
  // releases them all, after the loop has copied the text.
  std::free(symbols);
  return out.str();
}

void install_terminate_handler() {
  std::set_terminate([] {
    PanicInfo info{std::nullopt, std::source_location::current(), false};
    // No current exception means std::terminate was reached without a throw being handled, for
    // instance by destroying a joinable std::thread.
    if (auto error = std::current_exception()) {
      info.message = exception_message(error);
    } else {
      info.message = "terminate called without an active exception";
    }
    run_hook(info);
    // A terminate handler must not return, so the process ends here whichever thread failed,
    // unlike panic(), which ends it only on the main thread.
    _exit(101);
  });
}

}  // namespace pelko
