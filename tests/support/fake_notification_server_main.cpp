// The fake notification server as a program of its own, for checks of the
// real program: serves until it is ended.
#include <pthread.h>
#include <csignal>
#include <cstdio>

#include "support/fake_notification_server.hpp"
#include "support/wait_until.hpp"

int main() {
  // Blocked before the server's thread starts, so only sigwait sees them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  pelko::testing::FakeNotificationServer server;
  if (!server.wait_until_owned(pelko::testing::kDeadline)) return 1;
  std::puts("ready");
  std::fflush(stdout);
  int received = 0;
  sigwait(&signals, &received);
  return 0;
}
