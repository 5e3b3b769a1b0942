#pragma once
// The handle every part of the program holds to talk to the application:
// emit events to the page, reach windows, run tasks, exit. Copies are cheap
// and may be used from any thread.
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "core/expected.hpp"
#include "core/json.hpp"
#include "framework/runtime.hpp"
#include "framework/tray.hpp"
#include "framework/window.hpp"

namespace pelko::framework {

// What an application provides; the GTK application implements it, and tests
// use small fakes.
class AppHost {
 public:
  virtual ~AppHost() = default;

  virtual std::shared_ptr<Window> get_window(std::string_view label) = 0;
  // Delivers an event to every page; name and payload are already checked and
  // serialised. May be called from any thread.
  virtual Expected<void> emit_serialized(std::string_view name, std::string payload_json) = 0;
  // Ends the process with code; callable from any thread. The exit is queued
  // on the main loop, so the caller (an event handler, say) finishes first.
  virtual void exit(int code) = 0;
  virtual Runtime& runtime() = 0;
  virtual std::optional<std::filesystem::path> app_local_data_dir() = 0;
  virtual std::optional<std::filesystem::path> app_data_dir() = 0;
  // Builds the tray icon with its menu; main thread only.
  virtual Expected<void> create_tray(TrayMenu menu) = 0;
};

// Event names may hold only ASCII letters, digits, '-', '/', ':' and '_'.
bool is_valid_event_name(std::string_view name);

class AppHandle {
 public:
  explicit AppHandle(std::shared_ptr<AppHost> host) : host_(std::move(host)) {}

  // Sends an event to every page. Fails for an invalid name or when the page
  // cannot be reached; most emitters ignore the result.
  Expected<void> emit(std::string_view name, const Json& payload) const;

  std::shared_ptr<Window> get_window(std::string_view label) const {
    return host_->get_window(label);
  }
  void exit(int code) const { host_->exit(code); }
  Runtime& runtime() const { return host_->runtime(); }
  AppHost& host() const { return *host_; }

 private:
  std::shared_ptr<AppHost> host_;
};

}  // namespace pelko::framework
