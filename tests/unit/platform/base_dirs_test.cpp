// The XDG base directories from the environment.
#include "platform/xdg/base_dirs.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

namespace pelko::platform::xdg {
namespace {

// Sets an environment variable (or removes it, for none) for one scope.
class ScopedEnv {
 public:
  // Keeps a copy of the old value before changing it, because the pointer from getenv may go stale
  // once setenv runs.
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    // No value removes the variable, while an empty text sets it to empty. The table below has a
    // row for each.
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  // Tells a variable that was unset from one that was empty and puts back the right one.
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  // A copy would restore the variable a second time.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the object.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(BaseDirs, DataAndConfigHomeTakeAbsoluteValuesElseTheHomeDefaults) {
  ScopedEnv home("HOME", "/home/ada");
  struct Case {
    std::optional<std::string> value;
    const char* data_home;
    const char* config_home;
  };
  const Case cases[] = {
      {"/srv/xdg", "/srv/xdg", "/srv/xdg"},
      {"relative/xdg", "/home/ada/.local/share", "/home/ada/.config"},  // invalid: ignored
      {"", "/home/ada/.local/share", "/home/ada/.config"},
      {std::nullopt, "/home/ada/.local/share", "/home/ada/.config"},
  };
  for (const auto& c : cases) {
    // Both go out of scope at the end of each round, so no row sees the values of the one before.
    ScopedEnv data("XDG_DATA_HOME", c.value);
    ScopedEnv config("XDG_CONFIG_HOME", c.value);
    EXPECT_EQ(user_data_home(), std::filesystem::path(c.data_home)) << c.value.value_or("unset");
    EXPECT_EQ(user_config_home(), std::filesystem::path(c.config_home))
        << c.value.value_or("unset");
  }
}

}  // namespace
}  // namespace pelko::platform::xdg
