#pragma once
// Brings an application's window to the front, or starts the application
// when none of its windows is open: the click on a notification card.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/expected.hpp"
#include "core/worker.hpp"

namespace pelko::window_walker {

// Finds an application's program from (sender identity, application name).
using FindAppExecutable =
    std::function<std::optional<std::filesystem::path>(std::string_view, std::string_view)>;

// What focusing an application uses beyond the X server: where its program
// is found when none of its windows is open, and where the look whether the
// window manager activated the window runs (the shared worker).
struct AppFocusing {
  FindAppExecutable find_executable;
  RunLater follow_ups;
};

// "Couldn't open " followed by the name exactly as received.
std::string couldnt_open_text(std::string_view app_name);

// The first managed window from the top (minimised ones and those on other
// desktops included) that matches app_name is activated through the window
// manager, which restores it, switches desktop and raises it; a window the
// window manager does not activate asks for attention instead (a job handed
// to later, the shared worker). Either way the call succeeds. With no match,
// the program that find names is started without arguments and not waited
// for.
Expected<void> focus_app_window(std::string_view app_name, const FindAppExecutable& find,
                                const RunLater& later);

// Starts program with no arguments, the program's environment and current
// folder; the child is reaped without anyone waiting for it.
bool launch_program(const std::filesystem::path& program);

}  // namespace pelko::window_walker
