// Reading the mounted file systems and telling which are disks.
#include "hardware/mounts.hpp"

#include <fstream>
#include <sstream>

#include "core/os_error.hpp"
#include "platform/sysfs/attribute.hpp"

namespace pelko::hardware {
namespace {

// mountinfo writes space, tab, line feed and backslash as \ooo.
std::string unescape(std::string_view field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    // A backslash counts as an escape only with three characters after it inside the field; a
    // shorter tail is copied as it stands.
    if (field[i] == '\\' && i + 3 < field.size()) {
      const auto octal = field.substr(i + 1, 3);
      if (octal.find_first_not_of("01234567") == std::string_view::npos) {
        // For "\040" this is 0 * 64 + 4 * 8 + 0 = 32, a space.
        out += static_cast<char>((octal[0] - '0') * 64 + (octal[1] - '0') * 8 + (octal[2] - '0'));
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

// "36 35 98:0 /mnt1 /mnt/parent rw,noatime master:1 - ext3 /dev/root rw"
std::optional<Mount> parse_line(const std::string& line) {
  std::istringstream in(line);
  std::string id, parent, device, root, mount_point, field;
  if (!(in >> id >> parent >> device >> root >> mount_point)) return std::nullopt;
  // The number of optional fields before the "-" varies and may be zero, so the type and source
  // can only be found by reading up to that separator.
  while (in >> field && field != "-") {
  }
  std::string type, source;
  if (field != "-" || !(in >> type >> source)) return std::nullopt;
  // Unescaping waits until the line is split, since a decoded space in a mount point would
  // otherwise cut the field in two.
  return Mount{unescape(mount_point), unescape(source)};
}

}  // namespace

Expected<std::vector<Mount>> read_mounts(const std::filesystem::path& proc_root) {
  std::ifstream in(proc_root / "self" / "mountinfo");
  if (!in) return fail(os_error_text(errno));
  std::vector<Mount> mounts;
  std::string line;
  while (std::getline(in, line))
    if (auto mount = parse_line(line)) mounts.push_back(std::move(*mount));
  return mounts;
}

bool mount_holds(std::string_view mount_point, const std::filesystem::path& path) {
  if (!path.is_absolute() || mount_point.empty()) return false;
  // The clean-up works on the text alone: "/home/../etc" becomes "/etc", and links are not
  // followed.
  const std::string normal = path.lexically_normal().string();
  std::string_view rest = normal;
  // The root needs its own answer: taking "/" off "/home" leaves "home", which the slash test at
  // the end would refuse.
  if (mount_point == "/") return true;
  if (!rest.starts_with(mount_point)) return false;
  rest.remove_prefix(mount_point.size());
  return rest.empty() || rest.front() == '/';
}

std::optional<std::size_t> holding_mount(const std::vector<Mount>& mounts,
                                         const std::filesystem::path& path) {
  // Every mount point that passes mount_holds is a prefix of the same path, so the longer text is
  // also the deeper one.
  std::optional<std::size_t> deepest;
  for (std::size_t i = 0; i < mounts.size(); ++i) {
    if (!mount_holds(mounts[i].mount_point, path)) continue;
    // A later mount on the same point hides the earlier one.
    if (!deepest || mounts[i].mount_point.size() >= mounts[*deepest].mount_point.size())
      deepest = i;
  }
  return deepest;
}

std::optional<std::string> disk_device_of(const Mount& mount, const std::filesystem::path& root,
                                          const std::filesystem::path& sys_root) {
  if (!mount.source.starts_with("/dev/")) return std::nullopt;
  std::error_code error;
  // The leading slash is dropped because joining an absolute path would replace root instead of
  // extending it.
  const auto node = std::filesystem::weakly_canonical(root / mount.source.substr(1), error);
  if (error) return std::nullopt;
  const std::string name = node.filename().string();
  if (name.empty() || name == "." || name == "..") return std::nullopt;

  const auto block = sys_root / "class" / "block" / name;
  if (!std::filesystem::is_directory(block, error)) return std::nullopt;
  if (std::filesystem::exists(block / "loop", error)) return std::nullopt;
  // A partition's directory lies inside its disk's, which says whether the
  // medium can be taken out; fixed and removable disks both count.
  auto disk = block;
  if (std::filesystem::exists(block / "partition", error)) {
    // Entries under class/block are links, so the link must be resolved first; only then is the
    // parent the disk's directory, such as sda for sda/sda1.
    disk = std::filesystem::canonical(block, error).parent_path();
    if (error) return std::nullopt;
  }
  // Only whether the attribute can be read matters here; its value is not looked at.
  if (!platform::sysfs::read_number_attribute(disk / "removable")) return std::nullopt;
  return name;
}

}  // namespace pelko::hardware
