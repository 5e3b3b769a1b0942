// The program's command table: each area's rows, taken in as they stand. A new
// area adds its rows file beside its code and one line here.
#include <vector>

#include "context/context_commands.hpp"
#include "hardware/hardware_commands.hpp"
#include "media/media_commands.hpp"
#include "notifications/notification_commands.hpp"
#include "shell/ipc_dispatcher.hpp"
#include "shell/shell_commands.hpp"
#include "storage/storage_commands.hpp"
#include "system_events/system_events_commands.hpp"
#include "volume/volume_commands.hpp"
#include "window_walker/window_walker_commands.hpp"

namespace pelko::shell {

std::span<const CommandRow> command_table() {
  static const std::vector<CommandRow> table = [] {
    std::vector<CommandRow> rows;
    for (std::span<const CommandRow> area : {
             shell_command_rows(),
             notifications::notification_command_rows(),
             storage::storage_command_rows(),
             media::media_command_rows(),
             volume::volume_command_rows(),
             hardware::hardware_command_rows(),
             system_events::system_events_command_rows(),
             window_walker::window_walker_command_rows(),
             context::context_command_rows(),
         }) {
      rows.insert(rows.end(), area.begin(), area.end());
    }
    return rows;
  }();
  return table;
}

}  // namespace pelko::shell
