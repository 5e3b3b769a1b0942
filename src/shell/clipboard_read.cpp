#include "shell/clipboard_read.hpp"

#include <gtk/gtk.h>

#include <memory>

#include "platform/x11/clipboard_text.hpp"

namespace pelko::shell {
namespace {

constexpr guint kAnswerTimeoutMs = 2000;

// Shared by the toolkit's answer and the time-out; whichever comes first
// answers, the other only lets go of its reference.
struct PendingRead {
  std::function<void(Expected<std::string>)> done;
  guint timeout = 0;

  void finish(Expected<std::string> result) {
    if (!done) return;
    auto answer = std::move(done);
    done = nullptr;
    if (timeout != 0) g_source_remove(std::exchange(timeout, 0));
    answer(std::move(result));
  }
};

using PendingPtr = std::shared_ptr<PendingRead>;

}  // namespace

void read_clipboard_text(std::function<void(Expected<std::string>)> done) {
  auto pending = std::make_shared<PendingRead>(PendingRead{std::move(done)});
  pending->timeout = g_timeout_add_full(
      G_PRIORITY_DEFAULT, kAnswerTimeoutMs,
      +[](gpointer data) -> gboolean {
        auto& read = **static_cast<PendingPtr*>(data);
        read.timeout = 0;  // this source ends by returning REMOVE
        read.finish(fail(platform::x11::kClipboardBusyText));
        return G_SOURCE_REMOVE;
      },
      new PendingPtr(pending), [](gpointer data) { delete static_cast<PendingPtr*>(data); });
  gtk_clipboard_request_text(
      gtk_clipboard_get(GDK_SELECTION_CLIPBOARD),
      +[](GtkClipboard*, const gchar* text, gpointer data) {
        std::unique_ptr<PendingPtr> read(static_cast<PendingPtr*>(data));
        (*read)->finish(std::string(text != nullptr ? text : ""));
      },
      new PendingPtr(pending));
}

}  // namespace pelko::shell
