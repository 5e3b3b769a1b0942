// The click-through commands' rows.
#include "click_through/click_through_commands.hpp"

#include "click_through/click_through.hpp"

namespace pelko::click_through {
namespace {

using commands::CommandCall;
using commands::RunsOn;

// Serves set_hit_regions: the window label and the rectangles must both decode before that
// window's list is replaced, and the outcome goes back through the call.
void serve_set_hit_regions(CommandCall& call, HitRegions& hit_regions) {
  std::string label;
  std::vector<HitRect> regions;
  if (!call.arg("windowLabel", label) || !call.arg("regions", regions)) return;
  call.answer(set_hit_regions(hit_regions, label, std::move(regions)));
}

constexpr commands::CommandRow<HitRegions> kCommands[] = {
    {"set_hit_regions", RunsOn::MainThread, serve_set_hit_regions},
};

}  // namespace

std::span<const commands::CommandRow<HitRegions>> click_through_command_rows() {
  // The table has static storage, so the span stays valid after the return.
  return kCommands;
}

}  // namespace pelko::click_through
