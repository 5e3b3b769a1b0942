// Choosing the data directory.
#include "shell/data_dir.hpp"

#include <gtest/gtest.h>

namespace pelko::shell {
namespace {

// The first two choices are used as they stand. Only the third gets the application's folder
// appended, and a null there leaves a path relative to the working directory.
TEST(DataDir, FirstNamedChoiceWins) {
  using std::filesystem::path;
  EXPECT_EQ(choose_data_dir(path("/l"), path("/r"), "/env"), path("/l"));
  EXPECT_EQ(choose_data_dir(std::nullopt, path("/r"), "/env"), path("/r"));
  EXPECT_EQ(choose_data_dir(std::nullopt, std::nullopt, "/env"), path("/env/com.pelko.desktop"));
  EXPECT_EQ(choose_data_dir(std::nullopt, std::nullopt, nullptr), path("./pelko_data"));
}

}  // namespace
}  // namespace pelko::shell
