// Reading what the window manager publishes about windows.
#include "platform/x11/ewmh.hpp"

#include <X11/Xatom.h>
#include <X11/extensions/XRes.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>

#include "core/text.hpp"
#include "platform/x11/property.hpp"

namespace pelko::platform::x11 {
namespace {

// A window title is read up to this size: 511 UTF-16 units never need more
// than three bytes each, so whatever lies beyond is cut anyway.
constexpr std::size_t kTitleBytes = 2048;

// Latin-1 codes equal the first 256 Unicode code points, so a byte from 0x80 up becomes exactly
// two UTF-8 bytes: 0xE9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
std::string latin1_to_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char byte : bytes) {
    // Where char is signed, 0xE9 would be negative, pass the test below as ASCII and be copied
    // unconverted.
    const auto c = static_cast<unsigned char>(byte);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

std::string this_host() {
  std::array<char, HOST_NAME_MAX + 1> name{};
  // One byte less than the array is offered, so the zero it was filled with still ends a name that
  // was cut.
  if (::gethostname(name.data(), name.size() - 1) != 0) return {};
  return name.data();
}

}  // namespace

const EwmhAtoms& ewmh_atoms(Display* display) {
  struct Cache {
    Display* display = nullptr;
    EwmhAtoms atoms{};
  };
  thread_local Cache cache;
  // The cache holds one connection per thread: a thread that alternates between two displays asks
  // the server again at each switch, and the reference returned earlier then shows the other
  // display's atoms.
  if (cache.display != display) {
    static constexpr std::array kNames = {"_NET_CLIENT_LIST_STACKING",
                                          "_NET_CURRENT_DESKTOP",
                                          "_NET_ACTIVE_WINDOW",
                                          "WM_STATE",
                                          "_NET_WM_STATE",
                                          "_NET_WM_STATE_HIDDEN",
                                          "_NET_WM_STATE_STICKY",
                                          "_NET_WM_STATE_DEMANDS_ATTENTION",
                                          "_NET_WM_DESKTOP",
                                          "_NET_WM_WINDOW_TYPE",
                                          "_NET_WM_WINDOW_TYPE_DESKTOP",
                                          "_NET_WM_WINDOW_TYPE_DOCK",
                                          "_NET_FRAME_EXTENTS",
                                          "_GTK_FRAME_EXTENTS",
                                          "_NET_WM_NAME",
                                          "UTF8_STRING",
                                          "_NET_WM_PID",
                                          "WM_CLIENT_MACHINE"};
    std::array<Atom, kNames.size()> atoms{};
    // False has the server create names it does not know yet, so an atom is valid even before a
    // window manager has used it.
    XInternAtoms(display, const_cast<char**>(kNames.data()), static_cast<int>(kNames.size()), False,
                 atoms.data());
    auto& a = cache.atoms;
    std::size_t i = 0;
    // Atoms are handed out by position: this list must keep the same order and length as kNames,
    // or fields silently receive the wrong atoms.
    for (Atom* field :
         {&a.client_list_stacking, &a.current_desktop, &a.active_window, &a.wm_state,
          &a.net_wm_state, &a.state_hidden, &a.state_sticky, &a.state_demands_attention,
          &a.wm_desktop, &a.window_type, &a.type_desktop, &a.type_dock, &a.frame_extents,
          &a.gtk_frame_extents, &a.net_wm_name, &a.utf8_string, &a.wm_pid, &a.wm_client_machine}) {
      *field = atoms[i++];
    }
    cache.display = display;
  }
  return cache.atoms;
}

std::vector<::Window> managed_windows_top_first(Display* display) {
  std::vector<::Window> out;
  if (display == nullptr) return out;
  // Only the top of a long list is read at all.
  const auto list =
      Property::read(display, DefaultRootWindow(display), ewmh_atoms(display).client_list_stacking,
                     {.type = XA_WINDOW, .max_bytes = 4 * kMaxManagedWindows, .tail = true});
  if (!list) return out;
  const ::Window root = DefaultRootWindow(display);
  // The property lists the bottom window first.
  for (std::size_t i = list->size(); i-- > 0 && out.size() < kMaxManagedWindows;) {
    // The loop test compares i before lowering it, so the body sees size() - 1 down to 0 and an
    // empty list never enters.
    const ::Window window = *list->item32(i);
    // A repeated id keeps its topmost place: the list A, B, A, bottom first, comes out as A, B.
    // The linear search stays cheap because out never exceeds kMaxManagedWindows.
    if (window == None || window == root || std::ranges::find(out, window) != out.end()) continue;
    out.push_back(window);
  }
  return out;
}

std::optional<::Window> active_window(Display* display) {
  if (display == nullptr) return std::nullopt;
  const auto active = Property::read(display, DefaultRootWindow(display),
                                     ewmh_atoms(display).active_window, {.type = XA_WINDOW});
  if (!active) return std::nullopt;
  const auto window = active->item32(0);
  // A property that exists but holds no item counts as no active window, and so does the id None.
  if (!window || *window == None) return std::nullopt;
  return *window;
}

std::optional<std::uint32_t> current_desktop(Display* display) {
  if (display == nullptr) return std::nullopt;
  const auto desktop = Property::read(display, DefaultRootWindow(display),
                                      ewmh_atoms(display).current_desktop, {.type = XA_CARDINAL});
  if (!desktop) return std::nullopt;
  return desktop->item32(0);
}

std::string window_title(Display* display, ::Window window, std::size_t max_utf16_units) {
  const auto& atoms = ewmh_atoms(display);
  std::string title;
  const auto net_name = Property::read(display, window, atoms.net_wm_name,
                                       {.type = atoms.utf8_string, .max_bytes = kTitleBytes});
  // An empty _NET_WM_NAME counts as missing, so the older WM_NAME still gets its chance.
  if (net_name && !net_name->bytes().empty()) {
    title = lossy_utf8(net_name->bytes());
  } else if (const auto name =
                 Property::read(display, window, XA_WM_NAME, {.max_bytes = kTitleBytes})) {
    // STRING is Latin-1; anything else that claims to be text is read as UTF-8.
    title = name->type() == XA_STRING ? latin1_to_utf8(name->bytes()) : lossy_utf8(name->bytes());
  }
  // The limit counts UTF-16 units while title holds UTF-8 bytes, so the prefix's byte length does
  // the cutting. A character outside the basic plane takes four bytes but two units.
  title.resize(utf16_prefix(title, max_utf16_units).size());
  return title;
}

// Builds the table in two steps: first the id range of each client, then the process ids matched
// onto those ranges. When the second step fails, the ranges stay with pid 0, so may_be_window
// still works and pid_of falls back to the window's own properties. When the first fails, the
// table is empty.
ClientPids ClientPids::query(Display* display) {
  ClientPids out;
  if (display == nullptr) return out;
  int event_base = 0;
  int error_base = 0;
  if (!XResQueryExtension(display, &event_base, &error_base)) return out;
  int count = 0;
  XResClient* clients = nullptr;
  // This call answers non-zero for success; XResQueryClientIds answers Success.
  if (XResQueryClients(display, &count, &clients) == 0) return out;
  for (int i = 0; clients != nullptr && i < count; ++i)
    out.clients_.push_back({clients[i].resource_base, clients[i].resource_mask, 0});
  if (clients != nullptr) XFree(clients);

  // None in place of a client id asks about all clients at once, which saves a round trip per
  // client.
  XResClientIdSpec every_client{None, XRES_CLIENT_ID_PID_MASK};
  long id_count = 0;
  XResClientIdValue* ids = nullptr;
  if (XResQueryClientIds(display, 1, &every_client, &id_count, &ids) != Success) return out;
  for (long i = 0; ids != nullptr && i < id_count; ++i) {
    const pid_t pid = XResGetClientPid(&ids[i]);
    if (pid <= 0) continue;
    for (auto& client : out.clients_) {
      // The match relies on the server naming a client by its resource base; an id without a
      // matching range is dropped.
      if (client.base == ids[i].spec.client) client.pid = pid;
    }
  }
  if (ids != nullptr) XResClientIdsDestroy(id_count, ids);
  return out;
}

bool ClientPids::may_be_window(::Window window) const {
  // An empty table means the clients could not be listed; answering false here would reject every
  // window.
  if (clients_.empty()) return true;
  // Clearing the mask bits leaves the owner's base. With base 0x2400000 and mask 0x1FFFFF, window
  // 0x2400007 gives 0x2400000 and matches, while 0x2600007 gives 0x2600000 and does not.
  return std::ranges::any_of(
      clients_, [window](const Client& client) { return (window & ~client.mask) == client.base; });
}

pid_t ClientPids::pid_of(Display* display, ::Window window) const {
  for (const auto& client : clients_) {
    // A range whose pid is still 0 must not end the search with an answer, or the property
    // fallback below would never run.
    if ((window & ~client.mask) == client.base && client.pid > 0) return client.pid;
  }
  // A client the server cannot name a process for (it came over the network):
  // its own claim counts only when it runs on this machine.
  const auto& atoms = ewmh_atoms(display);
  const auto machine =
      Property::read(display, window, atoms.wm_client_machine, {.max_bytes = 1024});
  if (!machine || machine->bytes().empty()) return 0;
  std::string_view host = machine->bytes();
  // A client may store the name with its terminating NUL, which would make the comparison with
  // this_host() fail.
  if (const auto nul = host.find('\0'); nul != std::string_view::npos) host = host.substr(0, nul);
  if (host != this_host()) return 0;
  const auto pid = Property::read(display, window, atoms.wm_pid, {.type = XA_CARDINAL});
  if (!pid) return 0;
  const auto value = pid->item32(0);
  // The property is whatever the client wrote. A value above INT_MAX, such as 3000000000, would
  // turn negative as a pid_t, and calls like kill() take a negative id for a process group.
  if (!value || *value == 0 || *value > static_cast<std::uint32_t>(INT_MAX)) return 0;
  return static_cast<pid_t>(*value);
}

}  // namespace pelko::platform::x11
