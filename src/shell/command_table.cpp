// The program's command table: each area's rows, taken in as they stand. A new
// area adds its rows file beside its code and one line here.
#include "shell/command_table.hpp"

#include "autostart/autostart_commands.hpp"
#include "click_through/click_through_commands.hpp"
#include "clipboard/clipboard_commands.hpp"
#include "context/context_commands.hpp"
#include "hardware/hardware_commands.hpp"
#include "media/media_commands.hpp"
#include "notifications/notification_commands.hpp"
#include "shelf/shelf_commands.hpp"
#include "shell/shell_commands.hpp"
#include "sound/sound_commands.hpp"
#include "storage/storage_commands.hpp"
#include "system_events/system_events_commands.hpp"
#include "volume/volume_commands.hpp"
#include "window_walker/window_walker_commands.hpp"

namespace pelko::shell {

// Builds a new table on each call, with the areas in the order written here. The states are only
// read, so the same set can serve for building another table.
std::vector<commands::Command> command_table(const CommandStates& states) {
  std::vector<commands::Command> table;
  // Each pair must match: the state passed has to be the one that area's handlers take, since the
  // rows themselves carry only a name, a place to run and a function.
  commands::add_commands(table, window_command_rows(), states.window);
  commands::add_commands(table, app_command_rows(), states.app_mode);
  commands::add_commands(table, click_through::click_through_command_rows(), states.hit_regions);
  commands::add_commands(table, clipboard::clipboard_command_rows(), states.clipboard);
  commands::add_commands(table, autostart::autostart_command_rows());
  // Areas passed without a state have handlers that work from the call alone: shelf's rows are
  // CommandRow<> and its functions take just a CommandCall, reading the path from its arguments.
  commands::add_commands(table, shelf::shelf_command_rows());
  commands::add_commands(table, notifications::notification_command_rows(), states.notifications);
  commands::add_commands(table, storage::storage_command_rows(), states.storage);
  commands::add_commands(table, media::media_command_rows(), states.media);
  commands::add_commands(table, volume::volume_command_rows());
  commands::add_commands(table, hardware::hardware_command_rows());
  commands::add_commands(table, system_events::system_events_command_rows());
  commands::add_commands(table, window_walker::window_walker_command_rows(), states.focusing);
  commands::add_commands(table, context::context_command_rows());
  commands::add_commands(table, sound::sound_command_rows(), states.sound);
  return table;
}

}  // namespace pelko::shell
