#pragma once
// The outline forms the page has told, kept so that its later words need only
// place them (see "forms" and "placed" in paint_message.hpp).
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/expected.hpp"
#include "framework/software_drawing/paint_message.hpp"

namespace pelko::framework::software_drawing {

class OutlineForms {
 public:
  // The outlines a shapes word places on the page, taking the forms told
  // with it (a form told again under a name replaces the one before). Only
  // the forms it places are kept after it: the page tells a form again
  // before it places it once more. Fails, keeping what was held, where the
  // word places a form never told or places one beyond 8192 px.
  Expected<std::vector<Outline>> place(std::vector<OutlineForm> told,
                                       const std::vector<PlacedForm>& placed);

 private:
  std::unordered_map<std::uint32_t, Outline> forms_;
};

}  // namespace pelko::framework::software_drawing
