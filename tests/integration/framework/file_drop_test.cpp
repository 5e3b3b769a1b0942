// Files dragged onto a web view from another program over XDND, driven with
// XTest: they become window events, and the page never sees them. Drags
// without files stay the page's.
#include "framework/gtk/file_drop.hpp"

#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

// Xlib's macros clash with the test framework's names: included after it.
#include <X11/extensions/XTest.h>

#include <fstream>
#include <thread>

#include "support/bus_service.hpp"
#include "support/child_process.hpp"
#include "support/wait_until.hpp"
#include "support/x11_probe.hpp"

namespace pelko::framework::gtk {
namespace {

using namespace std::chrono_literals;

// Records the page's own drag events.
constexpr const char* kPage = R"(<html><body style="margin:0;height:100vh"><script>
  window.seen = [];
  for (const type of ['dragenter', 'drop'])
    document.addEventListener(type, (e) => { window.seen.push(type); e.preventDefault(); });
  document.addEventListener('dragover', (e) => e.preventDefault());
</script></body></html>)";

// A position in root-window coordinates, the kind XTest moves the pointer to and
// gdk_window_get_origin answers in.
struct Point {
  int x;
  int y;
};

// The pointer as a user's hand, from its own X connection.
class Hand {
 public:
  Hand() : display_(XOpenDisplay(nullptr)) {}
  ~Hand() { XCloseDisplay(display_); }
  // Walks in a straight line from at_ to the target, 15 ms a step, so the default 30 steps take at
  // least 450 ms. Multiplying before dividing keeps the integer steps even, and the last one lands
  // exactly on the target: 20 pixels left in 5 steps goes -4, -8, -12, -16, -20.
  void move_to(Point to, int steps = 30) {
    for (int i = 1; i <= steps; ++i) {
      XTestFakeMotionEvent(display_, -1, at_.x + (to.x - at_.x) * i / steps,
                           at_.y + (to.y - at_.y) * i / steps, CurrentTime);
      XFlush(display_);
      std::this_thread::sleep_for(15ms);
    }
    // Changed only after the loop, since each step is reckoned from the starting point.
    at_ = to;
  }
  // Comes before the first move_to: at_ starts at 0,0 wherever the pointer really is, and a walk
  // from there would cross the screen from the corner.
  void jump_to(Point to) {
    XTestFakeMotionEvent(display_, -1, to.x, to.y, CurrentTime);
    XFlush(display_);
    at_ = to;
    std::this_thread::sleep_for(100ms);
  }
  void button(bool down) {
    XTestFakeButtonEvent(display_, 1, down, CurrentTime);
    // Without the flush the event could stay in Xlib's buffer through the sleep, and the source
    // would not have the pause to react in.
    XFlush(display_);
    std::this_thread::sleep_for(100ms);
  }

 private:
  Display* display_;
  Point at_{0, 0};
};

// Holds a window with a web view and a FileDropTarget that appends what it reports to events. A
// test starts the source program with start_source, hands the point it gets to drag, then compares
// two records: described() for the window events, and page_saw() for what the page's script noted.
// SetUp leaves the page loaded and target set, which drag relies on.
class FileDropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "needs the desktop sandbox";
    window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "pelko-drop-target");
    gtk_window_set_default_size(GTK_WINDOW(window), 600, 500);
    gtk_window_move(GTK_WINDOW(window), 100, 100);
    view = webkit_web_view_new();
    gtk_container_add(GTK_CONTAINER(window), view);
    drops.emplace(view, [this](const WindowEvent& event) { events.push_back(event); });

    bool loaded = false;
    g_signal_connect(view, "load-changed",
                     G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer done) {
                       if (event == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(done) = true;
                     }),
                     &loaded);
    webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), kPage, "https://pelko.test/");
    gtk_widget_show_all(window);
    // The page must have run its script before a drag starts, or its listeners would miss events.
    ASSERT_TRUE(testing::run_main_loop_until([&] { return loaded; }, pelko::testing::kDeadline));
    // The handler writes to a local of this method, so it has to go before the method returns.
    g_signal_handlers_disconnect_by_data(view, &loaded);
    target = centre_of(gtk_widget_get_window(window));
  }
  void TearDown() override {
    drops.reset();
    // TearDown runs even when SetUp stopped early, before there was a window.
    if (window != nullptr) gtk_widget_destroy(window);
  }

  // The predicate never holds, so the loop runs the full 300 ms and GDK learns where the window
  // ended up. An origin of 100,100 and a size of 600 by 500 give 400,350.
  Point centre_of(GdkWindow* gdk_window) {
    int x = 0, y = 0;
    testing::run_main_loop_until([] { return false; }, 300ms);  // let it be placed
    gdk_window_get_origin(gdk_window, &x, &y);
    return {x + gdk_window_get_width(gdk_window) / 2, y + gdk_window_get_height(gdk_window) / 2};
  }

  // Starts the source program and answers the centre of its window.
  Point start_source(const std::string& kind, const std::vector<std::string>& items) {
    // At 1200 the source stands clear of the view, which is asked to be at 100 and 600 wide. The
    // program needs at least one item, and exits at once without.
    std::vector<std::string> argv = {PELKO_DRAG_SOURCE, "1200", "300", kind};
    argv.insert(argv.end(), items.begin(), items.end());
    source.emplace(argv);
    testing::X11Probe x;
    auto found = x.wait_for_window("pelko-drag-source", pelko::testing::kDeadline);
    // EXPECT and a plain return, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(found) << "the drag source did not appear";
    if (!found) return {0, 0};
    const auto [left, top] = x.position(*found);
    const auto attributes = x.attributes(*found);
    return {left + attributes.width / 2, top + attributes.height / 2};
  }

  // Drags from the source into the view; drops there or takes it back out.
  void drag(Point from, bool drop) {
    std::atomic<bool> done{false};
    std::thread hand_thread([&] {
      Hand hand;
      hand.jump_to(from);
      hand.button(true);
      hand.move_to({from.x - 20, from.y}, 5);  // past the drag threshold
      hand.move_to(target);
      hand.move_to({target.x + 30, target.y + 10}, 10);
      // The button is then released over the source's window instead of the view.
      if (!drop) hand.move_to(from);
      hand.button(false);
      done = true;
    });
    testing::run_main_loop_until([&] { return done.load(); }, pelko::testing::kDeadline);
    hand_thread.join();
    testing::run_main_loop_until([] { return false; }, 500ms);  // late events
  }

  // Answers the page's events joined by commas. An empty answer means the page saw nothing; "?"
  // means the script failed or did not answer in time, so a failure cannot pass for silence.
  std::string page_saw() {
    std::optional<std::string> seen;
    webkit_web_view_evaluate_javascript(
        WEBKIT_WEB_VIEW(view), "window.seen.join(',')", -1, nullptr, nullptr, nullptr,
        +[](GObject* object, GAsyncResult* result, gpointer out) {
          JSCValue* value =
              webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(object), result, nullptr);
          // Both branches give memory from GLib's allocator, so one g_free fits either.
          char* text = value != nullptr ? jsc_value_to_string(value) : g_strdup("?");
          *static_cast<std::optional<std::string>*>(out) = text;
          g_free(text);
          if (value != nullptr) g_object_unref(value);
        },
        &seen);
    testing::run_main_loop_until([&] { return seen.has_value(); }, pelko::testing::kDeadline);
    return seen.value_or("?");
  }

  // One line for each event, as "drop /tmp/a /tmp/b". An event of another kind becomes an empty
  // line, so it still upsets a comparison.
  std::vector<std::string> described() const {
    std::vector<std::string> out;
    for (const auto& event : events) {
      std::visit(
          [&](const auto& e) {
            using E = std::decay_t<decltype(e)>;
            std::string line;
            if constexpr (std::is_same_v<E, DragEntered>) line = "enter";
            if constexpr (std::is_same_v<E, FilesDropped>) line = "drop";
            if constexpr (std::is_same_v<E, DragLeft>) line = "leave";
            if constexpr (std::is_same_v<E, DragEntered> || std::is_same_v<E, FilesDropped>) {
              for (const auto& path : e.paths)
                line += " " + path;
            }
            out.push_back(line);
          },
          event);
    }
    return out;
  }

  GtkWidget* window = nullptr;
  GtkWidget* view = nullptr;
  // Reset in TearDown before the view it was made for is destroyed.
  std::optional<FileDropTarget> drops;
  std::vector<WindowEvent> events;
  Point target{};
  std::optional<testing::ChildProcess> source;
  testing::TempDir files;
};

// The path must be absolute. Special bytes come out escaped, "a folder" as "a%20folder", so a test
// that compares paths also checks that they are decoded again.
std::string uri_of(const std::filesystem::path& path) {
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  std::string out = uri;
  g_free(uri);
  return out;
}

TEST_F(FileDropTest, ThreeFilesDroppedArriveOnceInOrder) {
  // The names hold a blank and a character outside ASCII, both escaped in the URI. All three are
  // regular files, "a folder" too.
  const std::vector<std::filesystem::path> paths = {
      files.path() / "b.txt", files.path() / "a folder", files.path() / "c \xF0\x9F\x90\xB1.png"};
  for (const auto& path : paths)
    std::ofstream(path) << "x";
  const Point from = start_source("files", {uri_of(paths[0]), uri_of(paths[1]), uri_of(paths[2])});
  drag(from, true);
  const std::string listed =
      " " + paths[0].string() + " " + paths[1].string() + " " + paths[2].string();
  // The whole list is compared: the pointer moves on inside the view for ten more steps, and a
  // second "enter" for those would fail here.
  EXPECT_EQ(described(), (std::vector<std::string>{"enter" + listed, "drop" + listed}));
  EXPECT_EQ(page_saw(), "") << "the page never sees a drag of files";
}

TEST_F(FileDropTest, DraggedInAndOutAgain) {
  const auto path = files.path() / "note.txt";
  // The file is never created; only its address is dragged, and the path is still expected in the
  // event.
  const Point from = start_source("files", {uri_of(path)});
  drag(from, false);
  EXPECT_EQ(described(), (std::vector<std::string>{"enter " + path.string(), "leave"}));
}

TEST_F(FileDropTest, DragsWithoutFilesMakeNoEventAndStayThePages) {
  const Point from = start_source("text", {"just some words"});
  drag(from, true);
  EXPECT_TRUE(events.empty());
  // This also shows that the page's listeners work, so the empty answer for files means something.
  // The page gets its drop because it cancels dragover.
  EXPECT_EQ(page_saw(), "dragenter,drop");
}

TEST_F(FileDropTest, WebLinksAreNoFiles) {
  // Offered as "files", the link travels as text/uri-list just like real files, so the format
  // alone must not make an event.
  const Point from = start_source("files", {"https://example.com/page.html"});
  drag(from, true);
  EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace pelko::framework::gtk
