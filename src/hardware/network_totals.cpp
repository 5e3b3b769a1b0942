// Summing the byte counters of the interfaces that carry the machine's traffic.
#include "hardware/network_totals.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/sysfs/attribute.hpp"

namespace pelko::hardware {
namespace {

// Turns the interface table into one pair of totals in two steps. read_interface_rows parses each
// line and adds the interface's state from sysfs, then sum_interfaces decides which rows count and
// adds them up. The second step works on plain rows and touches no files.
constexpr long kLoopbackType = 772;  // ARPHRD_LOOPBACK

// "  eth0: rx_bytes rx_packets errs drop fifo frame compressed multicast
// tx_bytes ..." with 64-bit counters.
std::optional<InterfaceRow> parse_row(const std::string& line) {
  const auto colon = line.find(':');
  if (colon == std::string::npos) return std::nullopt;
  InterfaceRow row;
  std::istringstream name(line.substr(0, colon));
  if (!(name >> row.name)) return std::nullopt;
  // Splitting at the colon first matters because the first counter may follow it without a space.
  std::istringstream fields(line.substr(colon + 1));
  // Eight receive columns come first, so index 0 holds the received bytes and index 8 the sent
  // bytes.
  std::uint64_t counters[9] = {};
  for (auto& counter : counters)
    if (!(fields >> counter)) return std::nullopt;
  row.received_bytes = counters[0];
  row.sent_bytes = counters[8];
  return row;
}

}  // namespace

InterfaceTotals sum_interfaces(const std::vector<InterfaceRow>& rows) {
  // A physical interface that is down still sets this, so virtual rows stay out even while the
  // network card is unplugged.
  const bool any_physical = std::any_of(rows.begin(), rows.end(), [](const InterfaceRow& row) {
    return row.physical && !row.loopback;
  });
  InterfaceTotals totals;
  for (const auto& row : rows) {
    if (row.loopback || !row.up || (any_physical && !row.physical)) continue;
    totals.connected = true;
    totals.received_bytes += row.received_bytes;
    totals.sent_bytes += row.sent_bytes;
  }
  return totals;
}

std::optional<std::vector<InterfaceRow>> read_interface_rows(
    const std::filesystem::path& proc_root, const std::filesystem::path& sys_root) {
  std::ifstream in(proc_root / "net" / "dev");
  if (!in) return std::nullopt;
  std::vector<InterfaceRow> rows;
  std::string line;
  while (std::getline(in, line)) {
    auto row = parse_row(line);
    if (!row) continue;  // the two header lines, or a line we cannot read
    const auto dir = sys_root / "class" / "net" / row->name;
    row->loopback =
        row->name == "lo" || platform::sysfs::read_number_attribute(dir / "type") == kLoopbackType;
    row->up = platform::sysfs::read_attribute(dir / "operstate") == "up";
    std::error_code error;
    row->physical = std::filesystem::exists(dir / "device", error);
    rows.push_back(std::move(*row));
  }
  // The loop ends the same way at the end of the table and on a read error; this check keeps a
  // partial table from passing as a whole one.
  if (in.bad()) return std::nullopt;
  return rows;
}

}  // namespace pelko::hardware
