// Child process of the crash test: writes reminders until it is killed,
// printing each id once create_reminder has answered (the row is committed).
#include <unistd.h>

#include <string>

#include "storage/storage_manager.hpp"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  auto store = pelko::storage::StorageManager::open(argv[1]);
  if (!store) return 3;
  for (std::int64_t i = 0;; ++i) {
    auto created = (*store)->create_reminder("crash-" + std::to_string(i), i);
    if (!created) return 4;
    const std::string line = std::to_string(created->id) + " " + std::to_string(i) + "\n";
    if (write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
      return 5;
    }
  }
}
