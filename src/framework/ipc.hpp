#pragma once
// One call of the page: a command name, its JSON argument object and the
// channel through which it is answered exactly once.
#include <functional>
#include <memory>
#include <string>

#include "core/json.hpp"

namespace pelko::framework {

// Answers a call. Copies share one channel; the first answer wins and later
// ones are dropped. May be answered from any thread.
class Responder {
 public:
  using Sink = std::function<void(bool ok, std::string body)>;

  explicit Responder(Sink sink);

  void resolve(const Json& value) const;
  void reject(const std::string& text) const;
  // Whether the call has had its answer (from any copy).
  bool answered() const;

 private:
  struct Channel;
  std::shared_ptr<Channel> channel_;
};

struct Invocation {
  std::string command;
  Json args;  // always an object
  Responder responder;
};

}  // namespace pelko::framework
