#pragma once
// The plain text of a notification body written in the notification
// server's markup: its tags (b, i, u, a, img) are removed and its entities
// decoded. The page escapes whatever it draws, so this is about what the
// reader sees, not about safety.
#include <string>
#include <string_view>

namespace pelko::notifications {

// Tags of other names and a lone '<' stay as they are; a character
// reference that names no character (or U+0000) is kept as written.
std::string plain_body_text(std::string_view markup);

}  // namespace pelko::notifications
