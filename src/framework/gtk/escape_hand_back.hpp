#pragma once
// Gives the keyboard back as Escape reaches an overlay, from a thread of its
// own with its own X connection.
//
// On a loaded machine the main thread can be busy for a few hundred
// milliseconds (drawing the page as a view opens, say) when Escape comes; the
// keys typed right after it would go on reaching the overlay, and be lost,
// until the main thread read the Escape and gave the keyboard back. This
// thread reads that Escape as soon as the X server sends it and gives the
// keyboard back at once, with the key's own time.
//
// It hears only key presses the X server delivers to the overlay itself: a
// popup of the overlay's (a drop-down's list) that holds the keyboard gets
// its keys alone, so its Escape closes only the popup. The Escape still
// reaches the overlay's page, which closes its view as before. The main
// thread's own take and give-back are settled by the X times: the server
// drops a request stamped before the last change of the focus, and the main
// thread takes the focus for a press no more once an Escape after that press
// has given it back (handed_back_at).
#include <X11/Xlib.h>

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/thread.hpp"

namespace pelko::framework::gtk {

class EscapeHandBack {
 public:
  // overlay: the X window whose keys count. The thread starts now; without
  // an X server or XInput 2 it ends at once and nothing is ever given back
  // here (the main thread still does it).
  explicit EscapeHandBack(unsigned long overlay);
  ~EscapeHandBack();  // stops and joins the thread
  EscapeHandBack(const EscapeHandBack&) = delete;
  EscapeHandBack& operator=(const EscapeHandBack&) = delete;

  // Any thread. Armed, the next Escape delivered to the overlay gives the
  // focus to `to` at the key's time, and disarms; disarm() ends that.
  void arm(unsigned long to);
  void disarm();
  // The X time of the last Escape that gave the focus back; 0 for none.
  std::uint32_t handed_back_at() const;

  struct Watch;

 private:
  std::shared_ptr<Watch> watch_;
  ServiceThread thread_;
};

}  // namespace pelko::framework::gtk
