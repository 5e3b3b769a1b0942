#pragma once
// The text the page's shim posts for one call: {"t": token, "cmd": name,
// "args": {...}}. Read in two steps so the sender is checked before anything
// about the call itself is answered.
#include <optional>
#include <string>
#include <string_view>

#include "core/expected.hpp"
#include "core/json.hpp"
#include "core/json_parse.hpp"

namespace pelko::framework {

inline constexpr const char* kMalformedIpcMessage = "malformed IPC message";

struct IpcMessage {
  Json body;  // always an object
  std::optional<DuplicateKey> duplicate;

  // The sender's token; none when it is missing or not a string.
  const std::string* token() const;
};

struct IpcCall {
  std::string command;
  Json args;  // always an object
};

// Fails with "malformed IPC message" for text that is not one JSON object
// of bounded depth.
Expected<IpcMessage> parse_ipc_message(std::string_view text);

// Moves the call out of the message (the argument tree is never copied).
// Fails with the text the page gets: "malformed IPC message" without a
// command name, else a text naming the command and the argument.
Expected<IpcCall> take_ipc_call(IpcMessage& message);

}  // namespace pelko::framework
