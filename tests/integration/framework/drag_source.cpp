// A window that starts drags, as a file manager or a browser does:
//   pelko_test_drag_source <x> <y> files|link|text <item>...
// "files" offers the items as text/uri-list; "link" offers the first item as a
// browser offers a dragged link (text/uri-list, text/x-moz-url and plain
// text); "text" offers the items as plain text. Each drag that ends prints
// one line on stdout: "accepted" when the target took the drop, "refused"
// when it did not.
#include <gtk/gtk.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

enum Target : guint { kUris, kMozUrl, kText };

struct Offer {
  std::string kind;
  std::vector<std::string> items;
  bool failed = false;
};

void on_drag_data_get(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint info, guint,
                      gpointer offer_ptr) {
  auto* offer = static_cast<Offer*>(offer_ptr);
  if (info == kUris) {
    std::vector<gchar*> uris;
    for (auto& item : offer->items)
      uris.push_back(item.data());
    uris.push_back(nullptr);
    gtk_selection_data_set_uris(data, uris.data());
  } else if (info == kMozUrl) {
    // The address and its title on two lines, in UTF-16 as browsers write it.
    const std::string text = offer->items.front() + "\n" + offer->items.front();
    glong length = 0;
    gunichar2* wide = g_utf8_to_utf16(text.c_str(), -1, nullptr, &length, nullptr);
    gtk_selection_data_set(data, gtk_selection_data_get_target(data), 16,
                           reinterpret_cast<const guchar*>(wide), int(length * 2));
    g_free(wide);
  } else {
    std::string text;
    for (const auto& item : offer->items)
      text += (text.empty() ? "" : "\n") + item;
    gtk_selection_data_set_text(data, text.c_str(), -1);
  }
}

gboolean on_drag_failed(GtkWidget*, GdkDragContext*, GtkDragResult, gpointer offer_ptr) {
  static_cast<Offer*>(offer_ptr)->failed = true;
  return TRUE;  // no animation back to the window: the next drag may start at once
}

void on_drag_end(GtkWidget*, GdkDragContext*, gpointer offer_ptr) {
  auto* offer = static_cast<Offer*>(offer_ptr);
  std::printf("%s\n", offer->failed ? "refused" : "accepted");
  std::fflush(stdout);
  offer->failed = false;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc < 5) return 2;
  Offer offer{argv[3], {}};
  for (int i = 4; i < argc; ++i)
    offer.items.emplace_back(argv[i]);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "pelko-drag-source");
  gtk_window_set_default_size(GTK_WINDOW(window), 200, 200);
  gtk_window_move(GTK_WINDOW(window), std::stoi(argv[1]), std::stoi(argv[2]));
  GtkTargetList* targets = gtk_target_list_new(nullptr, 0);
  if (offer.kind == "files" || offer.kind == "link")
    gtk_target_list_add_uri_targets(targets, kUris);
  if (offer.kind == "link") {
    gtk_target_list_add(targets, gdk_atom_intern_static_string("text/x-moz-url"), 0, kMozUrl);
  }
  if (offer.kind == "link" || offer.kind == "text")
    gtk_target_list_add_text_targets(targets, kText);
  gtk_drag_source_set(window, GDK_BUTTON1_MASK, nullptr, 0,
                      GdkDragAction(GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK));
  gtk_drag_source_set_target_list(window, targets);
  gtk_target_list_unref(targets);
  g_signal_connect(window, "drag-data-get", G_CALLBACK(on_drag_data_get), &offer);
  g_signal_connect(window, "drag-failed", G_CALLBACK(on_drag_failed), &offer);
  g_signal_connect(window, "drag-end", G_CALLBACK(on_drag_end), &offer);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
