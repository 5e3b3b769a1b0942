// Deciding when the tray item asks its watcher again and when its indicator is built anew.
#include "framework/tray_registration.hpp"

#include <algorithm>

namespace pelko::framework {

// A new owner of the name knows nothing of the item yet, whatever an answer
// of the one before said.
void TrayRegistration::watcher_appeared() {
  watcher_ = true;
  registered_ = false;
  wait_ = kPromptWait;
  checking_ = {};
  unaware_ = {};
  rebuilds_ = 0;
}

void TrayRegistration::watcher_vanished() {
  watcher_ = false;
}

void TrayRegistration::set_registered(bool registered) {
  registered_ = registered;
}

TrayRegistration::Step TrayRegistration::check(bool indicator_knows_watcher) {
  if (!wants_check()) return Step::Nothing;
  const auto waited = wait_;
  checking_ += waited;
  wait_ = checking_ < kPromptPeriod ? kPromptWait : std::min(wait_ * 2, kLongestWait);
  if (indicator_knows_watcher) {
    unaware_ = {};
    return Step::AskAgain;
  }
  // The indicator may only be late to hear of the watcher (its own watch of
  // the name answers after ours): give it time before building another.
  unaware_ += waited;
  if (unaware_ < kRebuildPatience) return Step::Nothing;
  // Every new indicator may miss the watcher the same way: a few tries only.
  if (rebuilds_ >= kMaxRebuilds) return Step::Nothing;
  ++rebuilds_;
  unaware_ = {};
  return Step::Rebuild;
}

}  // namespace pelko::framework
