#pragma once
// Readable application names for notification senders. Portable string
// logic only; the lookups on disk live in app_executable and app_icon.
#include <optional>
#include <string>
#include <string_view>

namespace pelko::notifications {

// The key a resolved source is remembered under: the aumid, the display name
// exactly as received and the icon the call names, together, so two
// applications that send through one program (notify-send, a script
// interpreter) never share an answer; "UnknownApp" when all are empty.
std::string source_key(std::string_view aumid, std::string_view display_name,
                       std::string_view icon = {});

// The first alias whose text the lower-cased aumid contains (Discord,
// Telegram, Google Chrome, Microsoft Edge, ...); none when no row matches.
std::optional<std::string> known_app_name(std::string_view aumid);

// The file stem of text read as a Windows path: the last component ('\' or
// '/' separate; a drive or UNC prefix, trailing separators and "." components
// are not components) cut before its last '.', unless that '.' leads. None
// when there is no last component or it is "..".
std::optional<std::string> windows_file_stem(std::string_view path);

// The trimmed display name; else the alias, the file stem or the trimmed
// aumid; else "Notification".
std::string app_name_for(std::string_view aumid, std::string_view display_name);

}  // namespace pelko::notifications
