// The window's X input region on a real X server: set as asked from any
// thread, kept while the window is hidden and shown, and the whole window
// again when asked; an overlay's is in place before the window first maps.
#include <gtest/gtest.h>

#include <gdk/gdkx.h>

#include <thread>

#include "core/panic.hpp"
#include "framework/gtk/gtk_window.hpp"
#include "support/bus_service.hpp"
#include "support/wait_until.hpp"
#include "support/x11_probe.hpp"

namespace pelko::framework::gtk {
namespace {

class InputRegionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "needs the desktop sandbox";
    ASSERT_TRUE(x.ok());
    mark_main_thread();
    widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_decorated(GTK_WINDOW(widget), FALSE);
    gtk_window_set_default_size(GTK_WINDOW(widget), 400, 300);
    window = std::make_shared<GtkMainWindow>("main", widget);
    gtk_widget_show_all(widget);
    ASSERT_TRUE(testing::run_main_loop_until([&] { return gtk_widget_get_mapped(widget); },
                                             pelko::testing::kDeadline));
    xid = GDK_WINDOW_XID(gtk_widget_get_window(widget));
  }
  void TearDown() override {
    if (widget != nullptr) gtk_widget_destroy(widget);
  }

  bool shape_becomes(const std::vector<XRectangle>& expected) {
    return testing::run_main_loop_until(
        [&] { return testing::same_pixels(x.input_shape(xid), expected); },
        pelko::testing::kDeadline);
  }

  testing::X11Probe x;
  GtkWidget* widget = nullptr;
  std::shared_ptr<GtkMainWindow> window;
  ::Window xid = 0;
};

TEST_F(InputRegionTest, TheRegionAskedForFromAnyThreadIsTheOneTheServerHolds) {
  ASSERT_TRUE(window->set_input_region({{10, 20, 30, 40}, {30, 50, 100, 5}}));
  EXPECT_TRUE(shape_becomes({{10, 20, 30, 40}, {30, 50, 100, 5}}));

  // Many regions from another thread: the last one stays.
  std::thread([&] {
    for (int i = 0; i < 100; ++i)
      (void)window->set_input_region({{i, i, 10, 10}});
  }).join();
  EXPECT_TRUE(shape_becomes({{99, 99, 10, 10}}));

  gtk_widget_hide(widget);
  gtk_widget_show(widget);
  ASSERT_TRUE(testing::run_main_loop_until([&] { return gtk_widget_get_mapped(widget); },
                                           pelko::testing::kDeadline));
  EXPECT_TRUE(shape_becomes({{99, 99, 10, 10}})) << "after the window is shown again";

  ASSERT_TRUE(window->set_ignore_cursor_events(true));
  EXPECT_TRUE(shape_becomes({}));
  ASSERT_TRUE(window->set_ignore_cursor_events(false));
  EXPECT_TRUE(shape_becomes({{0, 0, 400, 300}})) << "the whole window";
}

// The toolkit clears the input shape as it realizes a window: an overlay
// mapped then would take every click until its region came back, and
// mutter, taking it on in that moment, would go on taking every click for
// one on the overlay.
TEST(OverlayInputRegionTest, TheOverlayMapsWithItsOwnRegionInPlace) {
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "needs the desktop sandbox";
  testing::X11Probe x;
  ASSERT_TRUE(x.ok());
  mark_main_thread();
  GtkWidget* widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(widget), 400, 300);
  GtkMainWindow window("main", widget);
  window.make_overlay(widget, [] {});
  const ::Window xid = GDK_WINDOW_XID(gtk_widget_get_window(widget));
  // One pixel at the top edge's centre stands in for an empty region.
  EXPECT_TRUE(testing::same_pixels(x.input_shape(xid), {{200, 0, 1, 1}})) << "before the map";
  gtk_widget_show_all(widget);
  ASSERT_TRUE(testing::run_main_loop_until([&] { return gtk_widget_get_mapped(widget); },
                                           pelko::testing::kDeadline));
  EXPECT_TRUE(testing::same_pixels(x.input_shape(xid), {{200, 0, 1, 1}})) << "once mapped";
  window.forget_widget();
  gtk_widget_destroy(widget);
}

}  // namespace
}  // namespace pelko::framework::gtk
