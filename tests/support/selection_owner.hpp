#pragma once
// Owns the CLIPBOARD selection from its own thread and X connection and
// answers conversions to the targets it was given, as a copying program does.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <map>
#include <string>
#include <thread>

namespace pelko::testing {

// An answer written exactly as given, whatever the target asked for.
struct RawSelectionAnswer {
  std::string type;  // atom name
  int format = 8;
  std::string data;  // format 16/32: the client-side items (shorts/longs) as bytes
};

struct SelectionOwnerOptions {
  std::size_t incremental_chunk = 0;  // above this size, send in pieces; 0: never
  bool answers = true;                // false: takes requests and never answers
  // Waits this long before each further piece, as a slow or hostile owner does.
  std::chrono::milliseconds piece_delay{0};
  // Target name → answer used in place of the target's data (TARGETS too).
  std::map<std::string, RawSelectionAnswer> raw_answers;
};

// Target name → data; TARGETS is answered from the names.
using SelectionTargets = std::map<std::string, std::string>;

class SelectionOwner {
 public:
  using Options = SelectionOwnerOptions;

  explicit SelectionOwner(SelectionTargets targets, Options options = {});
  ~SelectionOwner();
  SelectionOwner(const SelectionOwner&) = delete;
  SelectionOwner& operator=(const SelectionOwner&) = delete;

  // Conversions asked of us so far (TARGETS included).
  int requests() const { return requests_; }
  // The window of the last conversion asked of us: the reader's own window.
  unsigned long last_requestor() const { return last_requestor_; }

 private:
  void serve();

  std::map<std::string, std::string> targets_;
  Options options_;
  std::atomic<bool> owning_{false};
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::atomic<unsigned long> last_requestor_{0};
  std::thread thread_;
};

}  // namespace pelko::testing
