/*
 * Runs one command through the dispatcher and blocks until the responder has been called or ten
 * seconds have passed, then returns a copy of the outcome. The result, the mutex and the condition
 * variable are held by shared pointers that the responder copies, so an answer that comes after
 * the wait gave up still writes to live memory.
 */
#pragma once
// Calls the dispatcher the way the framework does and collects the answer.
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

#include "commands/ipc_dispatcher.hpp"

namespace pelko::testing {

struct CallResult {
  bool handled = false;
  bool answered = false;
  bool ok = false;
  std::string body;  // the JSON answer or the rejection text

  Json json() const { return Json::parse(body); }
};

inline CallResult dispatch(commands::IpcDispatcher& dispatcher, const framework::AppHandle& app,
                           const std::string& command, const std::string& args_json = "{}") {
  auto result = std::make_shared<CallResult>();
  auto mutex = std::make_shared<std::mutex>();
  auto done = std::make_shared<std::condition_variable>();
  framework::Invocation invocation{command, Json::parse(args_json),
                                   framework::Responder([=](bool ok, std::string body) {
                                     std::lock_guard lock(*mutex);
                                     result->answered = true;
                                     result->ok = ok;
                                     result->body = std::move(body);
                                     done->notify_all();
                                   })};
  const bool handled = dispatcher(app, invocation);
  // Lets go of this function's own responder before the wait, and before taking the mutex that the
  // responder's callback locks.
  invocation =
      framework::Invocation{"", Json::object(), framework::Responder([](bool, std::string) {})};
  std::unique_lock lock(*mutex);
  // After a timeout answered stays false while handled is true.
  if (handled) done->wait_for(lock, std::chrono::seconds(10), [&] { return result->answered; });
  CallResult out = *result;
  out.handled = handled;
  return out;
}

}  // namespace pelko::testing
