// Several first starts that open one fresh file at the same moment.
#include <gtest/gtest.h>

#include <latch>
#include <thread>

#include "store_test_support.hpp"

namespace pelko::storage::testing {
namespace {

// Four threads open the same fresh database path together, and each must succeed, leaving a file
// with the current schema version and WAL journaling. The race is repeated in a new directory each
// round, because one round may miss a bad interleaving.
TEST(StoreConcurrentOpen, FirstStartsAtOnceAllOpenTheFreshFile) {
  constexpr int kRounds = 30;
  constexpr int kOpeners = 4;
  for (int round = 0; round < kRounds; ++round) {
    TempDir dir;
    const auto path = dir.file("pelko.db");
    // No thread opens the file until all four have arrived here.
    std::latch start(kOpeners);
    // The slots exist before the threads start and each thread writes only its own, so no lock is
    // needed.
    std::vector<std::string> outcomes(kOpeners);
    std::vector<std::thread> openers;
    for (int i = 0; i < kOpeners; ++i) {
      openers.emplace_back([&, i] {
        start.arrive_and_wait();
        auto store = StorageManager::open(path);
        outcomes[i] = store ? "ok" : store.error();
      });
    }
    for (auto& opener : openers)
      opener.join();
    for (const auto& outcome : outcomes)
      ASSERT_EQ(outcome, "ok") << "round " << round;
    auto db = raw_connection(path);
    EXPECT_EQ(read_schema_version(db), kSchemaVersion);
    EXPECT_EQ(std::get<0>(*db.query_row<std::string>("PRAGMA journal_mode")), "wal");
  }
}

}  // namespace
}  // namespace pelko::storage::testing
