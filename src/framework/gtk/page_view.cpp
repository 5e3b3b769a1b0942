// The web view that shows the page, serves its files and carries its calls.
#include "framework/gtk/page_view.hpp"

#include <libsoup/soup.h>

#include <random>

#include "core/private_dirs.hpp"
#include "framework/entry_guard.hpp"
#include "framework/gtk/main_thread.hpp"
#include "framework/gtk/page_shim.hpp"
#include "framework/ipc_message.hpp"

namespace pelko::framework::gtk {
namespace {

std::string random_token() {
  std::random_device device;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  for (int i = 0; i < 32; ++i) {
    const unsigned value = device();
    token += kHex[value & 0xF];
    token += kHex[(value >> 4) & 0xF];
  }
  return token;
}

// Where the view goes when the page is unloaded: an empty document of our
// origin (so it reaches the page's storage) that no asset answers.
std::string unloaded_uri() {
  return std::string(kAppOrigin) + "/unloaded";
}

// A storage request that the storage service answers (listing the origin's
// databases changes nothing). The storage requests of one web process reach
// the service in the order they were made and are served in that order, so
// its answer means every earlier write has been taken.
constexpr const char* kStorageRoundTrip = "await indexedDB.databases(); return true;";

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// A navigation that is not a plain load of the program's: a step through the
// history, a reload, or one a user's action started.
bool moves_the_page(WebKitNavigationAction* action) {
  switch (webkit_navigation_action_get_navigation_type(action)) {
    case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD:
    case WEBKIT_NAVIGATION_TYPE_RELOAD:
    case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED:
      return true;
    default:
      return webkit_navigation_action_is_user_gesture(action) != FALSE;
  }
}

void reply_to_call(WebKitScriptMessageReply* reply, JSCContext* js_context, bool ok,
                   const std::string& body) {
  const std::string envelope = (ok ? "1" : "0") + body;
  // By length: a rejection text may hold NUL characters.
  GBytes* bytes = g_bytes_new(envelope.data(), envelope.size());
  JSCValue* value = jsc_value_new_string_from_bytes(js_context, bytes);
  g_bytes_unref(bytes);
  webkit_script_message_reply_return_value(reply, value);
  g_object_unref(value);
}

void finish_with_error(WebKitURISchemeRequest* request, const std::string& text) {
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, text.c_str());
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

// The page lives for days in one web process. Left to its defaults the
// engine keeps what the page once used (caches, freed heap pages) until the
// machine runs short, so a walk, a card or a track change first seen late
// in a session adds memory that is never handed back. The conservative
// threshold here lies below any footprint the page has (usually about
// 35 MiB of anonymous written pages, which is what the engine counts), so
// every poll releases caches, which the page soon fills again with what it
// still uses. The strict release is kept for a page in real trouble: on
// this port it only hints the script engine to collect, and meanwhile drops
// compiled script and decoded images, so firing it on every poll costs work
// without ending a climb of uncollected garbage. The kill threshold stays
// unset: never killed for its size.
WebKitMemoryPressureSettings* page_memory_settings() {
  constexpr unsigned kLimitMiB = 256;
  constexpr double kConservative = 0.05;  // 12.8 MiB
  constexpr double kStrict = 0.9;         // 230 MiB
  constexpr double kPollSeconds = 10;
  WebKitMemoryPressureSettings* settings = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_memory_limit(settings, kLimitMiB);
  webkit_memory_pressure_settings_set_conservative_threshold(settings, kConservative);
  webkit_memory_pressure_settings_set_strict_threshold(settings, kStrict);
  webkit_memory_pressure_settings_set_poll_interval(settings, kPollSeconds);
  return settings;
}

}  // namespace

PageView::PageView(const AppContext& context, const WindowConfig& window, PageViewOptions options,
                   CallSink on_call, ProcessEndSink on_process_end)
    : context_(context),
      start_url_(std::string(kAppOrigin) + "/" + window.url),
      token_(random_token()),
      on_call_(std::move(on_call)),
      on_process_end_(std::move(on_process_end)) {
  const std::string data_dir = (options.data_dir / "webview").string();
  const std::string cache_dir = (options.data_dir / "webview-cache").string();
  // WebKit would create them under the umask; it only adds to folders that exist.
  (void)create_private_dirs(data_dir);
  (void)create_private_dirs(cache_dir);
  WebKitWebsiteDataManager* data_manager = webkit_website_data_manager_new(
      "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr);
  WebKitMemoryPressureSettings* memory = page_memory_settings();
  web_context_ =
      WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data_manager,
                                      "memory-pressure-settings", memory, nullptr));
  webkit_memory_pressure_settings_free(memory);
  g_object_unref(data_manager);
  if (options.automation) {
    webkit_web_context_set_automation_allowed(web_context_, TRUE);
    g_signal_connect(web_context_, "automation-started",
                     G_CALLBACK(guarded<&PageView::on_automation_started>), this);
  }

  if (options.web_process_extensions && !options.web_process_bus.empty()) {
    webkit_web_context_set_web_extensions_directory(web_context_,
                                                    options.web_process_extensions->c_str());
    webkit_web_context_set_web_extensions_initialization_user_data(
        web_context_, g_variant_new_string(options.web_process_bus.c_str()));
  }
  webkit_web_context_register_uri_scheme(web_context_, kAppScheme, &PageView::on_scheme_request,
                                         this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context_);
  webkit_security_manager_register_uri_scheme_as_secure(security, kAppScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAppScheme);

  content_manager_ = webkit_user_content_manager_new();
  const std::string shim = page_shim_script(token_, options.rendering);
  WebKitUserScript* script =
      webkit_user_script_new(shim.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content_manager_, script);
  webkit_user_script_unref(script);
  g_signal_connect(content_manager_, "script-message-with-reply-received::pelko",
                   G_CALLBACK(&PageView::on_message), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(content_manager_, "pelko",
                                                                         nullptr);
  g_signal_connect(content_manager_, "script-message-received::pelkoPaint",
                   G_CALLBACK(&PageView::on_paint_message), this);
  webkit_user_content_manager_register_script_message_handler(content_manager_, "pelkoPaint");

  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_developer_extras(settings, g_getenv("PELKO_DEVTOOLS") != nullptr);
  webkit_settings_set_enable_write_console_messages_to_stdout(
      settings, g_getenv("PELKO_PAGE_CONSOLE") != nullptr);
  webkit_settings_set_javascript_can_access_clipboard(settings, TRUE);
  // With compositing every frame is drawn whole through GL: right by
  // construction, and cheap on graphics hardware. Without it, frames are
  // painted over the old pixels of a backing store, which the sweeper cleans.
  webkit_settings_set_hardware_acceleration_policy(settings,
                                                   options.rendering == RenderingPath::composited
                                                       ? WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS
                                                       : WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  // The view never goes back; a page kept for that would not be unloaded.
  webkit_settings_set_enable_page_cache(settings, FALSE);

  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context_,
                                       "user-content-manager", content_manager_, "settings",
                                       settings, "is-controlled-by-automation",
                                       options.automation ? TRUE : FALSE, nullptr));
  g_object_unref(settings);
  if (window.transparent) {
    const GdkRGBA clear = {0, 0, 0, 0};
    webkit_web_view_set_background_color(view_, &clear);
  }
  g_signal_connect(view_, "decide-policy", G_CALLBACK(&PageView::on_decide_policy), this);
  g_signal_connect(view_, "create", G_CALLBACK(&PageView::on_create), this);
  // No browser menu on a right click or the menu key: the view's own offers
  // Back, Forward and Reload, in a text field edit actions in the toolkit's
  // language rather than the page's, and takes the keyboard, so that the
  // first Escape would close it rather than the view beneath. Text fields
  // keep their edit keys (Ctrl+X, C, V, A).
  g_signal_connect(
      view_, "context-menu",
      G_CALLBACK(+[](WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*,
                     gpointer) noexcept -> gboolean { return TRUE; }),
      nullptr);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(&PageView::on_web_process_ended),
                   this);
}

PageView::~PageView() {
  // WebKit may hold them longer than this object lives.
  if (content_manager_ != nullptr) {
    g_signal_handlers_disconnect_by_data(content_manager_, this);
    g_object_unref(content_manager_);
  }
  if (web_context_ != nullptr) {
    g_signal_handlers_disconnect_by_data(web_context_, this);
    g_object_unref(web_context_);
  }
}

void PageView::load() {
  webkit_web_view_load_uri(view_, start_url_.c_str());
}

void PageView::unload(std::function<void()> done) {
  unloading_ = true;
  on_unloaded_ = std::move(done);
  g_signal_connect(view_, "load-changed", G_CALLBACK(&PageView::on_unload_progress), this);
  g_signal_connect(view_, "load-failed", G_CALLBACK(&PageView::on_unload_failed), this);
  g_signal_connect(view_, "web-process-terminated",
                   G_CALLBACK(&PageView::on_unload_web_process_ended), this);
  webkit_web_view_load_html(view_, "<!DOCTYPE html>", unloaded_uri().c_str());
}

void PageView::on_unload_progress(WebKitWebView* view, WebKitLoadEvent event,
                                  gpointer self) noexcept {
  guard_entry([&] {
    auto* page = static_cast<PageView*>(self);
    const char* uri = webkit_web_view_get_uri(view);
    if (event == WEBKIT_LOAD_FINISHED && !page->storage_asked_ && uri != nullptr &&
        uri == unloaded_uri()) {
      page->ask_storage_after_unload();
    }
  });
}

gboolean PageView::on_unload_failed(WebKitWebView*, WebKitLoadEvent, char* failing_uri, GError*,
                                    gpointer self) noexcept {
  guard_entry([&] {
    auto* page = static_cast<PageView*>(self);
    // The page's own loads that the unload cancels fail too; they do not count.
    if (!page->storage_asked_ && failing_uri != nullptr && failing_uri == unloaded_uri()) {
      page->finish_unload();
    }
  });
  return TRUE;  // no error page
}

void PageView::on_unload_web_process_ended(WebKitWebView*, WebKitWebProcessTerminationReason,
                                           gpointer self) noexcept {
  guard_entry([&] {
    auto* page = static_cast<PageView*>(self);
    // A pending request is answered with an error then, which ends the unload.
    if (!page->storage_asked_) page->finish_unload();
  });
}

void PageView::on_web_process_ended(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                    gpointer self) noexcept {
  guard_entry([&] {
    auto* page = static_cast<PageView*>(self);
    // An unload has its own handler: the page is meant to go then.
    if (page->unloading_ || !page->on_process_end_) return;
    switch (reason) {
      case WEBKIT_WEB_PROCESS_CRASHED:
        return page->on_process_end_("crashed");
      case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
        return page->on_process_end_("exceeded its memory limit");
      case WEBKIT_WEB_PROCESS_TERMINATED_BY_API:
        return page->on_process_end_("was ended by the program");
    }
    page->on_process_end_("ended");
  });
}

void PageView::ask_storage_after_unload() {
  storage_asked_ = true;
  webkit_web_view_call_async_javascript_function(view_, kStorageRoundTrip, -1, nullptr, nullptr,
                                                 nullptr, nullptr, &PageView::on_storage_answered,
                                                 this);
}

void PageView::on_storage_answered(GObject* view, GAsyncResult* result, gpointer self) noexcept {
  guard_entry([&] {
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view),
                                                                            result, &error);
    if (value != nullptr) g_object_unref(value);
    // An error means the web process has gone: nothing more comes from it.
    if (error != nullptr) g_error_free(error);
    static_cast<PageView*>(self)->finish_unload();
  });
}

void PageView::finish_unload() {
  g_signal_handlers_disconnect_by_func(view_, reinterpret_cast<gpointer>(&on_unload_progress),
                                       this);
  g_signal_handlers_disconnect_by_func(view_, reinterpret_cast<gpointer>(&on_unload_failed), this);
  g_signal_handlers_disconnect_by_func(
      view_, reinterpret_cast<gpointer>(&on_unload_web_process_ended), this);
  if (auto done = std::exchange(on_unloaded_, nullptr)) done();
}

void PageView::deliver_event(const std::string& name, const std::string& payload_json) {
  const std::string name_json = Json(name).dump(-1, ' ', false, Json::error_handler_t::replace);
  const std::string script = event_delivery_script(name_json, payload_json);
  webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                      nullptr);
}

bool PageView::view_on_app_origin() const {
  const char* uri = webkit_web_view_get_uri(view_);
  return uri != nullptr && starts_with(uri, std::string(kAppOrigin) + "/");
}

void PageView::on_scheme_request(WebKitURISchemeRequest* request, gpointer self) noexcept {
  const bool served = guard_entry(false, [&] {
    static_cast<PageView*>(self)->serve_asset(request);
    return true;
  });
  if (!served) finish_with_error(request, "the request failed");
}

void PageView::serve_asset(WebKitURISchemeRequest* request) const {
  const std::string uri = webkit_uri_scheme_request_get_uri(request);
  const char* path = webkit_uri_scheme_request_get_path(request);
  std::optional<ResolvedAsset> asset;
  if (starts_with(uri, std::string(kAppOrigin) + "/") || uri == kAppOrigin) {
    asset = context_.assets.resolve(path == nullptr ? "" : path);
  }
  if (!asset) {
    return finish_with_error(request,
                             "asset not found: " + std::string(path == nullptr ? "" : path));
  }
  const auto size = static_cast<gssize>(asset->bytes.size());
  GBytes* bytes = g_bytes_new(asset->bytes.data(), asset->bytes.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, size);
  g_object_unref(stream);
  webkit_uri_scheme_response_set_status(response, 200, "OK");
  webkit_uri_scheme_response_set_content_type(response, asset->content_type.c_str());
  // WebKit drops the content type unless the headers carry it too.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", asset->content_type.c_str());
  if (asset->content_type == "text/html") {
    const std::string csp = context_.assets.csp_with_hashes(context_.csp);
    soup_message_headers_append(headers, "Content-Security-Policy", csp.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

gboolean PageView::on_message(WebKitUserContentManager*, JSCValue* message,
                              WebKitScriptMessageReply* reply, gpointer self) noexcept {
  // A reply left unanswered is rejected by WebKit when it is released.
  guard_entry([&] { static_cast<PageView*>(self)->handle_message(message, reply); });
  return TRUE;
}

void PageView::on_paint_message(WebKitUserContentManager*, WebKitJavascriptResult* result,
                                gpointer self) noexcept {
  guard_entry([&] {
    auto* page = static_cast<PageView*>(self);
    JSCValue* message = webkit_javascript_result_get_js_value(result);
    if (!page->on_paint_ || !jsc_value_is_string(message)) return;
    char* text = jsc_value_to_string(message);
    auto parsed = software_drawing::parse_paint_message(text == nullptr ? "" : text);
    g_free(text);
    // Only the shim in our own top frame knows the token; anything else is dropped.
    if (!parsed || parsed->token != page->token_ || !page->view_on_app_origin()) return;
    page->on_paint_(std::move(*parsed));
  });
}

void PageView::handle_message(JSCValue* message, WebKitScriptMessageReply* reply) {
  JSCContext* js_context = jsc_value_get_context(message);
  auto refuse = [&](const std::string& text) { reply_to_call(reply, js_context, false, text); };
  if (!jsc_value_is_string(message)) return refuse(kMalformedIpcMessage);
  GBytes* bytes = jsc_value_to_string_as_bytes(message);
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  auto parsed = parse_ipc_message(std::string_view(data == nullptr ? "" : data, size));
  g_bytes_unref(bytes);
  if (!parsed) return refuse(parsed.error());
  // Only the shim in our own top frame knows the token.
  const std::string* token = parsed->token();
  if (token == nullptr || *token != token_ || !view_on_app_origin()) {
    return refuse("IPC call refused: the caller is not the application page");
  }
  auto call = take_ipc_call(*parsed);
  if (!call) return refuse(call.error());

  webkit_script_message_reply_ref(reply);
  g_object_ref(js_context);
  Responder responder([reply, js_context](bool ok, std::string body) {
    // The reply belongs to the main thread; answers from tasks are handed over.
    auto answer = [reply, js_context, ok, body = std::move(body)] {
      reply_to_call(reply, js_context, ok, body);
      webkit_script_message_reply_unref(reply);
      g_object_unref(js_context);
    };
    if (is_main_thread()) {
      answer();
    } else {
      post_to_main(std::move(answer));
    }
  });
  on_call_(Invocation{std::move(call->command), std::move(call->args), std::move(responder)});
}

void PageView::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session,
                                     gpointer self) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, "pelko");
  webkit_application_info_set_version(info, 0, 2, 4);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  // The session drives the page exactly as a user sees it: the main window's view.
  g_signal_connect(
      session, "create-web-view",
      G_CALLBACK(+[](WebKitAutomationSession*, gpointer data) noexcept -> WebKitWebView* {
        return static_cast<PageView*>(data)->view_;
      }),
      self);
}

gboolean PageView::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                    WebKitPolicyDecisionType type, gpointer) noexcept {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;
  }
  // Whatever goes wrong, the page stays where it is.
  const bool decided = guard_entry(false, [&] {
    decide_navigation(decision, type);
    return true;
  });
  if (!decided) webkit_policy_decision_ignore(decision);
  return TRUE;
}

void PageView::decide_navigation(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) {
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* raw_uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const std::string uri = raw_uri == nullptr ? "" : raw_uri;
  const bool own_origin = starts_with(uri, std::string(kAppOrigin) + "/");
  // The page is loaded by the program alone (at start, after its web process
  // ended, and blank on the way out): going back or forward, a reload, and
  // any load the user brought about (a link, a form, a drop) would lose what
  // the page holds and leave the keyboard with no view to type into.
  if (own_origin && moves_the_page(action)) return webkit_policy_decision_ignore(decision);
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && own_origin) {
    // Our own page makes its sounds without a click first (timer chimes,
    // reminders); the default would keep its audio suspended.
    WebKitWebsitePolicies* policies =
        webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);
    webkit_policy_decision_use_with_policies(decision, policies);
    g_object_unref(policies);
    return;
  }
  // A link the user clicked goes to the user's browser, never into the
  // overlay. Anything else that leads away (a dropped link, a page script)
  // goes nowhere.
  const bool clicked =
      webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED &&
      webkit_navigation_action_is_user_gesture(action);
  if (clicked) open_in_browser(uri);
  webkit_policy_decision_ignore(decision);
}

// A window the page asks for is never made. Asked for on the user's click or
// key (the update banner's button), its address goes to the user's browser;
// asked for otherwise, nothing opens.
GtkWidget* PageView::on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer) noexcept {
  guard_entry([&] {
    if (!webkit_navigation_action_is_user_gesture(action)) return;
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (uri != nullptr) open_in_browser(uri);
  });
  return nullptr;
}

void PageView::open_in_browser(const std::string& uri) {
  if (starts_with(uri, "https://") || starts_with(uri, "http://")) {
    g_app_info_launch_default_for_uri(uri.c_str(), nullptr, nullptr);
  }
}

}  // namespace pelko::framework::gtk
