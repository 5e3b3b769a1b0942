#pragma once
// The program behind a notification's sender, asked for the moment the
// sender joins the bus (or, for one there before us, when its call is seen).
// A sender such as notify-send leaves the bus as soon as the server has
// answered; a question asked after that finds nobody. So the monitor's filter
// asks the bus without waiting, the answer is read as soon as it comes, and
// the thread that handles the call picks it up later.
#include <gio/gio.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace pelko::notifications {

class SenderPrograms : public std::enable_shared_from_this<SenderPrograms> {
 public:
  // Senders whose answer is kept; the oldest leaves for a new one. Every
  // connection that joins the bus is asked about, so this holds many more
  // than the programs that send notifications at the same time.
  static constexpr std::size_t kCapacity = 256;

  // Any thread, GDBus's filter included: never waits. Asks bus (a connection
  // that may ask questions) for sender's process.
  void look_up(GDBusConnection* bus, const std::string& sender);

  // The sender's program (its executable's path, else the name the kernel
  // keeps for a process that has just ended), waiting at most timeout for
  // an answer asked for by look_up. None when nothing was asked for the
  // sender or no program is known.
  std::optional<std::string> take(const std::string& sender, std::chrono::milliseconds timeout);

 private:
  struct Entry {
    std::string sender;
    bool answered = false;
    std::optional<std::string> program;
  };
  void answer(const std::string& sender, std::optional<std::string> program);

  std::mutex mutex_;
  std::condition_variable answered_;
  std::deque<Entry> entries_;
};

// The program of the process pid: its executable's path, else its comm.
std::optional<std::string> program_of_process(unsigned pid);

}  // namespace pelko::notifications
