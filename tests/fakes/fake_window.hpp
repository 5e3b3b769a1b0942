/*
 * Answers the window interface from public fields that a test sets. Each request to change the
 * window is appended as text to a call list, so a test can check both what was asked and in which
 * order; queries leave no entry there. Only the call list is locked, so the fields must not be set
 * while another thread uses the window.
 */
#pragma once
// A window whose answers a test sets and whose changes it records.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "framework/window.hpp"

namespace pelko::testing {

class FakeWindow : public framework::Window {
 public:
  explicit FakeWindow(std::string label = "main") : label_(std::move(label)) {}

  const std::string& label() const override { return label_; }

  // The comma expression records the call, updates the field and then yields success, so changes
  // to the window cannot fail here.
  Expected<void> show() override { return record("show"), visible = true, Expected<void>{}; }
  Expected<void> hide() override { return record("hide"), visible = false, Expected<void>{}; }
  Expected<bool> is_visible() override {
    if (fail_queries) return fail("query failed");
    return visible;
  }
  // Any end other than Release is recorded as "focus until escape".
  Expected<void> set_focus(framework::FocusEnd end) override {
    return record(end == framework::FocusEnd::Release ? "focus" : "focus until escape"),
           Expected<void>{};
  }
  Expected<void> release_focus() override { return record("release focus"), Expected<void>{}; }
  Expected<framework::PhysicalPosition> outer_position() override {
    if (fail_queries) return fail("query failed");
    return position;
  }
  Expected<framework::PhysicalSize> outer_size() override {
    // fail_size fails this query alone, for code that gets the position but then no size.
    if (fail_queries || fail_size) return fail("query failed");
    return size;
  }
  Expected<double> scale_factor() override {
    if (fail_queries) return fail("query failed");
    return scale;
  }
  // Holds one listener, and a later registration replaces it. Nothing in this class calls it, not
  // even set_position or set_size: the test calls geometry_listener itself, after checking that
  // one was registered.
  void on_geometry_change(std::function<void()> listener) override {
    geometry_listener = std::move(listener);
  }
  Expected<void> set_position(framework::PhysicalPosition p) override {
    position = p;
    return record("position " + std::to_string(p.x) + "," + std::to_string(p.y)), Expected<void>{};
  }
  Expected<void> set_size(framework::PhysicalSize s) override {
    size = s;
    return record("size " + std::to_string(s.width) + "x" + std::to_string(s.height)),
           Expected<void>{};
  }
  Expected<void> set_always_on_top(bool on_top) override {
    return record(on_top ? "on top" : "not on top"), Expected<void>{};
  }
  Expected<void> set_ignore_cursor_events(bool ignore) override {
    ignoring = ignore;
    return record(ignore ? "ignore mouse" : "catch mouse"), Expected<void>{};
  }
  // Recorded as "region" and each rectangle as " x,y WxH".
  Expected<void> set_input_region(std::vector<framework::PhysicalRect> region) override {
    // A 10x20 rectangle at 0,0 and a 5x5 one at 30,0 give "region 0,0 10x20 30,0 5x5"; an empty
    // list gives just "region".
    std::string call = "region";
    for (const auto& rect : region) {
      call += " " + std::to_string(rect.x) + "," + std::to_string(rect.y) + " " +
              std::to_string(rect.width) + "x" + std::to_string(rect.height);
    }
    return record(std::move(call)), Expected<void>{};
  }
  // An error text means the query failed, while an empty current means it worked and found no
  // monitor. fail_queries has no effect on the three monitor queries.
  Expected<std::optional<framework::Monitor>> current_monitor() override {
    if (current_monitor_error) return fail(*current_monitor_error);
    return current;
  }
  Expected<std::optional<framework::Monitor>> primary_monitor() override {
    if (primary_monitor_error) return fail(*primary_monitor_error);
    return primary;
  }
  Expected<std::vector<framework::Monitor>> available_monitors() override {
    if (monitors_error) return fail(*monitors_error);
    return monitors;
  }

  std::vector<std::string> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  void clear_calls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
  }

  bool visible = true;
  bool ignoring = false;
  bool fail_queries = false;
  bool fail_size = false;
  framework::PhysicalPosition position;
  framework::PhysicalSize size{1920, 1080};
  double scale = 1.0;
  // These start empty, so a test of placement has to supply its monitors.
  std::optional<framework::Monitor> current;
  std::optional<framework::Monitor> primary;
  std::vector<framework::Monitor> monitors;
  std::optional<std::string> current_monitor_error;
  std::optional<std::string> primary_monitor_error;
  std::optional<std::string> monitors_error;
  std::function<void()> geometry_listener;

 private:
  // Locked so that a test can read calls() while another thread is still using the window.
  void record(std::string call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
  }

  std::string label_;
  mutable std::mutex mutex_;
  std::vector<std::string> calls_;
};

}  // namespace pelko::testing
