/*
 * Blocks the calling thread for the whole pause, without early wake-up.
 */
#include "core/periodic_service.hpp"

#include <thread>

namespace pelko {

void sleep_this_thread(std::chrono::milliseconds pause) {
  std::this_thread::sleep_for(pause);
}

}  // namespace pelko
