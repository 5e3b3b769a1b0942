// Reading the text the page's shim posts for a call, sender first.
#include "framework/ipc_message.hpp"

#include "core/json_reader.hpp"

namespace pelko::framework {

// The pointer leads into body, so it is good only while the message lives; take_ipc_call moves out
// just the arguments and leaves it valid.
const std::string* IpcMessage::token() const {
  auto found = body.find("t");
  if (found == body.end() || !found->is_string()) return nullptr;
  return found->get_ptr<const std::string*>();
}

Expected<IpcMessage> parse_ipc_message(std::string_view text) {
  auto parsed = parse_json_checked(text);
  // A duplicate key does not fail here: it is kept for take_ipc_call, so the token can be checked
  // first.
  if (!parsed || !parsed->value.is_object()) return fail(kMalformedIpcMessage);
  return IpcMessage{std::move(parsed->value), std::move(parsed->duplicate)};
}

Expected<IpcCall> take_ipc_call(IpcMessage& message) {
  auto command = message.body.find("cmd");
  if (command == message.body.end() || !command->is_string()) return fail(kMalformedIpcMessage);
  IpcCall call{command->get<std::string>(), Json::object()};
  const auto invalid_args = [&](std::string_view key, const std::string& why) {
    return "invalid args `" + std::string(key) + "` for command `" + call.command + "`: " + why;
  };
  if (const auto& duplicate = message.duplicate) {
    // A key given twice in the envelope leaves the call itself in doubt.
    if (duplicate->path.empty() || duplicate->path.front() != "args") {
      return fail(kMalformedIpcMessage);
    }
    // Names the top-level argument, however deep the repeat lies: path args, p with key x blames
    // `p`, while path args alone with key x blames `x` itself.
    const std::string& argument = duplicate->path.size() > 1 ? duplicate->path[1] : duplicate->key;
    return fail(invalid_args(argument, duplicate_field_text(duplicate->key)));
  }
  // Missing or null args leave the empty object set above, so a command without arguments needs
  // none sent.
  if (auto args = message.body.find("args"); args != message.body.end() && !args->is_null()) {
    if (!args->is_object()) {
      return fail("invalid args for command `" + call.command + "`: expected an object");
    }
    call.args = std::move(*args);
  }
  return call;
}

}  // namespace pelko::framework
