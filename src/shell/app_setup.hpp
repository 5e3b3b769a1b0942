#pragma once
#include "core/expected.hpp"
#include "framework/app_handle.hpp"
#include "shell/app_state.hpp"
#include "shell/desktop.hpp"

namespace pelko::shell {

// Wires the back end together once, on the main thread, after the window
// `main` exists: data directory, store, managers, background threads, shared
// state, tray, window placement, click-through.
Expected<void> app_setup(const framework::AppHandle& app, SharedHitRegions hit_regions,
                         SharedHitRegions poller_hit_regions, SharedAppMode app_mode,
                         std::shared_ptr<Desktop> desktop);

// Opens the store at path; a store that cannot be opened ends start-up.
std::shared_ptr<storage::StorageManager> open_store_or_panic(const std::filesystem::path& path);

// Puts the window over the primary monitor, on top and click-through, and
// shows it; with no primary monitor it is only shown.
void place_main_window(framework::Window& window);

}  // namespace pelko::shell
