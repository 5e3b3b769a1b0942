// When the web process asks for a full collection: only past a margin over
// where its memory settled, the mark following what the page really keeps.
#include "framework/gtk/web_process/full_collection_pace.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace pelko::web_process {
namespace {

constexpr std::size_t MiB = 1u << 20;

struct Course {
  const char* name;
  std::vector<std::size_t> samples_mib;
  std::vector<bool> collects;
};

class FullCollectionPaceCourses : public testing::TestWithParam<Course> {};

TEST_P(FullCollectionPaceCourses, CollectsOnlyPastTheMargin) {
  const Course& course = GetParam();
  FullCollectionPace pace;
  ASSERT_EQ(course.samples_mib.size(), course.collects.size());
  for (std::size_t i = 0; i < course.samples_mib.size(); ++i)
    EXPECT_EQ(pace.collect_after(course.samples_mib[i] * MiB), course.collects[i])
        << "sample " << i << " (" << course.samples_mib[i] << " MiB)";
}

INSTANTIATE_TEST_SUITE_P(
    Courses, FullCollectionPaceCourses,
    testing::Values(
        // Wobbling within the margin never costs a collection.
        Course{"usual", {35, 40, 38, 43, 36, 42}, {false, false, false, false, false, false}},
        // A climbing floor: collected as it passes the margin, and the sample
        // after a collection is the new mark even when it is higher.
        Course{"climbing",
               {35, 39, 44, 36, 40, 45, 37},
               {false, false, true, false, false, true, false}},
        // A lower sample lowers the mark, so a later rise is measured from it.
        Course{"falling", {50, 40, 47, 49}, {false, false, false, true}},
        // Memory the page keeps costs one collection, then raises the mark.
        Course{"kept", {35, 50, 50, 52, 57}, {false, true, false, false, false}},
        // Exactly at the margin is not past it.
        Course{"edge", {30, 38, 38}, {false, false, false}}),
    [](const testing::TestParamInfo<Course>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pelko::web_process
