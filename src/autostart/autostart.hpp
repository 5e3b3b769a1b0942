#pragma once
// Start at log-in through the user's XDG autostart entry.
#include "core/expected.hpp"

namespace pelko::autostart {

// Whether the entry exists; false also when no configuration folder is known.
bool get_autostart();

// Writes the entry for the running executable, or removes it. Answers enable;
// fails with the system's error text, also when a removal fails for another
// reason than the entry not being there.
Expected<bool> set_autostart(bool enable);

}  // namespace pelko::autostart
