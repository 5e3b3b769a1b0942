// Screen capture, text recognition, the blocklist and the selected text on a
// real X server with a window manager and a compositor.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "context/captured_context.hpp"
#include "context/screen_capture.hpp"
#include "platform/x11/clipboard_reader.hpp"
#include "platform/x11/display.hpp"
#include "support/child_process.hpp"
#include "support/wait_until.hpp"
#include "support/x11_probe.hpp"

namespace pelko::context {
namespace {

using namespace std::chrono_literals;
using pelko::testing::ChildProcess;
using pelko::testing::TempDir;
using pelko::testing::X11Probe;
using Pixels = std::vector<std::uint8_t>;

// Polls check until it holds or the deadline passes.
template <class Check>
bool eventually(Check check, std::chrono::milliseconds timeout = pelko::testing::kDeadline) {
  // The check runs before the clock is looked at, so it gets at least one try even with a timeout
  // of zero. A slow check may end past the deadline and still count.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (check()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
}

// One of our test windows, shown until the object ends.
class ShownWindow {
 public:
  // Starts the program, then blocks until a window with this title exists. If none appears it
  // throws; process_ is already built by then, so its destructor still runs.
  ShownWindow(X11Probe& probe, const std::string& program, const std::string& title,
              std::vector<std::string> content)
      : process_([&] {
          std::vector<std::string> argv = {program, "--title", title};
          argv.insert(argv.end(), content.begin(), content.end());
          return argv;
        }()) {
    auto window = probe.wait_for_window(title, pelko::testing::kDeadline);
    if (!window) throw std::runtime_error("the window " + title + " did not appear");
    window_ = *window;
    // Position and size are read once here, so a window moved or resized later leaves these values
    // stale.
    std::tie(x_, y_) = probe.position(window_);
    const auto attributes = probe.attributes(window_);
    width_ = attributes.width;
    height_ = attributes.height;
  }

  ::Window window() const { return window_; }
  int x() const { return x_; }
  int y() const { return y_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // Waits for xdotool to end, not for the focus to arrive: tests poll get_active_window_info()
  // afterwards before they rely on it.
  void activate() {
    ChildProcess xdotool({"/usr/bin/xdotool", "windowactivate", std::to_string(window_)});
    xdotool.wait_for_exit(pelko::testing::kDeadline);
  }

 private:
  ChildProcess process_;
  ::Window window_ = 0;
  int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
};

class CaptureTest : public ::testing::Test {
 protected:
  // A failed assertion here keeps the test body from running, so the tests use the probe and the
  // thread's display without checking again.
  void SetUp() override {
    ASSERT_TRUE(probe.ok()) << "needs the desktop sandbox";
    ASSERT_NE(platform::x11::thread_display(), nullptr);
  }

  // Every pixel of the capture has the colour (0xRRGGBB) where inside says
  // so, and all four bytes 0 elsewhere.
  static bool shows(const Pixels& pixels, int width, unsigned long rgb,
                    const std::function<bool(int, int)>& inside) {
    // Pixels lie row after row, four bytes each: with a width of 40, pixel 85 is x 5, y 2. An
    // empty buffer passes, as there is nothing to compare.
    for (std::size_t i = 0; i < pixels.size() / 4; ++i) {
      const int x = static_cast<int>(i) % width;
      const int y = static_cast<int>(i) / width;
      const std::uint8_t* pixel = &pixels[i * 4];
      if (inside(x, y)) {
        // Blue comes first: 0xC08040 must be stored as 0x40, 0x80, 0xC0. The fourth byte is not
        // compared inside the area, but has to be 0 outside it.
        if (pixel[0] != (rgb & 0xFF) || pixel[1] != ((rgb >> 8) & 0xFF) ||
            pixel[2] != ((rgb >> 16) & 0xFF))
          return false;
      } else if (pixel[0] != 0 || pixel[1] != 0 || pixel[2] != 0 || pixel[3] != 0) {
        return false;
      }
    }
    return true;
  }

  X11Probe probe;
};

TEST_F(CaptureTest, AWindowsPixelsInBlueGreenRedOrder) {
  ShownWindow window(probe, PELKO_TEST_WINDOW, "solid capture",
                     {"--colour", "C08040", "--geometry", "120x90+200+150"});
  const auto everywhere = [](int, int) { return true; };
  // Polled, since a window can exist before its colour is on the screen. The 40x30 area starts 10
  // pixels in and so stays within the 120x90 window; it must give 4800 bytes.
  EXPECT_TRUE(eventually([&] {
    auto pixels = capture_screen_region(window.x() + 10, window.y() + 10, 40, 30);
    return pixels && pixels->size() == 40u * 30 * 4 && shows(*pixels, 40, 0xC08040, everywhere);
  }));
}

TEST_F(CaptureTest, PartsOutsideTheScreenStayZero) {
  // No channel of this colour is 0, so a pixel taken from the screen cannot pass for one left
  // blank.
  probe.create_backdrop(0x336699);
  const int screen_width = DisplayWidth(probe.display(), DefaultScreen(probe.display()));
  const int screen_height = DisplayHeight(probe.display(), DefaultScreen(probe.display()));
  struct Case {
    const char* what;
    int x, y;
    std::function<bool(int, int)> on_screen;
  };
  // The capture is 20x20. Started at -10, -6, its pixel 10, 6 is the screen's 0, 0, so the first
  // 10 columns and 6 rows stay zero. At the other corner only 5 columns and 12 rows are on the
  // screen. From x -100 it ends at -81, before the first column.
  const std::vector<Case> cases = {
      {"over the top-left corner", -10, -6, [](int x, int y) { return x >= 10 && y >= 6; }},
      {"over the bottom-right corner", screen_width - 5, screen_height - 12,
       [](int x, int y) { return x < 5 && y < 12; }},
      {"wholly off the screen", -100, 50, [](int, int) { return false; }},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(eventually([&] {
      auto pixels = capture_screen_region(c.x, c.y, 20, 20);
      return pixels && shows(*pixels, 20, 0x336699, c.on_screen);
    })) << c.what;
  }
}

TEST_F(CaptureTest, AWidthOfZeroIsAnErrorForAnOpenWindow) {
  ShownWindow window(probe, PELKO_TEST_WINDOW, "open window",
                     {"--colour", "FFFFFF", "--geometry", "60x60+200+150"});
  window.activate();
  // The answer depends on which window is active: a blocked one gives a context without a picture,
  // as the next test shows. So an ordinary window has to be active before the call.
  ASSERT_TRUE(eventually([] { return get_active_window_info().title == "open window"; }));
  auto context = capture_region_and_ocr(0, 0, 0, 100);
  ASSERT_FALSE(context);
  EXPECT_EQ(context.error(), "Invalid width or height");
}

TEST_F(CaptureTest, NothingIsCapturedWhileAPasswordManagerHasTheFocus) {
  // Declared before the window, so that the process run from this folder ends before the folder
  // object does.
  TempDir folder;
  const auto vault = folder.path() / "keepassxc";
  // The same test program under another file name: the process name reported for the active window
  // follows it, and that is what gets the window blocked.
  std::filesystem::copy_file(PELKO_TEST_WINDOW, vault);
  std::filesystem::permissions(vault, std::filesystem::perms::owner_all);
  ShownWindow window(probe, vault.string(), "Passwords",
                     {"--colour", "202020", "--geometry", "80x80+200+150"});
  window.activate();
  ASSERT_TRUE(eventually([] { return get_active_window_info().process_name == "keepassxc"; }));

  // Being blocked is no error: the context arrives with the window's title and the flag, but with
  // neither picture nor text.
  auto context = capture_region_and_ocr(window.x(), window.y(), 80, 80);
  ASSERT_TRUE(context) << context.error();
  EXPECT_EQ(context->window.title, "Passwords");
  EXPECT_TRUE(context->window.is_blocked);
  EXPECT_FALSE(context->screenshot);
  EXPECT_FALSE(context->text);
}

TEST_F(CaptureTest, TheTextOfAPictureOnTheScreen) {
  ShownWindow window(probe, PELKO_TEST_WINDOW, "picture",
                     {"--image", PELKO_OCR_FIXTURE, "--geometry", "+200+150"});
  window.activate();
  ASSERT_TRUE(eventually([] { return get_active_window_info().title == "picture"; }));
  EXPECT_FALSE(get_active_window_info().is_blocked);

  // Kept outside the lambda so that the last answer survives the polling. The wait is only an
  // EXPECT, so after a timeout the ASSERT below can still print the error.
  Expected<CapturedContext> context = fail("not captured");
  EXPECT_TRUE(eventually([&] {
    context = capture_region_and_ocr(window.x(), window.y(), window.width(), window.height());
    return context && context->text.has_value();
  }));
  ASSERT_TRUE(context) << context.error();
  EXPECT_EQ(context->text, "Quiet river stones");
  ASSERT_TRUE(context->screenshot);
  // "Qk" is how base64 writes the letters "BM" that open a BMP file.
  EXPECT_TRUE(context->screenshot->starts_with("data:image/bmp;base64,Qk"));
  EXPECT_EQ(context->window.process_name, "pelko_test_window");
}

// xclip holding one selection, until the object ends.
class Xclip {
 public:
  Xclip(const std::string& selection, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the file is complete before
    // xclip starts to read it.
    std::ofstream(folder_.path() / "text") << text;
    Display* display = platform::x11::thread_display();
    const Atom atom = XInternAtom(display, selection == "primary" ? "PRIMARY" : "CLIPBOARD", False);
    // Read before xclip starts: an owner left from earlier would otherwise be taken for the new
    // one.
    const ::Window before = XGetSelectionOwner(display, atom);
    process_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"/usr/bin/xclip", "-quiet", "-selection", selection, "-i",
                                 (folder_.path() / "text").string()});
    if (!eventually([&] {
          const ::Window now = XGetSelectionOwner(display, atom);
          return now != None && now != before;
        }))
      throw std::runtime_error("xclip did not take " + selection);
  }

 private:
  // Declared before process_, so xclip ends before the folder holding its input goes.
  TempDir folder_;
  std::unique_ptr<ChildProcess> process_;
};

TEST_F(CaptureTest, TheSelectedTextComesFromPrimaryAndTheClipboardStays) {
  // The two selections hold different texts, so reading the wrong one would show.
  Xclip clipboard("clipboard", "on the clipboard");
  Xclip selected("primary", "before");
  Display* display = platform::x11::thread_display();
  const Atom clipboard_atom = XInternAtom(display, "CLIPBOARD", False);
  const ::Window clipboard_owner = XGetSelectionOwner(display, clipboard_atom);

  EXPECT_EQ(capture_selected_text(), "before");
  // An unchanged owner shows that the clipboard was not borrowed for the read, not even to be put
  // back afterwards.
  EXPECT_EQ(XGetSelectionOwner(display, clipboard_atom), clipboard_owner);
  platform::x11::ClipboardReader reader(display);
  auto text = reader.read();
  ASSERT_TRUE(text) << text.error();
  EXPECT_EQ(text->text, "on the clipboard");
}

TEST_F(CaptureTest, NothingSelectedReadsEmpty) {
  Display* display = platform::x11::thread_display();
  // Setting the owner to None empties the selection. XSync then waits until the server has done
  // so, so the read cannot meet an earlier owner.
  XSetSelectionOwner(display, XInternAtom(display, "PRIMARY", False), None, CurrentTime);
  XSync(display, False);
  EXPECT_EQ(capture_selected_text(), "");
}

}  // namespace
}  // namespace pelko::context
