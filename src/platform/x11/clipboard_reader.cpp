#include "platform/x11/clipboard_reader.hpp"

#include <X11/Xatom.h>
#include <X11/extensions/Xfixes.h>
#include <poll.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/text.hpp"

namespace pelko::platform::x11 {
namespace {

struct Wanted {
  ::Window window;
  Atom property;
};

Bool is_selection_notify(Display*, XEvent* event, XPointer arg) {
  const auto* wanted = reinterpret_cast<const Wanted*>(arg);
  return event->type == SelectionNotify && event->xselection.requestor == wanted->window;
}

Bool is_new_property_value(Display*, XEvent* event, XPointer arg) {
  const auto* wanted = reinterpret_cast<const Wanted*>(arg);
  return event->type == PropertyNotify && event->xproperty.window == wanted->window &&
         event->xproperty.atom == wanted->property && event->xproperty.state == PropertyNewValue;
}

struct PropertyData {
  Atom type = None;
  std::string bytes;
  bool complete = false;  // nothing left beyond what was read
};

// Reads and deletes the property, at most max_bytes (plus one unit).
std::optional<PropertyData> take_property(Display* display, ::Window window, Atom property,
                                          std::size_t max_bytes) {
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  PropertyData out;
  if (XGetWindowProperty(display, window, property, 0, static_cast<long>(max_bytes / 4 + 1), True,
                         AnyPropertyType, &out.type, &format, &count, &remaining,
                         &data) != Success) {
    return std::nullopt;
  }
  // Format-32 items arrive as longs on the client side, format 16 as shorts.
  const std::size_t unit = format == 32 ? sizeof(long) : format == 16 ? sizeof(short) : 1;
  if (data != nullptr) {
    out.bytes.assign(reinterpret_cast<const char*>(data), count * unit);
    XFree(data);
  }
  out.complete = remaining == 0;
  return out;
}

std::vector<Atom> atoms_of(const std::string& data) {
  std::vector<Atom> atoms(data.size() / sizeof(long));
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    long value = 0;
    std::memcpy(&value, data.data() + i * sizeof(long), sizeof(long));
    atoms[i] = static_cast<Atom>(value);
  }
  return atoms;
}

}  // namespace

ClipboardReader::ClipboardReader(Display* display, std::chrono::milliseconds timeout,
                                 std::size_t max_bytes, const char* selection)
    : display_(display), timeout_(timeout), max_bytes_(max_bytes) {
  XSetWindowAttributes attributes{};
  attributes.event_mask = PropertyChangeMask;
  window_ = XCreateWindow(display_, DefaultRootWindow(display_), -10, -10, 1, 1, 0, CopyFromParent,
                          InputOnly, CopyFromParent, CWEventMask, &attributes);
  clipboard_ = XInternAtom(display_, selection, False);
  targets_ = XInternAtom(display_, "TARGETS", False);
  utf8_string_ = XInternAtom(display_, "UTF8_STRING", False);
  incr_ = XInternAtom(display_, "INCR", False);
  secret_hint_ = XInternAtom(display_, "x-kde-passwordManagerHint", False);
  property_ = XInternAtom(display_, "PELKO_CLIPBOARD", False);
  int error_base = 0;
  if (XFixesQueryExtension(display_, &fixes_event_base_, &error_base)) {
    XFixesSelectSelectionInput(display_, window_, clipboard_,
                               XFixesSetSelectionOwnerNotifyMask |
                                   XFixesSelectionWindowDestroyNotifyMask |
                                   XFixesSelectionClientCloseNotifyMask);
  } else {
    fixes_event_base_ = -1;
  }
  XFlush(display_);
}

ClipboardReader::~ClipboardReader() {
  XDestroyWindow(display_, window_);
  XFlush(display_);
}

void ClipboardReader::note_owner_changes() {
  // Everything queued for us is stale by now: answers to conversions that
  // timed out, property changes of earlier transfers.
  XEvent event;
  while (XPending(display_) > 0) {
    XNextEvent(display_, &event);
    if (fixes_event_base_ >= 0 && event.type == fixes_event_base_ + XFixesSelectionNotify) {
      owner_changed_ = true;
    }
  }
}

Expected<ClipboardText> ClipboardReader::read() {
  note_owner_changes();
  if (fixes_event_base_ < 0) owner_changed_ = true;
  if (!owner_changed_ && last_) return *last_;
  auto fetched = fetch();
  if (!fetched) return fail(fetched.error());
  owner_changed_ = false;
  last_ = *fetched;
  return fetched;
}

Expected<ClipboardText> ClipboardReader::fetch() {
  if (XGetSelectionOwner(display_, clipboard_) == None) return ClipboardText{};

  auto offered = convert(targets_);
  if (!offered) return fail(offered.error());
  // Owners that cannot list their targets may still give text.
  const std::vector<Atom> targets = *offered ? atoms_of(**offered) : std::vector<Atom>{};
  auto offers = [&](Atom target) {
    return std::find(targets.begin(), targets.end(), target) != targets.end();
  };

  if (offers(secret_hint_)) {
    auto hint = convert(secret_hint_);
    if (!hint) return fail(hint.error());
    if (*hint && **hint == "secret") return ClipboardText{{}, true};
  }
  if (!targets.empty() && !offers(utf8_string_)) return ClipboardText{};

  auto text = convert(utf8_string_);
  if (!text) return fail(text.error());
  if (!*text) return ClipboardText{};
  std::string_view bytes = **text;
  bytes = bytes.substr(0, bytes.find('\0'));
  return ClipboardText{lossy_utf8(bytes), false};
}

bool ClipboardReader::wait_for(Bool (*match)(Display*, XEvent*, XPointer), XEvent& event,
                               std::chrono::steady_clock::time_point deadline) {
  Wanted wanted{window_, property_};
  XFlush(display_);
  for (;;) {
    if (XCheckIfEvent(display_, &event, match, reinterpret_cast<XPointer>(&wanted))) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd connection{ConnectionNumber(display_), POLLIN, 0};
    ::poll(&connection, 1, static_cast<int>(left.count()));
  }
}

Expected<std::optional<std::string>> ClipboardReader::convert(Atom target) {
  XDeleteProperty(display_, window_, property_);
  XConvertSelection(display_, clipboard_, target, property_, window_, CurrentTime);
  const auto deadline = std::chrono::steady_clock::now() + timeout_;
  XEvent event;
  for (;;) {
    if (!wait_for(is_selection_notify, event, deadline)) return fail(kClipboardBusyText);
    if (event.xselection.target == target) break;  // others answer an earlier request
  }
  if (event.xselection.property == None) return std::optional<std::string>{};

  // The owner's write of the answer is already queued; dropping it now keeps
  // it from passing for the first piece of an incremental transfer.
  Wanted wanted{window_, property_};
  while (
      XCheckIfEvent(display_, &event, is_new_property_value, reinterpret_cast<XPointer>(&wanted)))
    ;
  auto answer = take_property(display_, window_, property_, max_bytes_);
  if (!answer) return fail(kClipboardBusyText);
  if (answer->type == incr_) {
    auto whole = receive_incremental();
    if (!whole) return fail(whole.error());
    return std::optional<std::string>(std::move(*whole));
  }
  if (!answer->complete || answer->bytes.size() > max_bytes_) return fail(kClipboardBusyText);
  return std::optional<std::string>(std::move(answer->bytes));
}

// Large data comes in pieces: each time we have deleted the property, the
// owner writes the next piece into it; an empty piece ends the transfer.
Expected<std::string> ClipboardReader::receive_incremental() {
  std::string whole;
  for (;;) {
    XEvent event;
    const auto deadline = std::chrono::steady_clock::now() + timeout_;
    if (!wait_for(is_new_property_value, event, deadline)) return fail(kClipboardBusyText);
    auto piece = take_property(display_, window_, property_, max_bytes_);
    if (!piece) return fail(kClipboardBusyText);
    if (piece->bytes.empty()) return whole;
    whole += piece->bytes;
    if (whole.size() > max_bytes_) return fail(kClipboardBusyText);
  }
}

}  // namespace pelko::platform::x11
