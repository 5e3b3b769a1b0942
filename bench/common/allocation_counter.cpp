// Counting allocations for the benchmarks.
#include "common/allocation_counter.hpp"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Replaces the global operator new and delete with malloc and free, tallying requests in one
// relaxed atomic.
std::atomic<long> allocations{0};

}  // namespace

void* operator new(std::size_t size) {
  // Counted before malloc runs, so a request that throws is counted too.
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace pelko::bench {

long allocations_so_far() {
  return allocations.load(std::memory_order_relaxed);
}

}  // namespace pelko::bench
