#pragma once
// Shared pieces of the store tests: a temporary folder, a clock the test
// moves by hand, and a second raw connection for writing fixtures the way
// another program (or an older build) would.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "storage/schema.hpp"
#include "storage/sqlite.hpp"
#include "storage/storage_manager.hpp"

namespace pelko::storage::testing {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pelko-store-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path file(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Unix milliseconds that only move when the test says so. Set throw_next to
// make the next read throw (a failure inside an operation that holds the
// store's lock poisons it).
class ManualClock {
 public:
  explicit ManualClock(std::int64_t start_ms) : state_(std::make_shared<State>()) {
    state_->now.store(start_ms);
  }
  UnixMillisClock as_clock() const {
    return [state = state_] {
      if (state->throw_next.exchange(false)) throw std::runtime_error("clock failed");
      return state->now.load();
    };
  }
  void set(std::int64_t ms) { state_->now.store(ms); }
  void advance(std::int64_t ms) { state_->now.fetch_add(ms); }
  std::int64_t now() const { return state_->now.load(); }
  void throw_next() { state_->throw_next.store(true); }

 private:
  struct State {
    std::atomic<std::int64_t> now{0};
    std::atomic<bool> throw_next{false};
  };
  std::shared_ptr<State> state_;
};

inline constexpr std::int64_t kSomeTimeMs = 1'700'000'000'000;  // Nov 2023

// A second connection to the same file, for fixtures and inspection.
inline sqlite::Connection raw_connection(const std::filesystem::path& path) {
  auto connection = sqlite::Connection::open(
      path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
  EXPECT_TRUE(connection.has_value()) << connection.error();
  return std::move(*connection);
}

inline void exec(sqlite::Connection& db, const std::string& sql) {
  auto done = db.execute_batch(sql);
  ASSERT_TRUE(done.has_value()) << sql << ": " << done.error();
}

inline std::int64_t count(sqlite::Connection& db, const std::string& sql) {
  auto row = db.query_row<std::int64_t>(sql);
  EXPECT_TRUE(row.has_value()) << sql << ": " << (row ? "" : row.error());
  return row ? std::get<0>(*row) : -1;
}

inline std::shared_ptr<StorageManager> open_store(const std::filesystem::path& path,
                                                  UnixMillisClock clock = system_unix_millis) {
  auto store = StorageManager::open(path, std::move(clock));
  EXPECT_TRUE(store.has_value()) << store.error();
  return store ? *store : nullptr;
}

// A store on a fresh file whose clock the test drives.
struct StoreFixture : ::testing::Test {
  TempDir dir;
  ManualClock clock{kSomeTimeMs};
  std::shared_ptr<StorageManager> store = open_store(dir.file("pelko.db"), clock.as_clock());
  sqlite::Connection raw = raw_connection(dir.file("pelko.db"));
};

}  // namespace pelko::storage::testing
