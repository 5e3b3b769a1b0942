#pragma once
// A row of the audit log of the page's tool calls.
#include <cstdint>
#include <optional>
#include <string>

namespace pelko::storage {

// One recorded tool call.
struct AuditLogEntry {
  std::int64_t id = 0;
  std::int64_t timestamp = 0;  // Unix milliseconds of the append
  std::string tool_name;
  std::string params_summary;
  std::string status;
  std::optional<std::string> error;

  bool operator==(const AuditLogEntry&) const = default;
};

}  // namespace pelko::storage
