// Placing the outline forms the page told.
#include "framework/software_drawing/outline_forms.hpp"

#include <cmath>
#include <utility>

namespace pelko::framework::software_drawing {

// Turns placed forms into outlines by looking up each id and mapping its corners through the
// placement's six numbers. The forms used are then stored for the next call, replacing the earlier
// set. Both failures return before the stored forms are touched.
Expected<std::vector<Outline>> OutlineForms::place(std::vector<OutlineForm> told,
                                                   const std::vector<PlacedForm>& placed) {
  // The search runs from the end, so the last of two told forms with the same id wins.
  auto find = [&](std::uint32_t id) -> const Outline* {
    // The word's own forms first: they replace those kept under their names.
    for (auto it = told.rbegin(); it != told.rend(); ++it)
      if (it->id == id) return &it->outline;
    auto kept = forms_.find(id);
    return kept == forms_.end() ? nullptr : &kept->second;
  };
  std::vector<Outline> outlines;
  outlines.reserve(placed.size());
  for (const PlacedForm& at : placed) {
    const Outline* form = find(at.id);
    if (form == nullptr) return fail("a placed outline names a form not told");
    Outline outline;
    outline.corners.reserve(form->corners.size());
    for (const Corner& corner : form->corners) {
      const Corner mapped{at.a * corner.x + at.c * corner.y + at.e,
                          at.b * corner.x + at.d * corner.y + at.f};
      // Written as a negated "within" test so that NaN, which fails every comparison, is refused
      // too.
      if (!(std::abs(mapped.x) <= kMaxSpotRadius && std::abs(mapped.y) <= kMaxSpotRadius))
        return fail("a placed outline lies within 8192 px");
      outline.corners.push_back(mapped);
    }
    outlines.push_back(std::move(outline));
  }
  // Built apart because find still reads forms_; an id placed twice is copied once.
  std::unordered_map<std::uint32_t, Outline> kept;
  for (const PlacedForm& at : placed)
    if (!kept.contains(at.id)) kept.emplace(at.id, *find(at.id));
  forms_ = std::move(kept);
  return outlines;
}

}  // namespace pelko::framework::software_drawing
