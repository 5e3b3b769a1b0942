// When a lock is poisoned, and what its holders then get.
#include "core/poison_mutex.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace pelko {
namespace {

TEST(PoisonMutex, HolderThatUnwindsPoisonsTheLockForGood) {
  PoisonMutex<int> value(1);
  {
    // The lock hands out either a guard or an error. The first star takes the guard out of the
    // result and the second reaches the value, so the result has to be checked first.
    auto guard = value.lock();
    ASSERT_TRUE(guard);
    **guard = 2;
  }
  EXPECT_FALSE(value.is_poisoned());

  // The guard is destroyed while the exception unwinds, before the catch is entered, and that
  // poisons the lock. The exception is caught inside the thread because one leaving a std::thread
  // ends the process.
  std::thread failing([&] {
    try {
      auto guard = value.lock();
      **guard = 3;
      throw std::runtime_error("holder failed");
    } catch (const std::runtime_error&) {
    }
  });
  failing.join();

  EXPECT_TRUE(value.is_poisoned());
  // Tried twice, since a refused lock must neither clear the poison nor keep the mutex held.
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto again = value.lock();
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error(), "poisoned lock: another task failed inside");
  }
}

TEST(PoisonMutex, ExceptionThatStartedBeforeTheLockDoesNotPoison) {
  PoisonMutex<int> value(0);
  // Its destructor runs while an exception is already under way, and takes and releases the lock
  // in that time. An exception merely being in flight at release must not count as the holder
  // failing.
  struct LocksWhileUnwinding {
    PoisonMutex<int>& value;
    ~LocksWhileUnwinding() {
      auto guard = value.lock();
      if (guard) **guard = 7;
    }
  };
  try {
    LocksWhileUnwinding locker{value};
    throw std::runtime_error("unrelated");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(value.is_poisoned());
  EXPECT_EQ(**value.lock(), 7);
}

}  // namespace
}  // namespace pelko
