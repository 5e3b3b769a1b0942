#pragma once
// One call being served: reads the arguments in order with the framework's
// rejection texts and answers.
#include <string>
#include <string_view>
#include <type_traits>

#include "core/json_reader.hpp"
#include "framework/app_handle.hpp"
#include "framework/ipc.hpp"

namespace pelko::commands {

template <class T>
inline constexpr bool is_optional_arg = false;
template <class T>
inline constexpr bool is_optional_arg<std::optional<T>> = true;

class CommandCall {
 public:
  CommandCall(const framework::AppHandle& app, framework::Invocation& invocation)
      : app_(app), invocation_(invocation) {}

  const framework::AppHandle& app() const { return app_; }

  // Reads one argument; on failure the call is rejected and false answered.
  // A missing or null optional argument reads as none.
  template <class T>
  bool arg(std::string_view key, T& out) {
    auto found = invocation_.args.find(key);
    if (found == invocation_.args.end()) {
      if constexpr (is_optional_arg<T>) {
        out = T{};
        return true;
      } else {
        reject("command `" + invocation_.command + "` missing required key `" + std::string(key) +
               "`");
        return false;
      }
    }
    auto value = decode_json<T>(*found);
    if (!value) {
      reject("invalid args `" + std::string(key) + "` for command `" + invocation_.command +
             "`: " + value.error());
      return false;
    }
    out = std::move(*value);
    return true;
  }

  // The answer channel, for a command that answers later from the main loop
  // (a reply from another program); the call object itself ends with serve.
  framework::Responder responder() const { return invocation_.responder; }

  void resolve(const Json& value) { invocation_.responder.resolve(value); }
  void reject(const std::string& text) { invocation_.responder.reject(text); }

  template <class T>
  void answer(const Expected<T>& result) {
    if (!result) return reject(result.error());
    if constexpr (std::is_void_v<T>) {
      resolve(nullptr);
    } else {
      resolve(Json(*result));
    }
  }

 private:
  const framework::AppHandle& app_;
  framework::Invocation& invocation_;
};

}  // namespace pelko::commands
