#pragma once
// Where captured system notifications come from: the list of notifications
// the system currently shows, read again on every pass of the listener.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pelko::notifications {

// Who sent a notification, as the system names it.
struct SourceApp {
  std::string aumid;         // the sender's desktop-file ID, else its program
  std::string display_name;  // the name the sender gave, else its entry's Name
  std::string app_id;        // the sender's desktop-file ID when it gave one
  std::string icon;          // the icon the call names: a file path or an icon name
};

struct SourceNotification {
  std::optional<std::uint32_t> id;  // none: the id could not be read
  std::vector<std::string> texts;   // the text elements, in order
  SourceApp app;
};

class NotificationSource {
 public:
  virtual ~NotificationSource() = default;
  // Asks once for the right to read; false for refused or unavailable.
  virtual bool request_access() = 0;
  // The current list; none when it could not be read. An entry that could not
  // be fetched is none.
  virtual std::optional<std::vector<std::optional<SourceNotification>>> read() = 0;
};

}  // namespace pelko::notifications
