// Asking the bus for the program behind a notification's sender.
#include "notifications/sender_programs.hpp"

#include <algorithm>
#include <fstream>

#include "core/text.hpp"
#include "platform/procfs/processes.hpp"

namespace pelko::notifications {
namespace {

constexpr int kLookupTimeoutMs = 1000;

struct Lookup {
  std::weak_ptr<SenderPrograms> programs;
  std::string sender;
};

}  // namespace

std::optional<std::string> program_of_process(unsigned pid) {
  if (pid == 0) return std::nullopt;
  if (auto path = platform::procfs::executable_path(static_cast<pid_t>(pid))) {
    return lossy_utf8(*path);
  }
  // A process that has just ended keeps its comm until it is reaped.
  std::ifstream file("/proc/" + std::to_string(pid) + "/comm");
  std::string comm;
  if (!std::getline(file, comm) || comm.empty()) return std::nullopt;
  return lossy_utf8(comm);
}

void SenderPrograms::look_up(GDBusConnection* bus, const std::string& sender) {
  {
    std::lock_guard lock(mutex_);
    if (std::ranges::any_of(entries_, [&](const Entry& e) { return e.sender == sender; })) return;
    if (entries_.size() >= kCapacity) entries_.pop_front();
    entries_.push_back({sender, false, std::nullopt});
  }
  // The reply is handled on the thread that asked (GDBus's own, from a
  // filter), right when it arrives: the process may end a moment later.
  g_dbus_connection_call(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "GetConnectionUnixProcessID", g_variant_new("(s)", sender.c_str()), G_VARIANT_TYPE("(u)"),
      G_DBUS_CALL_FLAGS_NONE, kLookupTimeoutMs, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Lookup> lookup(static_cast<Lookup*>(data));
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
        std::optional<std::string> program;
        if (reply != nullptr) {
          guint32 pid = 0;
          g_variant_get(reply, "(u)", &pid);
          g_variant_unref(reply);
          program = program_of_process(pid);
        }
        if (auto programs = lookup->programs.lock()) {
          programs->answer(lookup->sender, std::move(program));
        }
      },
      new Lookup{weak_from_this(), sender});
}

void SenderPrograms::answer(const std::string& sender, std::optional<std::string> program) {
  {
    std::lock_guard lock(mutex_);
    auto entry = std::ranges::find(entries_, sender, &Entry::sender);
    if (entry == entries_.end()) return;
    entry->answered = true;
    entry->program = std::move(program);
  }
  answered_.notify_all();
}

std::optional<std::string> SenderPrograms::take(const std::string& sender,
                                                std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  auto find = [&] { return std::ranges::find(entries_, sender, &Entry::sender); };
  answered_.wait_for(lock, timeout, [&] {
    auto entry = find();
    return entry == entries_.end() || entry->answered;
  });
  auto entry = find();
  if (entry == entries_.end()) return std::nullopt;
  // Kept for the sender's next calls: a unique name is never given again.
  return entry->program;
}

}  // namespace pelko::notifications
