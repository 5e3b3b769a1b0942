// The power read-out over fake power supply trees.
#include "hardware/battery.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "support/child_process.hpp"

namespace pelko::hardware {
namespace {

using testing::TempDir;
using Attributes = std::map<std::string, std::string>;

// A sysfs tree with the given supplies: name → attribute files.
class FakeSysfs {
 public:
  // Writes each attribute as its own one-line file with a trailing newline, the way sysfs shows
  // it. The parent directories are created along the way, so a tree with at least one supply
  // doesn't need make_class_dir().
  void add(const std::string& name, const Attributes& attributes) {
    const auto dir = root().path() / "class" / "power_supply" / name;
    std::filesystem::create_directories(dir);
    for (const auto& [file, value] : attributes)
      std::ofstream(dir / file) << value << "\n";
  }
  // An existing but empty class directory is a different input from a missing one: the first reads
  // as a machine without supplies (is_charging false), the second gives the fallback record
  // (is_charging true).
  void make_class_dir() { std::filesystem::create_directories(dir()); }
  std::filesystem::path dir() const { return root_.path() / "class" / "power_supply"; }
  const TempDir& root() const { return root_; }

 private:
  TempDir root_;
};

struct Case {
  const char* what;
  std::map<std::string, Attributes> supplies;
  PowerStatus expected;
};

TEST(PowerStatus, ReadFromTheSupplyTree) {
  const Attributes ac_online = {{"type", "Mains"}, {"online", "1"}};
  const Attributes ac_offline = {{"type", "Mains"}, {"online", "0"}};
  // In each row is_battery means running on battery, not having one: a charging laptop expects
  // false. One online supply is enough, so the USB-C source outweighs the offline mains adapter.
  // The average drops its fraction: 40 and 61 give 50.5, read as 50.
  const std::vector<Case> cases = {
      {"desktop: nothing listed", {}, {false, 100, false}},
      {"desktop: adapter only", {{"AC", ac_online}}, {false, 100, false}},
      {"discharging at 45 %",
       {{"AC", ac_offline},
        {"BAT0", {{"type", "Battery"}, {"status", "Discharging"}, {"capacity", "45"}}}},
       {true, 45, false}},
      {"charging at 80 %",
       {{"AC", ac_online},
        {"BAT0", {{"type", "Battery"}, {"status", "Charging"}, {"capacity", "80"}}}},
       {false, 80, true}},
      {"charger on USB-C, mains adapter off",
       {{"AC", ac_offline},
        {"ucsi-source-psy-USBC000:001", {{"type", "USB"}, {"online", "1"}}},
        {"BAT0", {{"type", "Battery"}, {"status", "Charging"}, {"capacity", "60"}}}},
       {false, 60, true}},
      {"unknown charge reads 100",
       {{"AC", ac_offline}, {"BAT0", {{"type", "Battery"}, {"status", "Discharging"}}}},
       {true, 100, false}},
      {"charge above 100 is capped",
       {{"AC", ac_online},
        {"BAT0", {{"type", "Battery"}, {"status", "Full"}, {"capacity", "104"}}}},
       {false, 100, false}},
      {"no adapter listed, battery discharging",
       {{"BAT0", {{"type", "Battery"}, {"status", "Discharging"}, {"capacity", "30"}}}},
       {true, 30, false}},
      {"two batteries average",
       {{"AC", ac_offline},
        {"BAT0", {{"type", "Battery"}, {"status", "Discharging"}, {"capacity", "40"}}},
        {"BAT1", {{"type", "Battery"}, {"status", "Discharging"}, {"capacity", "61"}}}},
       {true, 50, false}},
      {"a mouse's battery is not the machine's",
       {{"hidpp_battery_0",
         {{"type", "Battery"}, {"scope", "Device"}, {"status", "Charging"}, {"capacity", "5"}}}},
       {false, 100, false}},
      {"empty battery slot",
       {{"AC", ac_offline},
        {"BAT0", {{"type", "Battery"}, {"present", "0"}, {"status", "Unknown"}}}},
       {false, 100, false}},
  };
  // A new tree for each case keeps one row's supplies out of the next. make_class_dir() comes
  // first because the "nothing listed" row adds no supply that would create the directory.
  for (const auto& c : cases) {
    FakeSysfs sysfs;
    sysfs.make_class_dir();
    for (const auto& [name, attributes] : c.supplies)
      sysfs.add(name, attributes);
    const PowerStatus status = get_power_status(sysfs.root().path());
    EXPECT_EQ(status.is_battery, c.expected.is_battery) << c.what;
    EXPECT_EQ(status.battery_percent, c.expected.battery_percent) << c.what;
    EXPECT_EQ(status.is_charging, c.expected.is_charging) << c.what;
  }
}

// Both ways of failing must give the same record. Its is_charging is true, unlike the false of an
// empty but readable directory. Comparing the dumped text also pins the key order.
TEST(PowerStatus, AnUnreadableTreeGivesTheFallbackRecord) {
  FakeSysfs missing;  // no class directory at all
  FakeSysfs blocked;  // a file where the directory should be
  // Only the parent is created, which leaves the name power_supply free for the regular file
  // written next.
  std::filesystem::create_directories(blocked.dir().parent_path());
  std::ofstream(blocked.dir()) << "not a directory";
  for (const auto* sysfs : {&missing, &blocked}) {
    const Json status = get_power_status(sysfs->root().path());
    EXPECT_EQ(status.dump(), R"({"is_battery":false,"battery_percent":100,"is_charging":true})");
  }
}

// BAT0 has a status and a capacity but no type file. It has to drop out alone, without failing the
// whole read or hiding the adapter beside it.
TEST(PowerStatus, AnEntryWithoutAReadableTypeIsSkipped) {
  FakeSysfs sysfs;
  sysfs.add("BAT0", {{"status", "Discharging"}, {"capacity", "12"}});
  sysfs.add("AC", {{"type", "Mains"}, {"online", "1"}});
  auto supplies = platform::sysfs::read_power_supplies(sysfs.root().path());
  ASSERT_TRUE(supplies);
  // Stops the test here on a wrong count, since the next line indexes the first element.
  ASSERT_EQ(supplies->size(), 1u);
  EXPECT_EQ((*supplies)[0].name, "AC");
}

}  // namespace
}  // namespace pelko::hardware
