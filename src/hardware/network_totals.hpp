#pragma once
// Byte counters of the network interfaces that carry the machine's traffic,
// from <proc>/net/dev and the interfaces' state under <sys>/class/net.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pelko::hardware {

struct InterfaceRow {
  std::string name;
  std::uint64_t received_bytes = 0;
  std::uint64_t sent_bytes = 0;
  bool loopback = false;
  bool up = false;        // operstate "up"
  bool physical = false;  // backed by a device (has a "device" link)
};

struct InterfaceTotals {
  bool connected = false;  // some row counts
  std::uint64_t received_bytes = 0;
  std::uint64_t sent_bytes = 0;
};

// A row counts when it is up and not the loopback, and it is a physical
// device; on a machine without any physical interface (a container, a
// virtual machine with virtual ones only), every other row that is up counts.
InterfaceTotals sum_interfaces(const std::vector<InterfaceRow>& rows);

// The rows in table order; none when the table cannot be read. Malformed
// lines are skipped.
std::optional<std::vector<InterfaceRow>> read_interface_rows(const std::filesystem::path& proc_root,
                                                             const std::filesystem::path& sys_root);

}  // namespace pelko::hardware
