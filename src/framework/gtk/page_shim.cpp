// The host interface script and the event delivery script, as text.
#include "framework/gtk/page_shim.hpp"

namespace pelko::framework::gtk {
namespace {

// Calls travel as one JSON text {t, cmd, args} to the "pelko" message
// handler; the answer is "1" + result JSON or "0" + rejection text. What the
// page says about its painting goes to "pelkoPaint" as {t, ...}, unanswered.
constexpr const char* kShim = R"JS((function () {
  "use strict";
  if (window.top !== window || window.__PELKO__) return;
  const token = __TOKEN__;
  const handlers = window.webkit && window.webkit.messageHandlers;
  const handler = handlers && handlers.pelko;
  const painter = handlers && handlers.pelkoPaint;
  const listeners = new Map();
  function invoke(cmd, args) {
    if (!handler) return Promise.reject("the host is not available");
    let message;
    try {
      message = JSON.stringify({ t: token, cmd: String(cmd), args: args === undefined ? {} : args });
    } catch (error) {
      return Promise.reject("arguments are not serialisable: " + error);
    }
    return handler.postMessage(message).then(function (answer) {
      if (typeof answer === "string" && answer.charAt(0) === "1") return JSON.parse(answer.slice(1));
      throw typeof answer === "string" ? answer.slice(1) : "malformed answer";
    }, function (error) {
      throw error && error.message ? error.message : String(error);
    });
  }
  function deliver(event, payload) {
    const set = listeners.get(event);
    if (!set) return;
    for (const callback of Array.from(set)) {
      try {
        callback({ event: event, payload: payload });
      } catch (error) {
        console.error(error);
      }
    }
  }
  function listen(event, callback) {
    if (typeof callback !== "function") return Promise.reject("listener is not a function");
    let set = listeners.get(event);
    if (!set) listeners.set(event, (set = new Set()));
    const entry = function (e) { callback(e); };
    set.add(entry);
    return Promise.resolve(function () { set.delete(entry); });
  }
  function emit(event, payload) {
    const name = String(event);
    setTimeout(function () { deliver(name, payload === undefined ? null : payload); }, 0);
    return Promise.resolve();
  }
  // What the page says about its painting needs no answer.
  function paint(message) {
    if (!painter) return;
    try {
      painter.postMessage(JSON.stringify(Object.assign({}, message, { t: token })));
    } catch (error) {
      console.error(error);
    }
  }
  const api = Object.freeze({
    core: Object.freeze({ invoke: invoke }),
    event: Object.freeze({ listen: listen, emit: emit }),
    paint: paint,
  });
  Object.defineProperty(window, "__PELKO__", { value: api });
  Object.defineProperty(window, "__PELKO_INTERNALS__", {
    value: Object.freeze({ invoke: invoke, rendering: __RENDERING__ }),
  });
  Object.defineProperty(window, "__PELKO_EVENT__", { value: deliver });
})();)JS";

}  // namespace

// Builds the text by filling two placeholders in a copy of kShim. PageView calls it once, in its
// constructor, and registers the result as a user script, so each document the view loads in its
// top frame starts with the same token and rendering name.
std::string page_shim_script(const std::string& token, RenderingPath rendering) {
  std::string script = kShim;
  // Swaps the first occurrence of a marker for the text in double quotes, so `const token =
  // __TOKEN__;` becomes `const token = "3fa0...";`. Nothing is escaped, so the text must hold no
  // quote, backslash or line break. The marker must occur in kShim: otherwise find gives npos and
  // replace throws std::out_of_range.
  const auto fill = [&script](std::string_view marker, const std::string& text) {
    script.replace(script.find(marker), marker.size(), "\"" + text + "\"");
  };
  // This must be the string PageView keeps in token_, since on_message and on_paint_message lead
  // to a comparison with it. In the page it stays a local constant of the shim's function and is
  // not put on window.
  fill("__TOKEN__", token);
  fill("__RENDERING__", rendering_path_name(rendering));
  return script;
}

// Both arguments are pasted in as JavaScript source, so the name must come with its quotes: "tick"
// and {"n":1} end the script with ("tick",{"n":1});.
std::string event_delivery_script(const std::string& name_json, const std::string& payload_json) {
  // The check before the call makes the script do nothing in a document where the shim has not
  // defined the function, instead of throwing. An event nobody listens for is dropped by deliver,
  // not kept for later listeners.
  return "window.__PELKO_EVENT__ && window.__PELKO_EVENT__(" + name_json + "," + payload_json +
         ");";
}

}  // namespace pelko::framework::gtk
