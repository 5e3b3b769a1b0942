// Answering one call of the page exactly once.
#include "framework/ipc.hpp"

#include <atomic>

namespace pelko::framework {

struct Responder::Channel {
  Sink sink;
  std::atomic<bool> answered{false};
  // A call must never hang the page: a channel dropped unanswered rejects.
  ~Channel() {
    if (!answered.exchange(true) && sink) sink(false, "the command ended without an answer");
  }
};

Responder::Responder(Sink sink) : channel_(std::make_shared<Channel>()) {
  channel_->sink = std::move(sink);
}

void Responder::resolve(const Json& value) const {
  if (channel_->answered.exchange(true)) return;
  channel_->sink(true, value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

bool Responder::answered() const {
  return channel_->answered.load();
}

void Responder::reject(const std::string& text) const {
  if (channel_->answered.exchange(true)) return;
  channel_->sink(false, text);
}

}  // namespace pelko::framework
