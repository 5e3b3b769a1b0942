// Placing the outlines the page told once as forms.
#include "framework/software_drawing/outline_forms.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace pelko::framework::software_drawing {
namespace {

OutlineForm triangle(std::uint32_t id, double size) {
  return {id, Outline{{{0, 0}, {size, 0}, {0, size}}}};
}

PlacedForm moved(std::uint32_t id, double x, double y) {
  return {id, 1, 0, 0, 1, x, y};
}

TEST(OutlineForms, PlacesToldFormsAndKeepsThoseStillPlaced) {
  OutlineForms forms;
  // A quarter turn about the origin, then moved: (x, y) -> (-y + 100, x + 50).
  auto first =
      forms.place({triangle(1, 10), triangle(2, 4)}, {{1, 0, 1, -1, 0, 100, 50}, moved(2, 5, 5)});
  ASSERT_TRUE(first) << first.error();
  ASSERT_EQ(first->size(), 2u);
  EXPECT_DOUBLE_EQ((*first)[0].corners[1].x, 100);
  EXPECT_DOUBLE_EQ((*first)[0].corners[1].y, 60);
  EXPECT_DOUBLE_EQ((*first)[0].corners[2].x, 90);
  EXPECT_DOUBLE_EQ((*first)[1].corners[2].y, 9);

  // Later words only place them; one placed twice is two outlines.
  auto again = forms.place({}, {moved(1, 0, 0), moved(1, 20, 0)});
  ASSERT_TRUE(again) << again.error();
  ASSERT_EQ(again->size(), 2u);
  EXPECT_DOUBLE_EQ((*again)[1].corners[1].x, 30);

  // Form 2 was left out of that word and is gone; a bad word keeps what was held.
  EXPECT_FALSE(forms.place({}, {moved(2, 0, 0)}));
  EXPECT_FALSE(forms.place({}, {moved(1, 8190, 0)}));
  EXPECT_TRUE(forms.place({}, {moved(1, 0, 0)}));

  // A form told again under its name replaces the one before, in the word that tells it.
  auto replaced = forms.place({triangle(1, 2)}, {moved(1, 0, 0)});
  ASSERT_TRUE(replaced) << replaced.error();
  EXPECT_DOUBLE_EQ((*replaced)[0].corners[1].x, 2);
  EXPECT_DOUBLE_EQ((*forms.place({}, {moved(1, 0, 0)}))[0].corners[1].x, 2);

  // A word that places nothing lets every form go.
  EXPECT_TRUE(forms.place({}, {}));
  EXPECT_FALSE(forms.place({}, {moved(1, 0, 0)}));
}

}  // namespace
}  // namespace pelko::framework::software_drawing
