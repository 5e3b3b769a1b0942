// The desktop's side of tray icons for tests: item watchers, the desktop's
// host, and a reader of an item's menu.
#include "support/status_notifier_host.hpp"

#include <thread>
#include "support/wait_until.hpp"

namespace pelko::testing {
namespace {

// Registrations reach the fake watcher as bus calls, whose handler stores each address under a
// mutex that wait_for_item also takes while it polls. An address found there, or listed by the
// real indicator service, is what a TrayItemClient needs to read an item's properties, walk its
// menu and click a row. The two client classes each hold their own session connection, make
// blocking calls and turn a missing reply into an empty or false result. The interface described
// here has to agree with the handlers below, which pick methods and properties by comparing these
// names.
constexpr const char* kWatcherXml = R"(<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>)";

constexpr const char* kIndicatorService =
    "/usr/libexec/ayatana-indicator-application/ayatana-indicator-application-service";

// An item as watchers list it: its bus name, and its object path unless it
// is the standard one.
TrayItemAddress listed_item(const std::string& entry) {
  // A bus name cannot contain a slash, so the first one starts the path: ":1.7/org/item" gives
  // ":1.7" and "/org/item".
  const auto slash = entry.find('/');
  if (slash == std::string::npos) return {entry, "/StatusNotifierItem"};
  return {entry.substr(0, slash), entry.substr(slash)};
}

}  // namespace

// With no unready time, ready_at() equals took_name_at(), so only the counter makes this watcher
// refuse.
FakeStatusNotifierWatcher::FakeStatusNotifierWatcher(int refusals)
    : FakeStatusNotifierWatcher(refusals, Unready::Refusing, std::chrono::milliseconds(0)) {}

// With no counted refusals, time alone decides: Refusing returns errors until unready_for has
// passed, while Silent holds the call and then accepts it.
FakeStatusNotifierWatcher::FakeStatusNotifierWatcher(Unready unready,
                                                     std::chrono::milliseconds unready_for)
    : FakeStatusNotifierWatcher(0, unready, unready_for) {}

FakeStatusNotifierWatcher::FakeStatusNotifierWatcher(int refusals, Unready unready,
                                                     std::chrono::milliseconds unready_for)
    : refusals_(refusals), unready_(unready), unready_for_(unready_for) {
  // Created last because its handlers use the members set up above through this. It is also the
  // last member declared, so it is destroyed first, while the mutex and the list still exist.
  service_.emplace(
      "org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher", kWatcherXml,
      [this](const std::string& sender, const std::string& method, GVariant* parameters,
             GError** error) -> GVariant* {
        // Taken once, on entry, and for every method, so a silent watcher delays host
        // registrations too. With unready_for at 500 ms, a call 200 ms after the name was taken is
        // early and one at 500 ms is not.
        const bool ready = Clock::now() >= ready_at();
        // A busy watcher's calls wait on the bus until it gets to them.
        if (!ready && unready_ == Unready::Silent) std::this_thread::sleep_until(ready_at());
        // After a silent wait ready is still false, but that counts as a refusal only in Refusing
        // mode, so the held call goes on to be accepted. With refusals_ at 2, calls that find
        // refused_ at 0 and 1 fail and the next one passes.
        const bool refusing = refused_ < refusals_ || (!ready && unready_ == Unready::Refusing);
        if (method == "RegisterStatusNotifierItem" && refusing) {
          // Counts refusals of both kinds, by number and by time.
          ++refused_;
          // A null return with the error set is how the handler makes the caller's registration
          // fail.
          g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_OBJECT, "not ready yet");
          return nullptr;
        }
        if (method == "RegisterStatusNotifierItem") {
          // The "&s" format borrows the text from parameters, so nothing is freed here and the
          // address below takes its own copy.
          const gchar* service = nullptr;
          g_variant_get(parameters, "(&s)", &service);
          // Items name either their object path (on the caller's connection)
          // or a bus name (with the standard path).
          TrayItemAddress item = service[0] == '/'
                                     ? TrayItemAddress{sender, service}
                                     : TrayItemAddress{service, "/StatusNotifierItem"};
          std::lock_guard lock(mutex_);
          // Only the first registration sets the time. It is written under the same lock as the
          // list, so whoever sees an item also sees its time.
          if (items_.empty()) first_item_at_ = Clock::now();
          items_.push_back(std::move(item));
        }
        return g_variant_new("()");
      },
      [this](const std::string& property) -> GVariant* {
        // True without any host having registered, so an item that checks for a host before
        // showing itself finds one.
        if (property == "IsStatusNotifierHostRegistered") return g_variant_new_boolean(TRUE);
        if (property == "ProtocolVersion") return g_variant_new_int32(0);
        if (property == "RegisteredStatusNotifierItems") {
          std::lock_guard lock(mutex_);
          GVariantBuilder builder;
          g_variant_builder_init(&builder, G_VARIANT_TYPE("as"));
          // Joins name and path without a separator, the form listed_item splits again: ":1.7" and
          // "/StatusNotifierItem" become ":1.7/StatusNotifierItem".
          for (const auto& item : items_)
            g_variant_builder_add(&builder, "s", (item.bus_name + item.object_path).c_str());
          return g_variant_builder_end(&builder);
        }
        return nullptr;
      });
  service_->wait_until_owned(pelko::testing::kDeadline);
}

std::optional<TrayItemAddress> FakeStatusNotifierWatcher::wait_for_item(
    std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The list is checked before the clock, so even a zero timeout gets one look. The lock ends
  // before the sleep, otherwise the handler could not add an item meanwhile.
  do {
    {
      std::lock_guard lock(mutex_);
      if (!items_.empty()) return items_.front();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (std::chrono::steady_clock::now() < deadline);
  return std::nullopt;
}

FakeStatusNotifierWatcher::Clock::time_point FakeStatusNotifierWatcher::first_item_at() {
  // Before any registration this returns the clock's epoch, not a usable time.
  std::lock_guard lock(mutex_);
  return first_item_at_;
}

// All four variables point below home, so that settings, data and cache land in the test's
// directory instead of the user's.
IndicatorService::IndicatorService(const std::filesystem::path& home)
    : process_({kIndicatorService}, {{"HOME", home.string()},
                                     {"XDG_CONFIG_HOME", (home / "config").string()},
                                     {"XDG_DATA_HOME", (home / "data").string()},
                                     {"XDG_CACHE_HOME", (home / "cache").string()}}),
      connection_(new_session_connection()) {}

IndicatorService::~IndicatorService() {
  // process_ is destroyed after this body, so the connection is released before the service is
  // ended.
  if (connection_ != nullptr) g_object_unref(connection_);
}

std::optional<TrayItemAddress> IndicatorService::wait_for_item(std::chrono::milliseconds timeout) {
  std::optional<TrayItemAddress> item;
  wait_until(
      [&] {
        GVariant* reply =
            call_method(connection_, "org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                        "org.freedesktop.DBus.Properties", "Get",
                        g_variant_new("(ss)", "org.kde.StatusNotifierWatcher",
                                      "RegisteredStatusNotifierItems"));
        // No reply counts as "not yet", so the polling also covers the time the service needs to
        // start and take its name.
        if (reply == nullptr) return false;
        GVariant* listed = nullptr;
        // Get wraps its result in a variant; unpacking it yields a new reference to the string
        // array, released below along with the reply.
        g_variant_get(reply, "(v)", &listed);
        if (g_variant_n_children(listed) > 0) {
          const gchar* entry = nullptr;
          // The entry points into listed, so listed_item has to copy it before the unref.
          g_variant_get_child(listed, 0, "&s", &entry);
          item = listed_item(entry);
        }
        g_variant_unref(listed);
        g_variant_unref(reply);
        return item.has_value();
      },
      timeout);
  return item;
}

std::vector<HostedItem> IndicatorService::hosted_items() {
  std::vector<HostedItem> items;
  GVariant* reply =
      call_method(connection_, "org.ayatana.indicator.application",
                  "/org/ayatana/indicator/application/service",
                  "org.ayatana.indicator.application.service", "GetApplications", nullptr);
  // A failed call looks the same to the caller as a host without items.
  if (reply == nullptr) return items;
  GVariantIter* rows = nullptr;
  g_variant_get(reply, "(a(sisossssss))", &rows);
  const gchar *bus_name = nullptr, *menu_path = nullptr, *title = nullptr;
  // Null skips a column: of the ten, only the third, fourth and last are kept. The borrowed
  // strings are valid just for this round, and push_back copies them.
  while (g_variant_iter_loop(rows, "(&si&s&o&s&s&s&s&s&s)", nullptr, nullptr, &bus_name, &menu_path,
                             nullptr, nullptr, nullptr, nullptr, nullptr, &title)) {
    items.push_back({bus_name, menu_path, title});
  }
  g_variant_iter_free(rows);
  g_variant_unref(reply);
  return items;
}

TrayItemClient::TrayItemClient(TrayItemAddress item)
    : item_(std::move(item)), connection_(new_session_connection()) {}

TrayItemClient::~TrayItemClient() {
  if (connection_ != nullptr) g_object_unref(connection_);
}

std::string TrayItemClient::property(const std::string& name) {
  GVariant* reply =
      call_method(connection_, item_.bus_name, item_.object_path, "org.freedesktop.DBus.Properties",
                  "Get", g_variant_new("(ss)", "org.kde.StatusNotifierItem", name.c_str()));
  if (reply == nullptr) return {};
  GVariant* value = nullptr;
  g_variant_get(reply, "(v)", &value);
  std::string text;
  // g_variant_get_string must not be called on other types such as booleans or arrays. Object
  // paths are let through because menu_path() reads one; other types give an empty string.
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING) ||
      g_variant_is_of_type(value, G_VARIANT_TYPE_OBJECT_PATH)) {
    text = g_variant_get_string(value, nullptr);
  }
  g_variant_unref(value);
  g_variant_unref(reply);
  return text;
}

std::string TrayItemClient::menu_path() {
  return property("Menu");
}

std::vector<TrayMenuRow> TrayItemClient::menu() {
  std::vector<TrayMenuRow> rows;
  const std::string path = menu_path();
  if (path.empty()) return rows;
  const gchar* no_properties[] = {nullptr};
  // Starts at the root, id 0, with depth -1 for all levels; the empty name list asks for every
  // property.
  GVariant* reply = call_method(connection_, item_.bus_name, path, "com.canonical.dbusmenu",
                                "GetLayout", g_variant_new("(ii^as)", 0, -1, no_properties));
  if (reply == nullptr) return rows;
  guint revision = 0;
  GVariant* root = nullptr;
  g_variant_get(reply, "(u@(ia{sv}av))", &revision, &root);
  // A layout node is (id, properties, children), so index 2 holds the top-level rows.
  GVariant* children = g_variant_get_child_value(root, 2);
  for (gsize i = 0; i < g_variant_n_children(children); ++i) {
    // Each child is itself boxed in a variant; both the box and its content are new references to
    // release.
    GVariant* boxed = g_variant_get_child_value(children, i);
    GVariant* child = g_variant_get_variant(boxed);
    TrayMenuRow row;
    GVariant* properties = nullptr;
    g_variant_get(child, "(i@a{sv}av)", &row.id, &properties, nullptr);
    const gchar* text = nullptr;
    if (g_variant_lookup(properties, "label", "&s", &text)) row.label = text;
    if (g_variant_lookup(properties, "type", "&s", &text)) {
      row.separator = std::string(text) == "separator";
    }
    // A row without this property is visible by the protocol's default, and the lookup leaves the
    // variable alone when the key is missing. Hidden rows are dropped, so click() cannot reach
    // them.
    gboolean visible = TRUE;
    g_variant_lookup(properties, "visible", "b", &visible);
    if (visible) rows.push_back(row);
    g_variant_unref(properties);
    g_variant_unref(child);
    g_variant_unref(boxed);
  }
  g_variant_unref(children);
  g_variant_unref(root);
  g_variant_unref(reply);
  return rows;
}

bool TrayItemClient::click(const std::string& label) {
  for (const auto& row : menu()) {
    // The label must match exactly, including any underscore that marks an access key: "Quit" does
    // not find "_Quit". The first match wins.
    if (row.separator || row.label != label) continue;
    GVariant* reply =
        call_method(connection_, item_.bus_name, menu_path(), "com.canonical.dbusmenu", "Event",
                    g_variant_new("(isvu)", row.id, "clicked", g_variant_new_int32(0), 0u));
    // True means the item answered the event, not that the action behind the row has finished.
    if (reply == nullptr) return false;
    g_variant_unref(reply);
    return true;
  }
  return false;
}

}  // namespace pelko::testing
