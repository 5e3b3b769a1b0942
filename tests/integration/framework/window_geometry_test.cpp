// The window's cached geometry follows the real window on a real X server, and
// another thread reads it while the main loop is busy.
#include <gtest/gtest.h>

#include <future>

#include "core/panic.hpp"
#include "framework/gtk/gtk_window.hpp"
#include "support/bus_service.hpp"
#include "support/wait_until.hpp"

namespace pelko::framework::gtk {
namespace {

using namespace std::chrono_literals;

// Compares the geometry that GtkMainWindow caches with what its queries answer, on an undecorated
// window at 50,60 of 300 by 200. SetUp leaves the window hidden, so each test shows it if it needs
// to. Changes reach the cache while the main loop runs, so the tests wait with settles_on rather
// than read once. The last two tests read the cache with the loop standing still and after the
// widget is gone.
class WindowGeometryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "needs the desktop sandbox";
    mark_main_thread();
    widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_decorated(GTK_WINDOW(widget), FALSE);
    gtk_window_set_default_size(GTK_WINDOW(widget), 300, 200);
    gtk_window_move(GTK_WINDOW(widget), 50, 60);
    window = std::make_shared<GtkMainWindow>("main", widget);
  }
  void TearDown() override {
    if (widget != nullptr) gtk_widget_destroy(widget);
  }

  // What the answering-on-the-main-thread queries say now.
  WindowGeometry queried() {
    return WindowGeometry{*window->is_visible(), *window->outer_position(), *window->outer_size(),
                          *window->scale_factor()};
  }
  static bool same(const WindowGeometry& a, const WindowGeometry& b) {
    return a.visible == b.visible && a.position == b.position && a.size == b.size &&
           a.scale_factor == b.scale_factor;
  }
  // Waits until the cache agrees with the queries and with expect.
  bool settles_on(const std::function<bool(const WindowGeometry&)>& expect) {
    return testing::run_main_loop_until(
        [&] {
          // All three must agree. Right after a move the cache and the queries could still match
          // on the old place, 50,60, and only expect tells that from the new one. An empty cache
          // just means waiting on.
          auto cached = window->geometry();
          return cached && same(*cached, queried()) && expect(*cached);
        },
        pelko::testing::kDeadline);
  }

  GtkWidget* widget = nullptr;
  std::shared_ptr<GtkMainWindow> window;
};

TEST_F(WindowGeometryTest, FollowsShowMoveResizeAndHide) {
  // The geometry can be read before the window is first shown.
  auto before = window->geometry();
  ASSERT_TRUE(before);
  EXPECT_FALSE(before->visible);

  gtk_widget_show_all(widget);
  EXPECT_TRUE(settles_on([](const WindowGeometry& g) {
    // With no decoration there is no frame to add, so the outer position and size are the very
    // numbers given in SetUp.
    return g.visible && g.position == PhysicalPosition{50, 60} && g.size == PhysicalSize{300, 200};
  }));

  // Both requests go out before the loop runs again, and one wait has to see both take effect.
  ASSERT_TRUE(window->set_position({400, 300}));
  ASSERT_TRUE(window->set_size({500, 250}));
  EXPECT_TRUE(settles_on([](const WindowGeometry& g) {
    return g.position == PhysicalPosition{400, 300} && g.size == PhysicalSize{500, 250};
  }));

  ASSERT_TRUE(window->hide());
  EXPECT_TRUE(settles_on([](const WindowGeometry& g) { return !g.visible; }));
  ASSERT_TRUE(window->show());
  EXPECT_TRUE(settles_on([](const WindowGeometry& g) { return g.visible; }));
}

TEST_F(WindowGeometryTest, AnotherThreadReadsItWithoutTheMainLoop) {
  gtk_widget_show_all(widget);
  // The cache has to be up to date before the loop stops, as nothing refreshes it afterwards.
  ASSERT_TRUE(settles_on([](const WindowGeometry& g) { return g.visible; }));
  // The main loop does not run while the other thread asks.
  auto read = std::async(std::launch::async, [this] { return window->geometry(); });
  // Blocks the main thread. A read that needed the main loop would not be ready by the deadline.
  ASSERT_EQ(read.wait_for(pelko::testing::kDeadline), std::future_status::ready);
  auto geometry = read.get();
  ASSERT_TRUE(geometry);
  EXPECT_TRUE(geometry->visible);
}

TEST_F(WindowGeometryTest, AGoneWidgetHasNoGeometry) {
  gtk_widget_destroy(widget);
  // Keeps TearDown from destroying the widget a second time.
  widget = nullptr;
  window->forget_widget();
  EXPECT_FALSE(window->geometry());
}

}  // namespace
}  // namespace pelko::framework::gtk
