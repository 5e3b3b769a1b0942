/*
 * Keeps what the program does to its host, so that a test can read it back: emitted events, the
 * exit code and the tray menu go into members under one mutex, and the readers return copies.
 * Events and exits also signal a condition variable, which lets a test wait for work done on the
 * runtime's threads. The two data directories are plain public fields outside the mutex, so set
 * them before other threads use the host.
 */
#pragma once
// A small in-memory application host for unit tests: records emitted events,
// runs tasks on a real runtime, hands out fake windows.
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "framework/app_handle.hpp"

namespace pelko::testing {

struct EmittedEvent {
  std::string name;
  Json payload;
};

class FakeHost : public framework::AppHost {
 public:
  FakeHost() : runtime_(2) {}

  std::shared_ptr<framework::Window> get_window(std::string_view label) override {
    std::lock_guard lock(mutex_);
    auto found = windows_.find(std::string(label));
    return found == windows_.end() ? nullptr : found->second;
  }

  Expected<void> emit_serialized(std::string_view name, std::string payload_json) override {
    std::lock_guard lock(mutex_);
    // A scripted failure returns before anything is stored, so a failed emission leaves no event
    // and wakes no waiter.
    if (emit_failure_) return fail(*emit_failure_);
    events_.push_back({std::string(name), Json::parse(payload_json)});
    changed_.notify_all();
    return {};
  }

  // Only records the code, and the test process goes on; a later exit overwrites an earlier one.
  void exit(int code) override {
    std::lock_guard lock(mutex_);
    exit_code_ = code;
    changed_.notify_all();
  }

  framework::Runtime& runtime() override { return runtime_; }
  std::optional<std::filesystem::path> app_local_data_dir() override { return local_data_dir_; }
  std::optional<std::filesystem::path> app_data_dir() override { return data_dir_; }
  Expected<void> create_tray(framework::TrayMenu menu) override {
    std::lock_guard lock(mutex_);
    // On a scripted failure a menu stored earlier stays in place.
    if (tray_failure_) return fail(*tray_failure_);
    tray_ = std::move(menu);
    return {};
  }

  // Test controls.
  void add_window(std::shared_ptr<framework::Window> window) {
    std::lock_guard lock(mutex_);
    // The pointer is emptied by the assignment itself, after label() has been read through it. A
    // window with the same label is replaced.
    windows_[window->label()] = std::move(window);
  }
  // The text fails each later emission until this is called again with nullopt.
  void fail_emission(std::optional<std::string> text) {
    std::lock_guard lock(mutex_);
    emit_failure_ = std::move(text);
  }
  void fail_tray(std::optional<std::string> text) {
    std::lock_guard lock(mutex_);
    tray_failure_ = std::move(text);
  }
  std::vector<EmittedEvent> events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  std::vector<EmittedEvent> events_named(std::string_view name) const {
    std::lock_guard lock(mutex_);
    std::vector<EmittedEvent> out;
    for (const auto& event : events_) {
      if (event.name == name) out.push_back(event);
    }
    return out;
  }
  // Waits until at least count events carry the name; answers what arrived.
  std::vector<EmittedEvent> wait_for(std::string_view name, std::size_t count,
                                     std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    std::unique_lock lock(mutex_);
    // The count is taken under the lock before the first sleep too, so events that came earlier
    // count: with a, b, a stored, waiting for two of a returns at once. After a timeout the code
    // below still runs, and the caller may get fewer than count.
    changed_.wait_for(lock, timeout, [&] {
      std::size_t seen = 0;
      for (const auto& event : events_)
        seen += event.name == name;
      return seen >= count;
    });
    std::vector<EmittedEvent> out;
    for (const auto& event : events_) {
      if (event.name == name) out.push_back(event);
    }
    return out;
  }
  std::optional<int> exit_code() const {
    std::lock_guard lock(mutex_);
    return exit_code_;
  }
  std::optional<framework::TrayMenu> tray() const {
    std::lock_guard lock(mutex_);
    return tray_;
  }

  std::optional<std::filesystem::path> local_data_dir_;
  std::optional<std::filesystem::path> data_dir_;

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  framework::Runtime runtime_;
  std::map<std::string, std::shared_ptr<framework::Window>> windows_;
  std::vector<EmittedEvent> events_;
  std::optional<std::string> emit_failure_;
  std::optional<std::string> tray_failure_;
  std::optional<framework::TrayMenu> tray_;
  std::optional<int> exit_code_;
};

// A handle over a fresh fake host; keep the host pointer to inspect it.
inline std::pair<framework::AppHandle, std::shared_ptr<FakeHost>> make_fake_app() {
  auto host = std::make_shared<FakeHost>();
  return {framework::AppHandle(host), host};
}

}  // namespace pelko::testing
