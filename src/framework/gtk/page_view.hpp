#pragma once
// The web view that shows the embedded page: serves the pelko:// scheme from
// the asset table, carries calls from the page to the command handler and
// events back, and keeps the page on its own origin.
#include <webkit2/webkit2.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/json.hpp"
#include "framework/context.hpp"
#include "framework/ipc.hpp"
#include "framework/rendering_path.hpp"
#include "framework/software_drawing/paint_message.hpp"

namespace pelko::framework::gtk {

inline constexpr const char* kAppScheme = "pelko";
inline constexpr const char* kAppOrigin = "pelko://app";

// Main thread: a call whose sender was checked.
using CallSink = std::function<void(Invocation)>;
// Main thread: the page's web process ended (how, in words) outside an unload.
using ProcessEndSink = std::function<void(std::string reason)>;
// Main thread: what the page said about its painting, its sender checked.
using PaintSink = std::function<void(software_drawing::PaintMessage)>;

struct PageViewOptions {
  std::filesystem::path data_dir;  // local storage and caches live here
  bool automation = false;         // driven by a WebDriver session
  // The web processes' extension folder and the bus it points them at (see
  // web_process_bus.hpp); without both, web processes use the session bus.
  std::optional<std::filesystem::path> web_process_extensions;
  std::string web_process_bus;
  RenderingPath rendering = RenderingPath::software;
};

class PageView {
 public:
  PageView(const AppContext& context, const WindowConfig& window, PageViewOptions options,
           CallSink on_call, ProcessEndSink on_process_end);
  ~PageView();
  PageView(const PageView&) = delete;
  PageView& operator=(const PageView&) = delete;

  GtkWidget* widget() const { return GTK_WIDGET(view_); }

  // Loads the page (again, after its web process ended: its state comes back
  // from storage).
  void load();
  // Main thread, once: leaves the page for an empty document of our origin,
  // which runs the page's pagehide and unload listeners, then calls done once
  // the storage service has taken every write the page made (or the page is
  // gone). The view stays usable for nothing else afterwards.
  void unload(std::function<void()> done);
  // Main thread: runs the page's listeners for one event.
  void deliver_event(const std::string& name, const std::string& payload_json);
  // Main thread: where what the page says about its painting goes from now on.
  void on_paint(PaintSink sink) { on_paint_ = std::move(sink); }

 private:
  // Entered from WebKit: nothing escapes them.
  static void on_scheme_request(WebKitURISchemeRequest* request, gpointer self) noexcept;
  static gboolean on_message(WebKitUserContentManager*, JSCValue* message,
                             WebKitScriptMessageReply* reply, gpointer self) noexcept;
  static void on_paint_message(WebKitUserContentManager*, WebKitJavascriptResult* result,
                               gpointer self) noexcept;
  static void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session,
                                    gpointer self);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self) noexcept;
  static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction* action,
                              gpointer self) noexcept;
  static void on_unload_progress(WebKitWebView*, WebKitLoadEvent event, gpointer self) noexcept;
  static gboolean on_unload_failed(WebKitWebView*, WebKitLoadEvent, char* failing_uri, GError*,
                                   gpointer self) noexcept;
  static void on_unload_web_process_ended(WebKitWebView*, WebKitWebProcessTerminationReason,
                                          gpointer self) noexcept;
  static void on_web_process_ended(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                   gpointer self) noexcept;
  static void on_storage_answered(GObject* view, GAsyncResult* result, gpointer self) noexcept;

  void serve_asset(WebKitURISchemeRequest* request) const;
  void handle_message(JSCValue* message, WebKitScriptMessageReply* reply);
  static void decide_navigation(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type);
  static void open_in_browser(const std::string& uri);
  bool view_on_app_origin() const;
  void ask_storage_after_unload();
  void finish_unload();

  const AppContext& context_;
  std::string start_url_;
  std::string token_;
  CallSink on_call_;
  ProcessEndSink on_process_end_;
  WebKitWebContext* web_context_ = nullptr;
  WebKitUserContentManager* content_manager_ = nullptr;
  WebKitWebView* view_ = nullptr;
  PaintSink on_paint_;
  std::function<void()> on_unloaded_;  // set while unloading
  bool unloading_ = false;             // from the unload on
  bool storage_asked_ = false;         // only its answer ends the unload then
};

}  // namespace pelko::framework::gtk
