#pragma once
// The page's own read of the clipboard, through the toolkit on the main
// thread: the toolkit answers a selection that our own page owns locally, so
// the read cannot wait on itself.
#include <functional>
#include <string>

#include "core/expected.hpp"

namespace pelko::shell {

// Main thread. done runs once, from the main loop: the clipboard's text
// exactly as found (empty when it holds no text), or "Unable to access
// clipboard" when the owner does not answer within two seconds.
void read_clipboard_text(std::function<void(Expected<std::string>)> done);

}  // namespace pelko::shell
