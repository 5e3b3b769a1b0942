// The hardware inventory over a fake machine.
#include "hardware/hardware_inventory.hpp"

#include <gtest/gtest.h>

#include "unit/hardware/fake_root.hpp"

namespace pelko::hardware {
namespace {

using testing::FakeRoot;

// Takes megabytes but writes kilobytes, the unit of /proc/meminfo: 5000 MB becomes "MemTotal:
// 5120000 kB", which the reader must divide by 1024 again.
std::string meminfo(std::uint64_t total_mb, std::uint64_t available_mb) {
  return "MemTotal: " + std::to_string(total_mb * 1024) +
         " kB\nMemAvailable: " + std::to_string(available_mb * 1024) + " kB\n";
}

TEST(DetectHardware, TierFromTotalMemory) {
  // Each tier is probed on both sides of its limits, and a limit belongs to the tier above it:
  // 8999 MB is still "low", 9000 MB is "medium".
  const std::vector<std::pair<std::uint64_t, const char*>> cases = {
      {4999, "very-low"}, {5000, "low"},     {8999, "low"},
      {9000, "medium"},   {16999, "medium"}, {17000, "high"},
  };
  FakeRoot root;
  for (const auto& [total_mb, tier] : cases) {
    // Each write replaces the file before it, so one root serves all cases.
    root.write("proc/meminfo", meminfo(total_mb, 1000));
    const auto info = detect_hardware(root.path() / "data", root.access());
    EXPECT_EQ(info.tier, tier) << total_mb;
    EXPECT_EQ(info.total_ram_mb, total_mb);
    EXPECT_EQ(info.available_ram_mb, 1000u);
  }
}

TEST(DetectHardware, FallbacksForWhatCannotBeRead) {
  FakeRoot root;
  // The fake reports 8 cores unless told otherwise, so the count must be emptied for the fallback
  // of 4 to show. Memory and disk need no such step: no meminfo is written and the disk table is
  // empty.
  root.cpu_count_ = std::nullopt;
  const auto info = detect_hardware(root.path() / "data", root.access());
  EXPECT_EQ(info.cpu_cores, 4u);
  EXPECT_EQ(info.total_ram_mb, 8192u);
  EXPECT_EQ(info.available_ram_mb, 4096u);
  // The tier follows from the fallback total: 8192 MB lies between 5000 and 8999.
  EXPECT_EQ(info.tier, "low");
  EXPECT_EQ(info.free_disk_mb, 10240u) << "neither the folder nor / could be queried";
  EXPECT_FALSE(info.detail);
}

TEST(DetectHardware, FreeSpaceOfTheFolderElseOfItsMount) {
  FakeRoot root;
  const auto data = root.path() / "home" / "ana" / "pelko";
  root.set_disk(data.string(), 1000, 700);
  auto info = detect_hardware(data, root.access());
  EXPECT_TRUE(std::filesystem::is_directory(data)) << "created";
  EXPECT_EQ(info.free_disk_mb, 700u);
  EXPECT_EQ(info.cpu_cores, 8u);

  // Under a file, the folder can be neither created nor queried: the mount
  // that would hold it answers, and without one the root file system.
  root.write("blocked", "a file");
  // A regular file stands where the parent folder would be, so creating the folder fails, and the
  // disk table has no entry for it either.
  const auto impossible = root.path() / "blocked" / "pelko";
  root.write("proc/self/mountinfo",
             "22 1 259:2 / / rw - ext4 /dev/nvme0n1p2 rw\n"
             "30 22 259:3 / " +
                 root.path().string() + " rw - ext4 /dev/nvme0n1p3 rw\n");
  // Both mounts hold the path, and the different free sizes tell which one answered: 300 for the
  // deeper mount, 100 for the root.
  root.set_disk(root.path().string(), 5000, 300);
  root.set_disk("/", 9000, 100);
  EXPECT_EQ(detect_hardware(impossible, root.access()).free_disk_mb, 300u);
  // A relative path lies under no mount point, so the root file system's 100 is the answer.
  EXPECT_EQ(detect_hardware("relative/pelko", root.access()).free_disk_mb, 100u);
}

class AvailableDisks : public ::testing::Test {
 protected:
  void SetUp() override {
    // A laptop: an NVMe disk with two partitions, a USB stick, a snap image,
    // a memory card reader without a card.
    disk("nvme0n1", "0", {"nvme0n1p2", "nvme0n1p3"});
    disk("sdb", "1", {"sdb1"});
    disk("mmcblk0", "1", {"mmcblk0p1"});
    root.write("sys/class/block/loop3/removable", "0\n");
    root.write("sys/class/block/loop3/loop/backing_file", "/var/lib/snapd/snaps/core.snap\n");
    root.write("proc/self/mountinfo",
               "22 1 259:2 / / rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw\n"
               "23 22 0:21 / /proc rw shared:5 - proc proc rw\n"
               "24 22 0:30 / /tmp rw - tmpfs tmpfs rw\n"
               "25 22 259:3 / /home rw shared:2 - ext4 /dev/nvme0n1p3 rw\n"
               "26 22 7:3 / /snap/core/1 ro - squashfs /dev/loop3 ro\n"
               "27 22 0:44 / /mnt/share rw - nfs4 server:/export rw\n"
               "28 22 259:3 /ana/srv /srv rw - ext4 /dev/nvme0n1p3 rw\n"
               "29 22 8:17 / /media/ana/USB\\040STICK rw - vfat /dev/sdb1 rw\n"
               "30 22 179:1 / /media/card rw - vfat /dev/mmcblk0p1 rw\n");
    // The sizes are keyed by the real mount point, so the USB stick's is found only once the \040
    // in mountinfo has been decoded to a space. The card has no size, so its query fails.
    root.set_disk("/", 480000, 120000);
    root.set_disk("/home", 400000, 200000);
    root.set_disk("/media/ana/USB STICK", 30000, 29000);
    // This is a second mount of the partition behind /home. It has a size, so it can be missing
    // from the results only because its device is already listed.
    root.set_disk("/srv", 400000, 200000);
    root.set_disk("/tmp", 8000, 8000);
  }

  // Lays out sysfs as the kernel does: the removable flag sits in the disk's folder, the
  // partitions are folders below it, and sys/class/block holds links to them. A reader that starts
  // from a partition's name has to follow the link and go up one level to find the flag.
  void disk(const std::string& name, const std::string& removable,
            const std::vector<std::string>& partitions) {
    const std::string dir = "sys/devices/pci0000:00/block/" + name;
    root.write(dir + "/removable", removable + "\n");
    for (const auto& partition : partitions) {
      root.write(dir + "/" + partition + "/partition", "1\n");
      root.link("sys/class/block/" + partition,
                "../../devices/pci0000:00/block/" + name + "/" + partition);
    }
  }

  std::vector<std::string> listed(const std::filesystem::path& path) {
    std::vector<std::string> out;
    for (const auto& drive : get_available_disks(path, root.access()))
      out.push_back(drive.root + (drive.is_current ? " *" : ""));
    return out;
  }

  FakeRoot root;
};

TEST_F(AvailableDisks, DisksOnceInMountOrderWithTheirSizes) {
  const auto drives = get_available_disks("/home/ana", root.access());
  ASSERT_EQ(drives.size(), 3u);
  EXPECT_EQ(drives[0].root, "/");
  EXPECT_EQ(drives[0].total_mb, 480000u);
  EXPECT_EQ(drives[0].free_mb, 120000u);
  EXPECT_EQ(drives[1].root, "/home");
  EXPECT_EQ(drives[2].root, "/media/ana/USB STICK");
  EXPECT_EQ(drives[2].free_mb, 29000u);
}

TEST_F(AvailableDisks, TheDeepestMountHoldingThePathByWholeComponents) {
  // "/homework" begins with the text "/home" but is another component, so it belongs to "/".
  // "/home/../etc" is resolved to "/etc" before matching, and a relative path marks no drive as
  // current.
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"/home/ana/notes", {"/", "/home *", "/media/ana/USB STICK"}},
      {"/home", {"/", "/home *", "/media/ana/USB STICK"}},
      {"/homework/x", {"/ *", "/home", "/media/ana/USB STICK"}},
      {"/home/../etc", {"/ *", "/home", "/media/ana/USB STICK"}},
      {"/media/ana/USB STICK/photos", {"/", "/home", "/media/ana/USB STICK *"}},
      {"relative/path", {"/", "/home", "/media/ana/USB STICK"}},
  };
  for (const auto& [path, expected] : cases)
    EXPECT_EQ(listed(path), expected) << path;
}

TEST_F(AvailableDisks, OneStandInEntryWhenNoDiskQualifies) {
  // Replaces the fixture's table with a lone tmpfs, which is not listed although its size is
  // known. The entry returned carries fixed figures, not the 480000 and 120000 set for "/".
  root.write("proc/self/mountinfo", "24 22 0:30 / /tmp rw - tmpfs tmpfs rw\n");
  const auto drives = get_available_disks("/tmp", root.access());
  ASSERT_EQ(drives.size(), 1u);
  EXPECT_EQ(drives[0].root, "/");
  EXPECT_EQ(drives[0].total_mb, 120000u);
  EXPECT_EQ(drives[0].free_mb, 10000u);
  EXPECT_TRUE(drives[0].is_current);

  // A mount table that cannot be read gives the same single entry as one without disks.
  root.remove("proc/self/mountinfo");
  EXPECT_EQ(listed("/home"), std::vector<std::string>{"/ *"});
}

}  // namespace
}  // namespace pelko::hardware
