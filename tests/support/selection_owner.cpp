// A clipboard owner on its own thread, answering with the targets it was given.
#include "support/selection_owner.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <optional>
#include <vector>

namespace pelko::testing {
namespace {

// Owns the X CLIPBOARD selection from a thread with its own display connection and answers
// requests from raw_answers first, then from targets_. Data above incremental_chunk goes out by
// the INCR protocol: the reply announces it, and each time the requestor deletes the property the
// next piece falls due, until an empty one ends the exchange. Transfer holds one such exchange,
// and a new one replaces it. The constructor returns once serve() reports ownership or stops; the
// destructor sets stop_ and joins.
struct Transfer {
  ::Window requestor = 0;
  Atom property = None;
  Atom type = None;
  std::string data;
  std::size_t sent = 0;
  // True until an exchange starts, so property events before that are ignored.
  bool finished = true;
  // The requestor took the last piece; the next is due then.
  std::optional<std::chrono::steady_clock::time_point> next_piece_at;
};

}  // namespace

SelectionOwner::SelectionOwner(std::map<std::string, std::string> targets, Options options)
    : targets_(std::move(targets)), options_(options) {
  thread_ = std::thread([this] { serve(); });
  // stop_ is watched too, because serve() sets it when no display opens and owning_ then stays
  // false.
  while (!owning_ && !stop_)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

SelectionOwner::~SelectionOwner() {
  stop_ = true;
  thread_.join();
}

void SelectionOwner::serve() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    stop_ = true;
    return;
  }
  const ::Window window =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
  const Atom targets_atom = XInternAtom(display, "TARGETS", False);
  const Atom incr = XInternAtom(display, "INCR", False);
  XSetSelectionOwner(display, clipboard, window, CurrentTime);
  XSync(display, False);
  // Asked back from the server, since XSetSelectionOwner itself does not report a refusal.
  owning_ = XGetSelectionOwner(display, clipboard) == window;

  Transfer transfer;
  auto send_next_piece = [&] {
    // The next piece, an empty one at the end. A requestor that went away
    // makes this fail: errors are ignored like a real owner does.
    transfer.next_piece_at.reset();
    // With a chunk of 4, ten bytes go as 4, 4, 2 and then 0, and the empty piece marks the end.
    // sent never passes the data's size, so the subtraction cannot wrap.
    const std::size_t size =
        std::min(options_.incremental_chunk, transfer.data.size() - transfer.sent);
    XChangeProperty(display, transfer.requestor, transfer.property, transfer.type, 8,
                    PropModeReplace,
                    reinterpret_cast<const unsigned char*>(transfer.data.data() + transfer.sent),
                    static_cast<int>(size));
    transfer.sent += size;
    if (size == 0) transfer.finished = true;
    XFlush(display);
  };
  while (!stop_) {
    if (transfer.next_piece_at && std::chrono::steady_clock::now() >= *transfer.next_piece_at) {
      send_next_piece();
      continue;
    }
    // Events Xlib has already read would not wake poll, so its queue is checked first. The short
    // timeouts let the loop notice a due piece or stop_.
    if (XPending(display) == 0) {
      pollfd connection{ConnectionNumber(display), POLLIN, 0};
      ::poll(&connection, 1, transfer.next_piece_at ? 5 : 20);
      continue;
    }
    XEvent event;
    XNextEvent(display, &event);
    // Writing a piece raises a PropertyNotify as well, but with PropertyNewValue; only the
    // requestor's deletion asks for more.
    if (event.type == PropertyNotify && !transfer.finished &&
        event.xproperty.window == transfer.requestor && event.xproperty.atom == transfer.property &&
        event.xproperty.state == PropertyDelete) {
      transfer.next_piece_at = std::chrono::steady_clock::now() + options_.piece_delay;
      continue;
    }
    if (event.type != SelectionRequest) continue;
    const XSelectionRequestEvent& request = event.xselectionrequest;
    last_requestor_ = request.requestor;
    ++requests_;
    // The request is counted but gets no reply, so the requestor is left waiting.
    if (!options_.answers) continue;
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    // Older clients may send None as the property; by convention the target's atom then names it.
    reply.property = request.property == None ? request.target : request.property;

    char* target_name = XGetAtomName(display, request.target);
    const std::string target = target_name != nullptr ? target_name : "";
    if (target_name != nullptr) XFree(target_name);
    auto found = targets_.find(target);
    if (auto raw = options_.raw_answers.find(target); raw != options_.raw_answers.end()) {
      const RawSelectionAnswer& answer = raw->second;
      // Xlib reads format 32 data as an array of long, whatever its width: where long has 8 bytes,
      // 16 bytes of data are 2 items.
      const int unit = answer.format == 32 ? sizeof(long) : answer.format == 16 ? sizeof(short) : 1;
      XChangeProperty(display, request.requestor, reply.property,
                      XInternAtom(display, answer.type.c_str(), False), answer.format,
                      PropModeReplace, reinterpret_cast<const unsigned char*>(answer.data.data()),
                      static_cast<int>(answer.data.size() / unit));
      if (answer.type == "INCR") {  // whatever follows is the real owner's to send
        transfer = Transfer{request.requestor,
                            reply.property,
                            request.target,
                            found != targets_.end() ? found->second : std::string(),
                            0,
                            false};
        XSelectInput(display, request.requestor, PropertyChangeMask);
      }
    } else if (request.target == targets_atom) {
      // Atom has the width of long, as format 32 needs. Names found only in raw_answers are not
      // listed.
      std::vector<Atom> atoms = {targets_atom};
      for (const auto& [name, data] : targets_)
        atoms.push_back(XInternAtom(display, name.c_str(), False));
      XChangeProperty(display, request.requestor, reply.property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(atoms.data()),
                      static_cast<int>(atoms.size()));
    } else if (found == targets_.end()) {
      // A None property tells the requestor that the conversion was refused.
      reply.property = None;
    } else if (options_.incremental_chunk > 0 &&
               found->second.size() > options_.incremental_chunk) {
      transfer =
          Transfer{request.requestor, reply.property, request.target, found->second, 0, false};
      // Selected before the notification goes out, so that the requestor's first deletion, which
      // starts the pieces, is not missed.
      XSelectInput(display, request.requestor, PropertyChangeMask);
      const long size = static_cast<long>(found->second.size());
      XChangeProperty(display, request.requestor, reply.property, incr, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&size), 1);
    } else {
      XChangeProperty(display, request.requestor, reply.property, request.target, 8,
                      PropModeReplace, reinterpret_cast<const unsigned char*>(found->second.data()),
                      static_cast<int>(found->second.size()));
    }
    // Sent after the property is written, because the requestor reads it as soon as this arrives.
    XSendEvent(display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    XFlush(display);
  }
  XDestroyWindow(display, window);
  XCloseDisplay(display);
}

}  // namespace pelko::testing
