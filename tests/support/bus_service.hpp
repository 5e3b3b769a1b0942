#pragma once
// A small service on the session bus for tests: its own connection, served
// from its own thread, so it answers while the code under test blocks or runs
// the main loop of the test's thread.
#include <gio/gio.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace pelko::testing {

// Answers one method call: the reply (floating references are sunk), or null
// after setting error.
using MethodHandler = std::function<GVariant*(const std::string& sender, const std::string& method,
                                              GVariant* parameters, GError** error)>;
using PropertyHandler = std::function<GVariant*(const std::string& property)>;

class BusService {
 public:
  // Exports the interface described by introspection_xml (one interface) at
  // path and takes the well-known name.
  BusService(std::string name, std::string path, std::string introspection_xml,
             MethodHandler on_method, PropertyHandler on_property = {});
  ~BusService();
  BusService(const BusService&) = delete;
  BusService& operator=(const BusService&) = delete;

  // Waits until the bus has given us the name.
  bool wait_until_owned(std::chrono::milliseconds timeout);
  // When the bus gave us the name; valid once it has.
  std::chrono::steady_clock::time_point owned_at() const { return owned_at_; }
  // Sends a signal of the interface from the service's thread.
  void emit_signal(const std::string& signal, GVariant* parameters);

 private:
  void serve();

  std::string name_;
  std::string path_;
  std::string xml_;
  MethodHandler on_method_;
  PropertyHandler on_property_;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  GDBusConnection* connection_ = nullptr;
  std::string interface_;
  std::chrono::steady_clock::time_point owned_at_;
  std::atomic<bool> owned_{false};
  std::thread thread_;
};

// A private connection to the session bus for a test's own calls.
GDBusConnection* new_session_connection();

// A blocking method call; null (with the error text in error_text) on failure.
GVariant* call_method(GDBusConnection* connection, const std::string& name, const std::string& path,
                      const std::string& interface, const std::string& method, GVariant* parameters,
                      std::string* error_text = nullptr);

// Runs the default main context until done() holds or the timeout passes.
bool run_main_loop_until(const std::function<bool()>& done, std::chrono::milliseconds timeout);

}  // namespace pelko::testing
