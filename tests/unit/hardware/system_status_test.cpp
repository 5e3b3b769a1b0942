// System status snapshots over a fake machine.
#include "hardware/system_status.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "unit/hardware/fake_root.hpp"

namespace pelko::hardware {
namespace {

using namespace std::chrono_literals;
using testing::FakeRoot;
using Attributes = std::map<std::string, std::string>;

// Writes proc and sysfs files into a fake root, takes a status snapshot and compares its fields.
// The helpers only prepare input; status() does the reading. Processor load and network rates are
// differences between two snapshots, so the fixture keeps one set of baselines that successive
// calls share and update. A test of those values therefore takes a first snapshot, changes the
// counters, advances the fake clock for rates, and takes another.
class SystemStatusTest : public ::testing::Test {
 protected:
  // Not a plain getter: a call can replace the stored processor and network samples, so an extra
  // call shifts what the next one measures from.
  SystemStatus status() { return get_system_status(root.access(), baselines); }

  void supply(const std::string& name, const Attributes& attributes) {
    for (const auto& [file, value] : attributes)
      root.write("sys/class/power_supply/" + name + "/" + file, value + "\n");
  }
  // "name rx tx up physical" per interface, as /proc/net/dev and sysfs show it.
  struct Interface {
    std::string name;
    std::uint64_t received, sent;
    // By default an interface is up and backed by a device, so rows spell out only what differs.
    // That includes lo, which gets a device entry too unless a row says otherwise.
    bool up = true;
    bool physical = true;
  };
  // Rewrites the whole table but only adds or overwrites sysfs entries. Directories of interfaces
  // from an earlier call stay until the test removes them.
  void interfaces(const std::vector<Interface>& rows) {
    std::string table =
        "Inter-|   Receive                                                |  Transmit\n"
        " face |bytes    packets errs drop fifo frame compressed multicast|bytes    packets errs "
        "drop fifo colls carrier compressed\n";
    for (const auto& row : rows) {
      // Received bytes are the first of eight receive columns and sent bytes the first of the
      // eight transmit columns after them. The 9 and 7 are packet counts, non-zero so that reading
      // the wrong column would show.
      table += row.name + ": " + std::to_string(row.received) + " 9 0 0 0 0 0 0 " +
               std::to_string(row.sent) + " 7 0 0 0 0 0 0\n";
      const std::string dir = "sys/class/net/" + row.name;
      root.write(dir + "/operstate", row.up ? "up\n" : "down\n");
      root.write(dir + "/type", row.name == "lo" ? "772\n" : "1\n");
      // The device entry is what marks an interface as physical; without it the row stands for a
      // bridge or tunnel.
      if (row.physical) root.write(dir + "/device/vendor", "0x8086\n");
    }
    root.write("proc/net/dev", table);
  }
  void cpu(const std::string& counters) { root.write("proc/stat", "cpu  " + counters + "\n"); }

  FakeRoot root;
  StatusBaselines baselines;
};

// A percentage comes from energy counters first, then charge counters, then capacity. Here, unlike
// in PowerStatus, a full or held battery counts as charging, and a machine without a usable
// battery gives no value instead of 100.
TEST_F(SystemStatusTest, BatteryFromThePowerSupplies) {
  const Attributes ac_on = {{"type", "Mains"}, {"online", "1"}};
  const Attributes ac_off = {{"type", "Mains"}, {"online", "0"}};
  struct Case {
    const char* what;
    std::map<std::string, Attributes> supplies;
    std::optional<std::uint8_t> percent;
    std::optional<bool> charging;
  };
  // Worked values: energy (10000 + 30000) / (20000 + 80000) is 40 %, where averaging the
  // capacities 50 and 38 would give 44. The charge 1999 / 4000 is 49.975 %, which rounds to 50.
  const std::vector<Case> cases = {
      {"no battery", {{"AC", ac_on}}, std::nullopt, std::nullopt},
      {"a mouse battery only",
       {{"hidpp_battery_0",
         {{"type", "Battery"}, {"scope", "Device"}, {"capacity", "70"}, {"status", "Charging"}}}},
       std::nullopt,
       std::nullopt},
      {"two batteries: energy summed, not capacities averaged",
       {{"AC", ac_off},
        {"BAT0",
         {{"type", "Battery"},
          {"energy_now", "10000"},
          {"energy_full", "20000"},
          {"capacity", "50"}}},
        {"BAT1",
         {{"type", "Battery"},
          {"energy_now", "30000"},
          {"energy_full", "80000"},
          {"capacity", "38"}}}},
       40,
       false},
      {"charge counters when there is no energy",
       {{"BAT0",
         {{"type", "Battery"},
          {"charge_now", "1999"},
          {"charge_full", "4000"},
          {"status", "Discharging"}}}},
       50,
       false},
      {"capacity when there are no counters",
       {{"AC", ac_off}, {"BAT0", {{"type", "Battery"}, {"capacity", "77"}}}},
       77,
       false},
      {"full on mains charges",
       {{"AC", ac_on}, {"BAT0", {{"type", "Battery"}, {"capacity", "100"}, {"status", "Full"}}}},
       100,
       true},
      {"no adapter listed, held at its charge limit",
       {{"BAT0", {{"type", "Battery"}, {"capacity", "80"}, {"status", "Not charging"}}}},
       80,
       true},
      {"empty slot",
       {{"BAT0", {{"type", "Battery"}, {"present", "0"}, {"capacity", "0"}}}},
       std::nullopt,
       std::nullopt},
      {"a battery without any charge reading",
       {{"BAT0", {{"type", "Battery"}, {"status", "Unknown"}}}},
       std::nullopt,
       std::nullopt},
  };
  for (const auto& c : cases) {
    // The root is shared by all rows, so the old supplies go first; otherwise BAT1 of the
    // two-battery row would still be there in the next one. The .keep file brings the directory
    // back.
    root.remove("sys/class/power_supply");
    root.write("sys/class/power_supply/.keep", "");
    for (const auto& [name, attributes] : c.supplies)
      supply(name, attributes);
    const auto got = status();
    EXPECT_EQ(got.battery_percent, c.percent) << c.what;
    EXPECT_EQ(got.is_charging, c.charging) << c.what;
    // has_battery follows the percentage: an empty slot and a battery without any charge reading
    // both count as no battery.
    EXPECT_EQ(got.has_battery, c.percent.has_value()) << c.what;
  }
}

// The load is the busy part of the ticks added since the stored sample, rounded to the nearest
// percent. The steps build on each other, so their order matters.
TEST_F(SystemStatusTest, ProcessorLoadIsTheBusyShareSinceThePreviousCall) {
  struct Step {
    const char* what;
    std::string counters;  // user nice system idle iowait irq softirq steal
    std::uint8_t expected;
  };
  // Second step: user +10 and idle +70 give 10 / 80 = 12.5 %, read as 13. Third: 70 busy of 140
  // ticks is 50 %. The step that goes back still replaces the sample: the last one then sees user
  // +30 and iowait +10, so 30 / 40 = 75 %, while the older sample would give 20 / 30, or 67 %.
  const std::vector<Step> steps = {
      {"first call", "100 0 50 800 50 0 0 0", 0},
      {"busy 10 of 80 ticks reads 13, not 12", "110 0 50 870 50 0 0 0", 13},
      {"iowait counts as idle, irq, softirq and steal as busy", "150 10 55 900 90 5 5 5", 50},
      {"nothing changed", "150 10 55 900 90 5 5 5", 0},
      {"user time that went back counts as 0", "140 10 55 900 90 5 5 5", 0},
      {"measured from the replaced sample", "170 10 55 900 100 5 5 5", 75},
  };
  for (const auto& step : steps) {
    cpu(step.counters);
    EXPECT_EQ(status().cpu_percent, step.expected) << step.what;
  }
  // A failed read gives 0 and leaves the stored sample alone. The next counters add 30 user and 10
  // idle ticks to the last good sample, which is 75 % again.
  root.remove("proc/stat");
  EXPECT_EQ(status().cpu_percent, 0) << "unreadable";
  cpu("200 10 55 910 100 5 5 5");
  EXPECT_EQ(status().cpu_percent, 75) << "still measured from the last readable sample";
}

// Used memory is total minus available: 1000 / 8000 kB is 12.5 %, read as 13. The small MemFree is
// there to show it isn't used; it would give 99 %.
TEST_F(SystemStatusTest, MemoryLoadRoundsHalvesUpAndSizesTruncate) {
  root.write("proc/meminfo",
             "MemTotal:        8000 kB\nMemFree:  100 kB\nMemAvailable:    7000 kB\n");
  auto got = status();
  EXPECT_EQ(got.ram_percent, 13);
  EXPECT_EQ(got.ram_free_mb, 6u);   // 6.8 MiB
  EXPECT_EQ(got.ram_total_mb, 7u);  // 7.8 MiB

  // Without MemAvailable all three values are 0, even the total that could be read.
  root.write("proc/meminfo", "MemTotal:        8000 kB\n");
  got = status();
  EXPECT_EQ(std::tie(got.ram_percent, got.ram_free_mb, got.ram_total_mb),
            std::make_tuple(std::uint8_t{0}, std::uint64_t{0}, std::uint64_t{0}));
}

// The fake disk takes its sizes in units of 1/1024 GiB, so 1536 and 512 must come out as 1.5 and
// 0.5. Before it is set, the failed query reads as zero and not as an error.
TEST_F(SystemStatusTest, SystemDriveInGibibytes) {
  EXPECT_EQ(status().disk_total_gb, 0.0) << "statvfs failed";
  root.set_disk("/", 1536, 512);
  const auto got = status();
  EXPECT_DOUBLE_EQ(got.disk_total_gb, 1.5);
  EXPECT_DOUBLE_EQ(got.disk_free_gb, 0.5);
}

// A rate is the byte difference / 1024 / seconds since the previous call, worked out separately
// for each direction. Every step depends on the baseline left by the one before.
TEST_F(SystemStatusTest, NetworkRatesFromCounterDeltas) {
  struct Step {
    const char* what;
    // How far the fake clock moves before this step's snapshot.
    std::chrono::milliseconds after;
    std::uint64_t received, sent;
    double down, up;
  };
  // Second step: 4096 bytes in 2 s is 2.0 and 2048 is 1.0. After 0.05 s the rates are 0 but the
  // counters are stored, so the next step measures 17168 - 15120 = 2048 bytes over 1 s. A falling
  // received counter gives 0 for that direction only: sent still has 512 bytes in 0.5 s, or 1.0.
  const std::vector<Step> steps = {
      {"first call", 0ms, 10000, 5000, 0, 0},
      {"2 s later", 2000ms, 14096, 7048, 2.0, 1.0},
      {"0.05 s later: nothing, but a new baseline", 50ms, 15120, 7048, 0, 0},
      {"measured from the call before", 1000ms, 17168, 8072, 2.0, 1.0},
      {"received counter dropped", 500ms, 100, 8584, 0, 1.0},
      {"measured from the dropped counter", 500ms, 612, 8584, 1.0, 0},
  };
  for (const auto& step : steps) {
    root.advance(step.after);
    interfaces({{"lo", 999999, 999999}, {"eth0", step.received, step.sent}});
    const auto got = status();
    EXPECT_TRUE(got.network_connected) << step.what;
    EXPECT_DOUBLE_EQ(got.network_down_kbps, step.down) << step.what;
    EXPECT_DOUBLE_EQ(got.network_up_kbps, step.up) << step.what;
  }
}

// Physical interfaces that are up decide both the connection and the sums. Others count only when
// no physical one exists at all, and loopback never does, even with a device entry.
TEST_F(SystemStatusTest, WhichInterfacesCount) {
  struct Case {
    const char* what;
    std::vector<Interface> rows;
    bool connected;
    double down;
  };
  // The ignored rows mostly carry 1 << 20 bytes, which would add 1024 to the rate if counted by
  // mistake. The expected rates are 2048 / 1024 and 3072 / 1024 over one second.
  const std::vector<Case> cases = {
      {"loopback only", {{"lo", 1024, 0}}, false, 0},
      {"physical one up, a bridge up, a physical one down",
       {{"lo", 1 << 20, 0},
        {"docker0", 1 << 20, 0, true, false},
        {"wlan0", 1 << 20, 0, false},
        {"eth0", 2048, 0}},
       true,
       2.0},
      {"physical ones all down, a bridge up",
       {{"docker0", 4096, 0, true, false}, {"eth0", 0, 0, false}},
       false,
       0},
      {"no physical device at all: any up interface",
       {{"lo", 1 << 20, 0}, {"eth0", 3072, 0, true, false}, {"tun0", 0, 0, false, false}},
       true,
       3.0},
  };
  for (const auto& c : cases) {
    // Separate baselines for each row, so the first snapshot below is a true first call and
    // nothing carries over from the row before.
    StatusBaselines fresh;
    // Needed because interfaces() doesn't delete: eth0 has a device entry in earlier rows and must
    // have none in the last.
    root.remove("sys/class/net");
    // The same interfaces with nothing received yet. Measured against this, the rate one second
    // later is simply the received bytes of the counted rows / 1024.
    std::vector<Interface> zero = c.rows;
    for (auto& row : zero)
      row.received = 0;
    interfaces(zero);
    get_system_status(root.access(), fresh);
    root.advance(1000ms);
    interfaces(c.rows);
    const auto got = get_system_status(root.access(), fresh);
    EXPECT_EQ(got.network_connected, c.connected) << c.what;
    EXPECT_DOUBLE_EQ(got.network_down_kbps, c.down) << c.what;
  }
}

// An empty table and an unreadable one differ twice. The empty one means not connected and stores
// sums of 0; the unreadable one is reported as connected and leaves the baseline as it was.
TEST_F(SystemStatusTest, EmptyAndUnreadableInterfaceTables) {
  interfaces({{"eth0", 8192, 8192}});
  status();
  root.advance(1s);
  interfaces({});
  auto got = status();
  EXPECT_FALSE(got.network_connected) << "zero rows";
  EXPECT_EQ(got.network_down_kbps, 0.0) << "the sums dropped to 0";

  root.advance(1s);
  root.remove("proc/net/dev");
  got = status();
  EXPECT_TRUE(got.network_connected) << "unreadable table";
  EXPECT_EQ(got.network_down_kbps, 0.0);

  root.advance(1s);
  // Two seconds have passed since the stored zero sums, so 2048 bytes give 1.0 and 1024 give 0.5.
  // Had the failed read set a new baseline time, both would be twice that.
  interfaces({{"eth0", 2048, 1024}});
  got = status();
  EXPECT_DOUBLE_EQ(got.network_down_kbps, 1.0) << "measured over 2 s from the zero-row baseline";
  EXPECT_DOUBLE_EQ(got.network_up_kbps, 0.5);
}

// Leaving a lock by an exception poisons the value behind it. Later snapshots must then report
// zero for what depends on it instead of failing as a whole.
TEST_F(SystemStatusTest, PoisonedBaselinesGiveZeroLoads) {
  cpu("100 0 50 800 50 0 0 0");
  interfaces({{"eth0", 0, 0}});
  status();
  // The unary plus turns both lambdas into plain function pointers; without it their types differ
  // and the braced list wouldn't compile. Each throws while its guard is still alive, so the lock
  // is released during unwinding.
  for (auto poison : {+[](StatusBaselines& b) {
                        auto held = b.prev_cpu.lock();
                        throw 1;
                      },
                      +[](StatusBaselines& b) {
                        auto held = b.prev_net.lock();
                        throw 1;
                      }}) {
    try {
      poison(baselines);
    } catch (int) {
    }
  }
  // With intact baselines these inputs would give 100 % (100 busy of 100 ticks) and 4.0, so the
  // zeros below can't come from unchanged counters. The connection needs no baseline and is still
  // reported.
  cpu("200 0 50 800 50 0 0 0");
  root.advance(1s);
  interfaces({{"eth0", 4096, 4096}});
  const auto got = status();
  EXPECT_EQ(got.cpu_percent, 0);
  EXPECT_EQ(got.network_down_kbps, 0.0);
  EXPECT_TRUE(got.network_connected);
}

// With none of the inputs written, the missing battery gives null for its two values but false for
// has_battery, and the unreadable network table reads as connected. Sizes and rates that are
// floating point keep their ".0".
TEST_F(SystemStatusTest, JsonKeysInOrderWithNullsAndFloats) {
  EXPECT_EQ(Json(status()).dump(),
            R"({"battery_percent":null,"is_charging":null,"has_battery":false,"cpu_percent":0,)"
            R"("ram_percent":0,"ram_free_mb":0,"ram_total_mb":0,"disk_free_gb":0.0,)"
            R"("disk_total_gb":0.0,"network_connected":true,"network_down_kbps":0.0,)"
            R"("network_up_kbps":0.0})");
  supply("BAT0", {{"type", "Battery"}, {"capacity", "64"}, {"status", "Discharging"}});
  const Json got = status();
  EXPECT_EQ(got["battery_percent"], 64);
  EXPECT_EQ(got["is_charging"], false);
}

}  // namespace
}  // namespace pelko::hardware
