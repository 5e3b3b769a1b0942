// Reminder commands on a real database file holding 1,000 reminders.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "storage/storage_manager.hpp"

namespace {

using pelko::storage::StorageManager;

constexpr int kRows = 1000;

class StoreWithRows {
 public:
  StoreWithRows() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pelko-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    dir_ = pattern;
    auto opened = StorageManager::open(dir_ / "pelko.db");
    if (!opened) std::abort();
    store_ = *opened;
    for (int i = 0; i < kRows; ++i) {
      if (!store_->create_reminder("reminder " + std::to_string(i), 1'700'000'000 + i)) {
        std::abort();
      }
    }
  }
  ~StoreWithRows() {
    store_.reset();
    std::filesystem::remove_all(dir_);
  }
  StorageManager& store() { return *store_; }

 private:
  std::filesystem::path dir_;
  std::shared_ptr<StorageManager> store_;
};

// One insert (a commit to the write-ahead log) with 1,000 rows present; each
// created row is deleted again outside the timing so the count stays put.
void BM_CreateReminder(benchmark::State& state) {
  StoreWithRows fixture;
  for (auto _ : state) {
    auto created = fixture.store().create_reminder("stand up", 1'700'000'500);
    state.PauseTiming();
    if (!created || !fixture.store().delete_reminder(created->id)) {
      state.SkipWithError("create failed");
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CreateReminder);

// The whole list, 1,000 rows, as db_list_reminders reads it.
void BM_ListReminders(benchmark::State& state) {
  StoreWithRows fixture;
  for (auto _ : state) {
    auto listed = fixture.store().list_reminders();
    if (!listed || listed->size() != kRows) state.SkipWithError("list failed");
    benchmark::DoNotOptimize(listed);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ListReminders);

// The pair the page issues after adding a reminder: create, then list.
void BM_CreateThenList(benchmark::State& state) {
  StoreWithRows fixture;
  for (auto _ : state) {
    auto created = fixture.store().create_reminder("stand up", 1'700'000'500);
    auto listed = fixture.store().list_reminders();
    benchmark::DoNotOptimize(listed);
    state.PauseTiming();
    if (!created || !listed || !fixture.store().delete_reminder(created->id)) {
      state.SkipWithError("create or list failed");
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CreateThenList);

}  // namespace
