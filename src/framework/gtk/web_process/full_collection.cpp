#include "full_collection.hpp"

#include <JavaScriptCore/JSBase.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <optional>

#include "framework/gtk/web_process/full_collection_pace.hpp"

namespace pelko::web_process {
namespace {

constexpr const char* kLogDomain = "pelko-web-process";
constexpr guint kSampleSeconds = 10;

// The engine's public collection call only hints its collector, which is
// what falls behind. This one runs a whole collection at once; it is exported
// by the engine's library though left out of its public headers, so it is
// looked up when the process starts rather than linked.
constexpr const char* kFullCollectionSymbol = "JSSynchronousGarbageCollectForDebugging";
using FullCollection = void (*)(JSContextRef);

struct Collector {
  FullCollection collect;
  FullCollectionPace pace;
  // The newest page of the process. Every page of a process shares one
  // script engine, so collecting through any of them collects all.
  GWeakRef page;
};

// Resident anonymous memory from /proc/self/statm (resident less file-backed
// and shared pages): kept by the kernel as counters, so reading it is cheap.
std::optional<std::size_t> anonymous_bytes() {
  const int fd = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  char text[128];
  const ssize_t length = read(fd, text, sizeof text - 1);
  close(fd);
  if (length <= 0) return std::nullopt;
  text[length] = '\0';
  unsigned long long size = 0, resident = 0, shared = 0;
  if (std::sscanf(text, "%llu %llu %llu", &size, &resident, &shared) != 3 || shared > resident)
    return std::nullopt;
  return static_cast<std::size_t>(resident - shared) * static_cast<std::size_t>(getpagesize());
}

void collect_through(Collector& collector, std::size_t before) {
  auto* page = static_cast<WebKitWebPage*>(g_weak_ref_get(&collector.page));
  if (page == nullptr) return;
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  JSGlobalContextRef context =
      webkit_frame_get_javascript_global_context(webkit_web_page_get_main_frame(page));
  G_GNUC_END_IGNORE_DEPRECATIONS
  if (context != nullptr) {
    const gint64 start = g_get_monotonic_time();
    collector.collect(context);
    g_log(kLogDomain, G_LOG_LEVEL_DEBUG, "full collection at %zu KiB took %lld ms", before >> 10,
          static_cast<long long>((g_get_monotonic_time() - start) / 1000));
  }
  g_object_unref(page);
}

gboolean on_sample(gpointer data) {
  auto& collector = *static_cast<Collector*>(data);
  const auto bytes = anonymous_bytes();
  if (bytes && collector.pace.collect_after(*bytes)) collect_through(collector, *bytes);
  return G_SOURCE_CONTINUE;
}

void on_page_created(WebKitWebExtension*, WebKitWebPage* page, gpointer data) {
  g_weak_ref_set(&static_cast<Collector*>(data)->page, page);
}

}  // namespace

void start_full_collections(WebKitWebExtension* extension) {
  auto collect = reinterpret_cast<FullCollection>(dlsym(RTLD_DEFAULT, kFullCollectionSymbol));
  if (collect == nullptr) {
    g_log(kLogDomain, G_LOG_LEVEL_MESSAGE, "no %s in this engine: its memory is left to it",
          kFullCollectionSymbol);
    return;
  }
  // Lives as long as the process: the sampling never stops.
  auto* collector = new Collector{collect, {}, {}};
  g_weak_ref_init(&collector->page, nullptr);
  g_signal_connect(extension, "page-created", G_CALLBACK(on_page_created), collector);
  g_timeout_add_seconds(kSampleSeconds, on_sample, collector);
}

}  // namespace pelko::web_process
