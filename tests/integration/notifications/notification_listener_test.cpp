// The listener against a real session bus: a notification server of ours,
// real senders (notify-send, gdbus, a connection of this test), desktop
// entries and an icon in a data folder made for the test.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "core/periodic_service.hpp"
#include "fakes/fake_host.hpp"
#include "notifications/app_icon.hpp"
#include "notifications/app_resolution.hpp"
#include "notifications/bus_notification_source.hpp"
#include "notifications/notification_listener.hpp"
#include "platform/dbus/monitor.hpp"
#include "platform/procfs/processes.hpp"
#include "support/bmp_bytes.hpp"
#include "support/child_process.hpp"
#include "support/fake_notification_server.hpp"
#include "support/wait_until.hpp"

namespace pelko::notifications {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ChildProcess;

using testing::kDeadline;
// Sends notifications over a session bus and follows them through BusNotificationSource and
// NotificationListener to the events a FakeHost records. DataDirs first lays out the desktop
// entries and icons from which senders get their names and pictures. Listening ties server, source
// and listener together: a test sends, waits with shown until the source lists the notification,
// then calls tick by hand. The first tick only takes note of what is already listed, so a test
// that expects an announcement ticks once before it sends. Two tests go without Listening, one to
// run the listener on its own thread and one to use a private bus.
constexpr const char* kChatId = "org.pelko.TestChat";

// Desktop entries and icons made for the test, searched first. GIO reads XDG_DATA_DIRS once,
// so it is set before any test runs.
class DataDirs : public ::testing::Environment {
 public:
  // The process id keeps two runs at the same time out of each other's folder, and TearDown can
  // remove the whole tree.
  static fs::path root() { return "/tmp/pelko-notify-data-" + std::to_string(::getpid()); }
  static fs::path chat_program() { return root() / "bin/test-chat"; }

  static fs::path launcher() { return root() / "bin/launcher"; }

  static void write_program(const fs::path& path) {
    // The temporary stream closes at the end of this statement, so the script is complete before
    // it becomes executable. GLib turns down a desktop entry whose program it cannot find as an
    // executable.
    std::ofstream(path) << "#!/bin/sh\nexit 0\n";
    ::chmod(path.c_str(), 0755);
  }
  static void write_entry(const std::string& id, const std::string& name, const std::string& exec,
                          const std::string& icon) {
    // The file name without ".desktop" is the application's id, the same text that a sender puts
    // in its desktop-entry hint.
    std::ofstream(root() / "applications" / (id + ".desktop"))
        << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=" << exec
        << "\nIcon=" << icon << "\n";
  }
  static void write_icon(const std::string& name, guint32 rgba) {
    GdkPixbuf* picture = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 16, 16);
    // The colour is packed as red, green, blue, alpha from the highest byte down: 0xFF0000FF is
    // opaque red and 0x00FF00FF opaque green. The 16 by 16 size agrees with the theme folder the
    // file goes into.
    gdk_pixbuf_fill(picture, rgba);
    const fs::path path = root() / "icons/hicolor/16x16/apps" / (name + ".png");
    ASSERT_TRUE(gdk_pixbuf_save(picture, path.c_str(), "png", nullptr, nullptr));
    g_object_unref(picture);
  }

  void SetUp() override {
    // The folders come first, because an ofstream does not create missing ones and would fail
    // without a word.
    fs::create_directories(root() / "applications");
    fs::create_directories(root() / "bin");
    fs::create_directories(root() / "icons/hicolor/16x16/apps");
    write_program(chat_program());
    write_program(launcher());
    // The %u is a placeholder for a URL and not part of the program, so finding the entry by its
    // program has to look at the first word of Exec.
    write_entry(kChatId, "Pelko Test Chat", chat_program().string() + " %u", "pelko-test-chat");
    // Two applications started through one launcher, as sandboxed ones are.
    write_entry("org.pelko.SandboxedA", "Sandboxed A", launcher().string() + " run a",
                "pelko-test-green");
    write_entry("org.pelko.SandboxedB", "Sandboxed B", launcher().string() + " run b",
                "pelko-test-chat");
    write_icon("pelko-test-chat", 0xFF0000FF);
    write_icon("pelko-test-green", 0x00FF00FF);
    // The system folders stay: image types are recognised through their MIME data.
    ::setenv("XDG_DATA_DIRS", (root().string() + ":/usr/local/share:/usr/share").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root() / "home").c_str(), 1);
  }
  void TearDown() override { fs::remove_all(root()); }
};
// Runs during static initialization, before main, which registers the folders in time for every
// test. GoogleTest owns the object from here on and deletes it.
const auto* const kDataDirs = ::testing::AddGlobalTestEnvironment(new DataDirs);

// Handed to a listener as its clock. It always answers 1, so nothing derived from the time can
// differ between runs.
std::uint64_t no_clock() {
  return 1;
}

void run(std::vector<std::string> argv) {
  ChildProcess sender(std::move(argv));
  // Waiting for exit status 0 also catches a refused call, as gdbus ends with an error then. A
  // failed assertion leaves this function but not the test that called it.
  ASSERT_EQ(sender.wait_for_exit(kDeadline), 0);
}

// Notify through gdbus, as a script would.
void gdbus_notify(const std::string& app_name, std::uint32_t replaces, const std::string& summary,
                  const std::string& hints) {
  // The arguments follow the order of Notify: name, id to replace, icon, summary, body, actions,
  // hints, timeout in milliseconds. A replaces value of 0 asks for a new notification, and hints
  // is a dictionary in GVariant text form, "{}" when empty.
  run({"/usr/bin/gdbus", "call", "--session", "--dest", "org.freedesktop.Notifications",
       "--object-path", "/org/freedesktop/Notifications", "--method",
       "org.freedesktop.Notifications.Notify", app_name, std::to_string(replaces), "", summary,
       "the body", "[]", hints, "5000"});
}

// The order of the members matters: the listener is built from app and source, so it comes after
// them and is destroyed before them, and the server outlives all of them.
struct Listening {
  testing::FakeNotificationServer server;
  std::pair<framework::AppHandle, std::shared_ptr<testing::FakeHost>> app =
      testing::make_fake_app();
  std::shared_ptr<BusNotificationSource> source = std::make_shared<BusNotificationSource>();
  NotificationListener listener{app.first, std::make_shared<SeenIds>(), source,
                                [](const SourceApp& sender) {
                                  return resolve_app_source(sender.aumid, sender.display_name,
                                                            sender.icon);
                                },
                                no_clock};

  Listening() {
    // The server must own its name before a test sends, or the first notification could go
    // nowhere. The baseline comes next, so the listener is set up before anything is sent.
    EXPECT_TRUE(server.wait_until_owned(kDeadline));
    EXPECT_TRUE(listener.baseline());
  }

  // Waits until the source lists a notification with this summary.
  std::optional<SourceNotification> shown(const std::string& summary) {
    std::optional<SourceNotification> found;
    testing::wait_until(
        [&] {
          const auto list = source->read();
          for (const auto& entry : *list) {
            // The first text is the summary. If several entries share it the last one listed wins,
            // and after the deadline the result is empty, which the callers assert on.
            if (entry && entry->texts.at(0) == summary) found = entry;
          }
          return found.has_value();
        },
        kDeadline);
    return found;
  }

  std::vector<Json> announced() const {
    std::vector<Json> out;
    for (const auto& event : app.second->events_named(kSystemNotificationEvent))
      out.push_back(event.payload);
    return out;
  }
};

TEST(NotificationListenerOnTheBus, ANewNotificationIsAnnouncedOnceWithItsSendersNameAndIcon) {
  Listening l;
  run({"/usr/bin/notify-send", "-a", "Before", "shown before the first read"});
  ASSERT_TRUE(l.shown("shown before the first read"));
  l.listener.tick();  // seeding pass

  gdbus_notify("", 0, "hello", "{'desktop-entry': <'org.pelko.TestChat'>}");
  auto entry = l.shown("hello");
  ASSERT_TRUE(entry);
  // Two passes over the same list: the second must add nothing, which the count of one below
  // checks.
  l.listener.tick();
  l.listener.tick();

  const auto announced = l.announced();
  ASSERT_EQ(announced.size(), 1u);
  EXPECT_EQ(announced[0]["title"], "hello");
  EXPECT_EQ(announced[0]["text"], "the body");
  EXPECT_EQ(announced[0]["aumid"], kChatId);
  // The payload carries the numeric id as a string.
  EXPECT_EQ(announced[0]["id"], std::to_string(*entry->id));
  EXPECT_EQ(announced[0]["app_name"], "Pelko Test Chat");  // no app_name: the entry's Name
  const auto icon = testing::bmp_bytes(announced[0]["app_icon"].get<std::string>());
  // A 54-byte header and 16 * 16 pixels of 4 bytes: 54 + 1024 = 1078.
  ASSERT_EQ(icon.size(), 1078u);
  EXPECT_EQ(std::vector<std::uint8_t>(icon.begin() + 54, icon.begin() + 58),
            (std::vector<std::uint8_t>{0, 0, 255, 255}));  // red, opaque, as blue-green-red-alpha
  EXPECT_EQ(l.app.second->events_named(kDevLogEvent).at(0).payload,
            "[Notification AppInfo] AUMID='org.pelko.TestChat', DisplayName='Pelko Test Chat', "
            "Id='org.pelko.TestChat'");
}

TEST(NotificationListenerOnTheBus, AHugeNotificationIsKeptCutToTheLimits) {
  Listening l;
  // A 1 MB name, a 4 MB summary and an 8 MB body.
  run({PELKO_NOTIFY_SENDER, std::to_string(1 << 20), std::to_string(4 << 20),
       std::to_string(8 << 20)});
  std::optional<SourceNotification> found;
  testing::wait_until(
      [&] {
        const auto list = l.source->read();
        for (const auto& entry : *list) {
          // The stored summary is already cut, so comparing it with the full text sent, as shown
          // does, would never match; its first letters are enough.
          if (entry && entry->texts.at(0).starts_with("sss")) found = entry;
        }
        return found.has_value();
      },
      kDeadline);
  ASSERT_TRUE(found);
  // The 4 MB summary and the 1 MB name are both cut to 1024 characters, the 8 MB body to 8192.
  EXPECT_EQ(found->texts.at(0), std::string(1024, 's'));
  EXPECT_EQ(found->texts.at(1), std::string(8192, 'b'));
  EXPECT_EQ(found->app.display_name, std::string(1024, 'a'));
}

TEST(NotificationListenerOnTheBus,
     NotifySendIsNamedByItsAppNameAndAReplacementIsNotAnnouncedAgain) {
  Listening l;
  // Nothing is listed yet, so this pass uses up the seeding and the next notification counts as
  // new.
  l.listener.tick();
  run({"/usr/bin/notify-send", "-a", "Build Watcher", "build done", "all green"});
  auto entry = l.shown("build done");
  ASSERT_TRUE(entry);
  l.listener.tick();
  ASSERT_EQ(l.announced().size(), 1u);
  EXPECT_EQ(l.announced()[0]["app_name"], "Build Watcher");

  // Naming the existing id makes this a replacement: the texts change but the id stays, and the id
  // is what the listener remembers as announced.
  gdbus_notify("Build Watcher", *entry->id, "build done again", "{}");
  auto replaced = l.shown("build done again");
  ASSERT_TRUE(replaced);
  EXPECT_EQ(replaced->id, entry->id);
  l.listener.tick();
  EXPECT_EQ(l.announced().size(), 1u);

  l.server.close(*entry->id);
  // A notification closed by the server has to leave the source's list too, not just the screen.
  ASSERT_TRUE(testing::wait_until([&] { return l.source->read()->empty(); }, kDeadline));
}

TEST(NotificationListenerOnTheBus, GlibNotificationsAreAnnouncedUnderTheirApplication) {
  Listening l;
  l.listener.tick();
  // Both calls use the same application id and the same notification id, "message", so the second
  // updates the first instead of adding one.
  const auto add = [](const std::string& title) {
    run({"/usr/bin/gdbus", "call", "--session", "--dest", "org.gtk.Notifications", "--object-path",
         "/org/gtk/Notifications", "--method", "org.gtk.Notifications.AddNotification", kChatId,
         "message", "{'title': <'" + title + "'>, 'body': <'from GLib'>}"});
  };
  add("from a GLib application");
  ASSERT_TRUE(l.shown("from a GLib application"));
  l.listener.tick();
  add("the same one, updated");
  ASSERT_TRUE(l.shown("the same one, updated"));
  l.listener.tick();
  const auto announced = l.announced();
  // Both versions were listed when a tick ran, yet the update stays silent because the pair of ids
  // was announced before.
  ASSERT_EQ(announced.size(), 1u);
  EXPECT_EQ(announced[0]["text"], "from GLib");
  EXPECT_EQ(announced[0]["app_name"], "Pelko Test Chat");
  EXPECT_TRUE(announced[0]["app_icon"].is_string());

  // Removal names the same pair of ids as the call that added the notification.
  run({"/usr/bin/gdbus", "call", "--session", "--dest", "org.gtk.Notifications", "--object-path",
       "/org/gtk/Notifications", "--method", "org.gtk.Notifications.RemoveNotification", kChatId,
       "message"});
  ASSERT_TRUE(testing::wait_until([&] { return l.source->read()->empty(); }, kDeadline));
}

TEST(NotificationListenerOnTheBus, TheSenderIsTheProcessTheBusVouchesForNeverTheSenderPidHint) {
  Listening l;
  l.listener.tick();
  // A live process with a different executable: if the hint were believed, the announcement would
  // carry the path of sleep and not that of this test.
  ChildProcess other({"/bin/sleep", "60"});
  ASSERT_TRUE(testing::wait_until(
      [&] { return platform::procfs::executable_path(other.pid()).has_value(); }, kDeadline));

  // From a connection of this process, which stays alive to be asked about.
  GDBusConnection* own = testing::new_session_connection();
  ASSERT_NE(own, nullptr);
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&hints, "{sv}", "sender-pid", g_variant_new_int64(other.pid()));
  // This is a path and not an application id, so it must name no entry, and the sender's program
  // is left as the identity.
  g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string("../../evil"));
  // Building the arguments consumes the hints builder, so it needs no clearing afterwards. The
  // nullptr stands for an empty list of actions.
  GVariant* reply = testing::call_method(
      own, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
      "org.freedesktop.Notifications", "Notify",
      g_variant_new("(susssasa{sv}i)", "", 0u, "", "forged", "", nullptr, &hints, -1));
  ASSERT_NE(reply, nullptr);
  g_variant_unref(reply);

  ASSERT_TRUE(l.shown("forged"));
  l.listener.tick();
  const auto announced = l.announced();
  ASSERT_EQ(announced.size(), 1u);
  const auto own_program = platform::procfs::executable_path(::getpid());
  ASSERT_TRUE(own_program);
  // The connection belongs to this test process, so the bus reports this process id and the
  // announcement carries this executable's path.
  EXPECT_EQ(announced[0]["aumid"], *own_program);
  EXPECT_NE(announced[0]["aumid"], *platform::procfs::executable_path(other.pid()));
  g_object_unref(own);
}

TEST(NotificationListenerOnTheBus, RunningOnItsOwnThreadAnnouncesANewNotificationOnce) {
  testing::FakeNotificationServer server;
  ASSERT_TRUE(server.wait_until_owned(kDeadline));
  auto [app, host] = testing::make_fake_app();
  auto manager = std::make_shared<NotificationManager>();
  ServiceThread listener = start_notification_listener(app, manager->seen_ids());
  // The lock on the ids lasts just for this check, so the listener's thread can go on adding to
  // them between two polls.
  const auto seen_any = [&] {
    auto ids = manager->seen_ids()->lock();
    return ids && !(*ids)->empty();
  };
  // Markers until one has been seen: the listener is then past its first read.
  for (int marker = 0; !seen_any(); ++marker) {
    // Gives up after 20 markers with up to a second of waiting for each, so a listener that never
    // starts fails the test instead of hanging it.
    ASSERT_LT(marker, 20);
    run({"/usr/bin/notify-send", "marker " + std::to_string(marker)});
    testing::wait_until(seen_any, 1s);
  }
  // Markers sent after the first read may have been announced too, so the final check counts from
  // here and not from zero.
  const auto before = host->events_named(kSystemNotificationEvent).size();
  run({"/usr/bin/notify-send", "-a", "Timer", "tea is ready"});
  const auto tea = [&] {
    std::size_t count = 0;
    for (const auto& event : host->events_named(kSystemNotificationEvent))
      count += event.payload["title"] == "tea is ready" ? 1 : 0;
    return count;
  };
  ASSERT_TRUE(testing::wait_until([&] { return tea() > 0; }, kDeadline));
  // Two more cycles: still announced once.
  testing::wait_until([&] { return tea() > 1; }, 3s);
  // The wait before this is expected to run out. A second announcement would end it early and make
  // the count 2.
  EXPECT_EQ(tea(), 1u);
  EXPECT_EQ(host->events_named(kSystemNotificationEvent).size(), before + 1);
}

std::vector<std::uint8_t> first_pixel(const std::optional<std::string>& url) {
  // No icon gives an empty pixel, which equals no expected colour, so a missing icon fails the
  // comparison.
  if (!url) return {};
  const auto bytes = testing::bmp_bytes(*url);
  // The pixels start after the 54 header bytes, and the four bytes read are blue, green, red and
  // alpha.
  return {bytes.begin() + 54, bytes.begin() + 58};
}

TEST(AppIcons, FromTheEntryThatRunsTheProgramOrThatTheSenderNames) {
  using Pixel = std::vector<std::uint8_t>;
  EXPECT_EQ(first_pixel(extract_exe_icon(DataDirs::chat_program())), (Pixel{0, 0, 255, 255}));
  // A launcher shared by applications with different icons pictures none of them.
  EXPECT_FALSE(extract_exe_icon(DataDirs::launcher()));
  // The id settles what the launcher alone cannot: entry A has the green icon, entry B the red
  // one.
  EXPECT_EQ(first_pixel(extract_app_icon("org.pelko.SandboxedA", DataDirs::launcher())),
            (Pixel{0, 255, 0, 255}));
  // Text that is no valid id falls back to the program, whose one entry has the red icon.
  EXPECT_EQ(first_pixel(extract_app_icon("not/an id", DataDirs::chat_program())),
            (Pixel{0, 0, 255, 255}));
  EXPECT_FALSE(extract_exe_icon(DataDirs::root() / "bin/missing"));
}

// A bus of our own whose policy allows or refuses monitoring.
class PrivateBus {
 public:
  explicit PrivateBus(bool allow_monitoring) {
    const fs::path config = dir_.path() / "bus.conf";
    // In a bus policy the last matching rule wins, so the deny line has to follow the general
    // allow lines. The stream closes with this statement, before the daemon reads the file.
    std::ofstream(config)
        << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig><type>session</type>"
        << "<listen>unix:path=" << (dir_.path() / "socket").string() << "</listen>"
        << "<auth>EXTERNAL</auth><policy context=\"default\">"
           "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
           "<allow own=\"*\"/>"
        << (allow_monitoring ? ""
                             : "<deny send_destination=\"org.freedesktop.DBus\" "
                               "send_interface=\"org.freedesktop.DBus.Monitoring\"/>")
        << "</policy></busconfig>\n";
    daemon_ = std::make_unique<ChildProcess>(std::vector<std::string>{
        "/usr/bin/dbus-daemon", "--nofork", "--config-file=" + config.string()});
    EXPECT_TRUE(testing::wait_until([&] { return fs::exists(dir_.path() / "socket"); }, kDeadline));
  }
  std::string address() const { return "unix:path=" + (dir_.path() / "socket").string(); }

 private:
  // Declared before the daemon so that it is destroyed after it: the folder holds the socket and
  // the configuration the daemon uses.
  testing::TempDir dir_;
  std::unique_ptr<ChildProcess> daemon_;
};

TEST(NotificationListenerOnTheBus, ABusThatRefusesMonitoringEndsTheListenerSilently) {
  // The allowing bus is the counter-check: it shows that a false baseline comes from the refusal
  // and not from the private bus itself.
  for (const bool allow : {true, false}) {
    PrivateBus bus(allow);
    // The bus itself works either way: only the monitoring request differs.
    ASSERT_TRUE(testing::wait_until(
        [&] { return platform::dbus::open_private_connection(bus.address()).has_value(); },
        kDeadline));
    auto [app, host] = testing::make_fake_app();
    NotificationListener listener(
        app, std::make_shared<SeenIds>(), std::make_shared<BusNotificationSource>(bus.address()),
        [](const SourceApp&) { return AppSource{}; }, no_clock);
    EXPECT_EQ(listener.baseline(), allow);
    // A refusal shows in the return value alone; the host gets no event of any kind, not even a
    // log line.
    EXPECT_TRUE(host->events().empty());
  }
}

}  // namespace
}  // namespace pelko::notifications
