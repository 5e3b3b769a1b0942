#pragma once
// The number of heap allocations (operator new) the program has made so far,
// for benchmarks of paths that must not allocate.
namespace pelko::bench {

long allocations_so_far();

}  // namespace pelko::bench
