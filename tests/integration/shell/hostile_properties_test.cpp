// Any client may set the root window's properties to anything: the work area
// the shell reads from them stays a rectangle on the monitor, whatever they
// hold.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/x11/desktop.hpp"
#include "platform/x11/display.hpp"
#include "platform/x11/workarea.hpp"
#include "support/x11_probe.hpp"

namespace pelko::shell {
namespace {

using platform::x11::Rect;

// One change to a root window property. The defaults describe a well-formed value, and the cases
// override type or format to describe a malformed one.
struct Setting {
  std::string name;
  std::string type = "CARDINAL";
  int format = 32;
  // Held as long because Xlib takes 32-bit format data as an array of long, even where long has 64
  // bits.
  std::vector<long> items;  // none: the property is removed
  // This flag alone decides on removal. An empty item list without it is written as a property
  // that exists but holds nothing, which the "desktop with no items" case needs.
  bool remove = false;
};

struct Case {
  const char* what;
  std::vector<Setting> settings;
  Rect expected;  // on the sandbox's one 1920x1080 monitor
};

// The expected answer whenever no usable work area can be read: the full monitor.
const Rect kWhole{0, 0, 1920, 1080};
// A bar of 30 pixels at the top leaves 1080 - 30 = 1050 rows.
const Rect kBelowBar{0, 30, 1920, 1050};
// The same rectangle as raw property items, in the order x, y, width, height.
const std::vector<long> kBar = {0, 30, 1920, 1050};

Setting removed(const std::string& name) {
  return {name, "CARDINAL", 32, {}, true};
}

// The properties the reader looks at, so every case starts from nothing.
std::vector<Setting> cleared() {
  // D4294967295 and D-1 are the same 32 bits, 0xFFFFFFFF, printed unsigned and signed. Both are
  // cleared so that neither spelling can leak from one case into another.
  return {removed("_NET_CURRENT_DESKTOP"),       removed("_NET_WORKAREA"),
          removed("_GTK_WORKAREAS_D0"),          removed("_GTK_WORKAREAS_D1"),
          removed("_GTK_WORKAREAS_D4294967295"), removed("_GTK_WORKAREAS_D-1")};
}

class HostileRootProperties : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x.ok()) << "needs the desktop sandbox";
    for (const char* name : {"_NET_CURRENT_DESKTOP", "_NET_WORKAREA"})
      saved.emplace_back(name, x.cardinals(DefaultRootWindow(x.display()), name));
  }
  // Clearing comes first so that nothing a case has set outlives the test. A property that had no
  // items at the start stays removed instead of being written back empty.
  void TearDown() override {
    apply(cleared());
    for (const auto& [name, items] : saved) {
      if (!items.empty()) x.set_root_property(name, "CARDINAL", 32, items);
    }
  }
  void apply(const std::vector<Setting>& settings) {
    for (const auto& setting : settings) {
      if (setting.remove) {
        x.delete_root_property(setting.name);
      } else {
        x.set_root_property(setting.name, setting.type, setting.format, setting.items);
      }
    }
  }

  testing::X11Probe x;
  std::vector<std::pair<std::string, std::vector<long>>> saved;
};

// A desktop value of the wrong type, format or length counts as desktop 0, so the bar still
// applies. A well-formed index beyond the published areas gives the whole monitor instead.
TEST_F(HostileRootProperties, WorkAreaStaysOnTheMonitor) {
  // The largest value a 32-bit item can hold; read as a signed int it would be -1.
  const long huge = 0xFFFFFFFFL;
  // Desktop n has its four items from index 4n on. For 0x40000000 that is 0x100000000, which wraps
  // to 0 in 32 bits and would wrongly pick desktop 0's bar. In the case left of and above the
  // screen, 0xFFFFFF00 is -256 as a signed value: the height 1306 then ends at 1306 - 256 = 1050,
  // and the width is cut at the monitor's 1920.
  const std::vector<Case> cases = {
      {"no desktop beyond every index, no work areas",
       {{"_NET_CURRENT_DESKTOP", "CARDINAL", 32, {huge}}},
       kWhole},
      {"desktop index whose fourfold wraps in 32 bits",
       {{"_NET_CURRENT_DESKTOP", "CARDINAL", 32, {0x40000000L}},
        {"_NET_WORKAREA", "CARDINAL", 32, kBar}},
       kWhole},
      {"largest positive desktop index",
       {{"_NET_CURRENT_DESKTOP", "CARDINAL", 32, {0x7FFFFFFFL}},
        {"_NET_WORKAREA", "CARDINAL", 32, kBar}},
       kWhole},
      {"desktop one past the published ones",
       {{"_NET_CURRENT_DESKTOP", "CARDINAL", 32, {1}}, {"_NET_WORKAREA", "CARDINAL", 32, kBar}},
       kWhole},
      {"desktop given as bytes",
       {{"_NET_CURRENT_DESKTOP", "CARDINAL", 8, {7}}, {"_NET_WORKAREA", "CARDINAL", 32, kBar}},
       kBelowBar},
      {"desktop given as shorts",
       {{"_NET_CURRENT_DESKTOP", "CARDINAL", 16, {-1}}, {"_NET_WORKAREA", "CARDINAL", 32, kBar}},
       kBelowBar},
      {"desktop of another type",
       {{"_NET_CURRENT_DESKTOP", "STRING", 8, {'9'}}, {"_NET_WORKAREA", "CARDINAL", 32, kBar}},
       kBelowBar},
      {"desktop with no items",
       {{"_NET_CURRENT_DESKTOP", "CARDINAL", 32, {}}, {"_NET_WORKAREA", "CARDINAL", 32, kBar}},
       kBelowBar},
      {"work area with three items", {{"_NET_WORKAREA", "CARDINAL", 32, {0, 30, 1920}}}, kWhole},
      {"work area as shorts", {{"_NET_WORKAREA", "CARDINAL", 16, kBar}}, kWhole},
      {"work area as bytes", {{"_NET_WORKAREA", "CARDINAL", 8, kBar}}, kWhole},
      {"work area of another type", {{"_NET_WORKAREA", "ATOM", 32, kBar}}, kWhole},
      {"work area sizes beyond every screen",
       {{"_NET_WORKAREA", "CARDINAL", 32, {0, 0, huge, huge}}},
       kWhole},
      {"work area at the far end of the int range",
       {{"_NET_WORKAREA", "CARDINAL", 32, {0x7FFFFFFFL, 0x7FFFFFFFL, 0x7FFFFFFFL, 0x7FFFFFFFL}}},
       kWhole},
      {"work area starting left of and above the screen",
       {{"_NET_WORKAREA", "CARDINAL", 32, {0xFFFFFF00L, 0xFFFFFF00L, 0x7FFFFFFFL, 1306}}},
       {0, 0, 1920, 1050}},
      {"per-monitor areas with a stray item",
       {{"_GTK_WORKAREAS_D0", "CARDINAL", 32, {0, 30, 1920, 1050, 5}}},
       kBelowBar},
      {"per-monitor areas too short fall back to the single one",
       {{"_GTK_WORKAREAS_D0", "CARDINAL", 32, {0, 0, 10}}, {"_NET_WORKAREA", "CARDINAL", 32, kBar}},
       kBelowBar},
      {"per-monitor areas of the largest desktop number",
       {{"_NET_CURRENT_DESKTOP", "CARDINAL", 32, {huge}},
        {"_GTK_WORKAREAS_D4294967295", "CARDINAL", 32, kBar}},
       kBelowBar},
      {"a work area list far longer than anyone publishes",
       {{"_NET_CURRENT_DESKTOP", "CARDINAL", 32, {0}},
        {"_NET_WORKAREA", "CARDINAL", 32, std::vector<long>(200000, 0x7FFFFFFFL)}},
       kWhole},
  };
  // One object serves all cases, so it has to read the properties afresh on each call; a kept
  // value would show up as the previous case's answer.
  auto desktop = platform::x11::make_x11_desktop();
  for (const auto& c : cases) {
    apply(cleared());
    apply(c.settings);
    const auto area = desktop->work_area_near(100, 100);
    // An area is expected even when nothing usable is published. The check must stop the test,
    // since the lines below dereference it.
    ASSERT_TRUE(area) << c.what;
    EXPECT_EQ(area->x, c.expected.x) << c.what;
    EXPECT_EQ(area->y, c.expected.y) << c.what;
    EXPECT_EQ(area->width, c.expected.width) << c.what;
    EXPECT_EQ(area->height, c.expected.height) << c.what;
  }
}

}  // namespace
}  // namespace pelko::shell
