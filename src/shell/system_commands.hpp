#pragma once
// Small commands about the program itself: the page's mode, re-broadcasting
// an event for the page, memory, the store identity.
#include <string>

#include "core/expected.hpp"
#include "core/poison_mutex.hpp"
#include "framework/app_handle.hpp"

namespace pelko::shell {

// The page's mode ("island" at start), as the page last set it.
using AppMode = PoisonMutex<std::string>;

// Stores the mode as given (nothing is validated) and emits "mode-changed"
// with it, also when it did not change.
Expected<void> set_app_mode(const framework::AppHandle& app, AppMode& app_mode,
                            const std::string& mode);

// Emits an event for the page; the payload stays a JSON string.
Expected<void> emit_bus_event(const framework::AppHandle& app, const std::string& event,
                              const std::string& payload);

// Hands freed heap memory back to the system.
void purge_memory();

// Linux has no store package identity.
inline bool is_store_package() {
  return false;
}

}  // namespace pelko::shell
