// Test entry for binaries whose tests start the application's services.
// Those services run on detached threads for the rest of the process, as in
// the program, which never returns from main but ends with _exit. Returning
// here would run the libraries' exit handlers (libX11 frees its global lock)
// while a service thread may still be calling into them, so the test binary
// ends the same way the program does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  std::fflush(nullptr);
  _exit(result);
}
