// Panic reports, and what a panic ends on and off the main thread.
#include "core/panic.hpp"

#include <gtest/gtest.h>

#include <atomic>

#include "core/thread.hpp"

namespace pelko {
namespace {

TEST(PanicReport, DescriptionIsQuotedWithMessage) {
  PanicInfo info{"bad \"thing\"\\ here", std::source_location::current()};
  const std::string report = format_panic_report(info, "<frames>");
  // The description is written as a quoted string: its line break becomes a backslash and an n,
  // and quotes and backslashes inside the message are escaped. The location is taken from info
  // itself, so moving this test in the file does not break it.
  const std::string expected_first =
      "PANIC: \"panicked at " + std::string(info.location.file_name()) + ":" +
      std::to_string(info.location.line()) + ":" + std::to_string(info.location.column()) +
      ":\\nbad \\\"thing\\\"\\\\ here\"\n";
  EXPECT_EQ(report.substr(0, expected_first.size()), expected_first);
  EXPECT_NE(report.find("\nLocation: "), std::string::npos);
  // The tail is 20 characters long, counting its leading line break. Comparing the end of the
  // report also shows that nothing follows the frames.
  EXPECT_EQ(report.substr(report.size() - 20), "\nBacktrace: <frames>");
}

TEST(PanicReport, PayloadWithoutTextEndsAfterTheColumn) {
  // Without a message the colon and line break after the column must go too, not just the text.
  PanicInfo info{std::nullopt, std::source_location::current()};
  const std::string description = panic_description(info);
  EXPECT_EQ(description, "panicked at " + std::string(info.location.file_name()) + ":" +
                             std::to_string(info.location.line()) + ":" +
                             std::to_string(info.location.column()));
}

TEST(Panic, OffTheMainThreadEndsOnlyThatThreadAfterTheHook) {
  std::atomic<int> reports{0};
  std::string message;
  // The hook runs on the panicking thread and writes to locals of this test. The plain string can
  // be read afterwards because the thread has been joined by then.
  set_panic_hook([&](const PanicInfo& info) {
    message = info.message.value_or("");
    ++reports;
  });
  const bool completed = run_on_thread_and_join([] { panic("worker gave up"); }, 0, "spawn");
  EXPECT_FALSE(completed);
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(message, "worker gave up");

  // An exception that escapes a thread body is reported like a panic.
  const bool threw = run_on_thread_and_join([] { throw std::runtime_error("oops"); }, 0, "spawn");
  // The count goes from one to two, so each failure calls the hook once, and the first one did not
  // use the hook up.
  EXPECT_FALSE(threw);
  EXPECT_EQ(reports, 2);
  EXPECT_EQ(message, "oops");
  // The hook refers to locals by reference, so it has to be removed before they go out of scope.
  set_panic_hook(nullptr);
}

}  // namespace
}  // namespace pelko
