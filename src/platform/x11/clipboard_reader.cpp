// Reading a selection's text from its owner, under one deadline.
#include "platform/x11/clipboard_reader.hpp"

#include <X11/Xatom.h>
#include <X11/extensions/Xfixes.h>
#include <poll.h>

#include <algorithm>
#include <vector>

#include "core/text.hpp"
#include "platform/x11/property.hpp"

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

}  // namespace

std::string clipboard_too_large_text(std::size_t max_bytes) {
  return "Clipboard text is too large (more than " + std::to_string(max_bytes) + " bytes)";
}

ClipboardReader::ClipboardReader(Display* display, Options options)
    : display_(display), options_(options) {
  clipboard_ = XInternAtom(display_, options_.selection, False);
  targets_ = XInternAtom(display_, "TARGETS", False);
  utf8_string_ = XInternAtom(display_, "UTF8_STRING", False);
  incr_ = XInternAtom(display_, "INCR", False);
  secret_hint_ = XInternAtom(display_, "x-kde-passwordManagerHint", False);
  property_ = XInternAtom(display_, "PELKO_CLIPBOARD", False);
  int error_base = 0;
  if (!XFixesQueryExtension(display_, &fixes_event_base_, &error_base)) fixes_event_base_ = -1;
  open_window();
}

ClipboardReader::~ClipboardReader() {
  XDestroyWindow(display_, window_);
  XFlush(display_);
}

void ClipboardReader::open_window() {
  XSetWindowAttributes attributes{};
  attributes.event_mask = PropertyChangeMask;
  window_ = XCreateWindow(display_, DefaultRootWindow(display_), -10, -10, 1, 1, 0, CopyFromParent,
                          InputOnly, CopyFromParent, CWEventMask, &attributes);
  if (fixes_event_base_ >= 0) {
    XFixesSelectSelectionInput(display_, window_, clipboard_,
                               XFixesSetSelectionOwnerNotifyMask |
                                   XFixesSelectionWindowDestroyNotifyMask |
                                   XFixesSelectionClientCloseNotifyMask);
  }
  XFlush(display_);
}

bool ClipboardReader::note_owner_changes() {
  // Everything queued for us is stale by now: answers to conversions that
  // timed out, property changes of earlier transfers.
  bool changed = false;
  XEvent event;
  while (XPending(display_) > 0) {
    XNextEvent(display_, &event);
    if (fixes_event_base_ >= 0 && event.type == fixes_event_base_ + XFixesSelectionNotify) {
      changed = true;
    }
  }
  owner_changed_ = owner_changed_ || changed;
  return changed;
}

Expected<ClipboardText> ClipboardReader::read() {
  (void)note_owner_changes();
  if (fixes_event_base_ < 0) owner_changed_ = true;
  if (!owner_changed_ && last_) return *last_;
  auto fetched = fetch(std::chrono::steady_clock::now() + options_.deadline);
  if (!fetched) {
    // An owner we stopped listening to may still be sending: with a fresh
    // window its late pieces cannot land in the next transfer. The new window
    // watches the owner before the old one goes, so no change is missed.
    const ::Window abandoned = window_;
    open_window();
    XDestroyWindow(display_, abandoned);
    XFlush(display_);
  }
  if (!fetched && fetched.error() == kClipboardBusyText) {
    owner_changed_ = true;  // an owner that did not answer in time is asked again
    return fetched;
  }
  owner_changed_ = false;
  last_ = fetched;
  return fetched;
}

Expected<ClipboardText> ClipboardReader::fetch(Deadline deadline) {
  if (XGetSelectionOwner(display_, clipboard_) == None) return ClipboardText{};

  auto offered = convert(targets_, deadline);
  if (!offered) return fail(offered.error());
  // Owners that cannot list their targets may still give text.
  std::vector<Atom> targets;
  if (*offered && (*offered)->type() == XA_ATOM) {
    for (std::uint32_t atom : (*offered)->items32())
      targets.push_back(atom);
  }
  auto offers = [&](Atom target) {
    return std::find(targets.begin(), targets.end(), target) != targets.end();
  };

  ClipboardText out;
  if (offers(secret_hint_)) {
    auto hint = convert_text(secret_hint_, deadline);
    if (!hint) return fail(hint.error());
    out.marked_secret = *hint && **hint == "secret";
    if (out.marked_secret && !options_.read_secrets) return out;
  }
  if (!targets.empty() && !offers(utf8_string_)) return out;

  auto text = convert_text(utf8_string_, deadline);
  if (!text) return fail(text.error());
  if (!*text) return out;
  std::string_view bytes = **text;
  out.text = lossy_utf8(bytes.substr(0, bytes.find('\0')));
  return out;
}

bool ClipboardReader::wait_for(Bool (*match)(Display*, XEvent*, XPointer), XEvent& event,
                               Deadline deadline) {
  Wanted wanted{window_, property_};
  XFlush(display_);
  for (;;) {
    if (XCheckIfEvent(display_, &event, match, reinterpret_cast<XPointer>(&wanted))) return true;
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd connection{ConnectionNumber(display_), POLLIN, 0};
    ::poll(&connection, 1, static_cast<int>(left.count()));
  }
}

Expected<std::optional<Property>> ClipboardReader::convert(Atom target, Deadline deadline) {
  XDeleteProperty(display_, window_, property_);
  XConvertSelection(display_, clipboard_, target, property_, window_, CurrentTime);
  XEvent event;
  for (;;) {
    if (!wait_for(is_selection_notify, event, deadline)) return fail(kClipboardBusyText);
    if (event.xselection.target == target) break;  // others answer an earlier request
  }
  if (event.xselection.property == None) return std::optional<Property>{};

  // The owner's write of the answer is already queued; dropping it now keeps
  // it from passing for the first piece of an incremental transfer.
  Wanted wanted{window_, property_};
  while (
      XCheckIfEvent(display_, &event, is_new_property_value, reinterpret_cast<XPointer>(&wanted)))
    ;
  auto answer = Property::read(display_, window_, property_,
                               {.max_bytes = options_.max_bytes, .remove = true});
  if (!answer) return fail(kClipboardBusyText);
  // Pieces of a list are not taken: the owner would wait on us for ever.
  if (answer->type() == incr_ && target == targets_) return fail(kClipboardBusyText);
  return std::optional<Property>(std::move(*answer));
}

Expected<std::optional<std::string>> ClipboardReader::convert_text(Atom target, Deadline deadline) {
  auto answer = convert(target, deadline);
  if (!answer) return fail(answer.error());
  if (!*answer) return std::optional<std::string>{};
  const Property& first = **answer;
  if (first.type() == incr_) {
    // The owner announces at least this many bytes: no need to start.
    if (first.item32(0).value_or(0) > options_.max_bytes) {
      return fail(clipboard_too_large_text(options_.max_bytes));
    }
    auto whole = receive_incremental(deadline);
    if (!whole) return fail(whole.error());
    return std::optional<std::string>(std::move(*whole));
  }
  if (!first.complete() || first.size() > options_.max_bytes) {
    return fail(clipboard_too_large_text(options_.max_bytes));
  }
  if (first.format() != 8) return std::optional<std::string>{};  // not text
  return std::optional<std::string>(std::string(first.bytes()));
}

// Large data comes in pieces: each time we have deleted the property, the
// owner writes the next piece into it; an empty piece ends the transfer.
Expected<std::string> ClipboardReader::receive_incremental(Deadline deadline) {
  std::string whole;
  for (;;) {
    XEvent event;
    if (!wait_for(is_new_property_value, event, deadline)) return fail(kClipboardBusyText);
    auto piece = Property::read(display_, window_, property_,
                                {.max_bytes = options_.max_bytes, .remove = true});
    if (!piece) return fail(kClipboardBusyText);
    if (piece->empty()) return whole;
    if (piece->format() != 8) return fail(kClipboardBusyText);
    if (!piece->complete() || piece->size() > options_.max_bytes - whole.size()) {
      return fail(clipboard_too_large_text(options_.max_bytes));
    }
    whole += piece->bytes();
  }
}

}  // namespace pelko::platform::x11
