#pragma once
// The program's command table: every area's rows, each bound to that area's
// own state. The only place that knows every area's commands.
#include <memory>
#include <vector>

#include "click_through/hit_rect.hpp"
#include "clipboard/clipboard_read.hpp"
#include "commands/command_row.hpp"
#include "media/media_manager.hpp"
#include "notifications/notification_manager.hpp"
#include "shell/system_commands.hpp"
#include "shell/window_commands.hpp"
#include "sound/sound_player.hpp"
#include "storage/storage_manager.hpp"
#include "window_walker/focus_app_window.hpp"

namespace pelko::shell {

// The state each area's rows receive, as the program holds it. A table bound
// to states left empty can be listed, not served.
struct CommandStates {
  std::shared_ptr<WindowPlacement> window;
  std::shared_ptr<AppMode> app_mode;
  std::shared_ptr<click_through::HitRegions> hit_regions;
  std::shared_ptr<clipboard::ClipboardReads> clipboard;
  std::shared_ptr<notifications::NotificationManager> notifications;
  std::shared_ptr<storage::StorageManager> storage;
  std::shared_ptr<media::MediaManager> media;
  std::shared_ptr<window_walker::AppFocusing> focusing;
  std::shared_ptr<sound::SoundPlayer> sound;
};

// One command per row of every area.
std::vector<commands::Command> command_table(const CommandStates& states);

}  // namespace pelko::shell
