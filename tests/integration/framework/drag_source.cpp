// A window that starts drags, as a file manager or a browser does:
//   pelko_test_drag_source <x> <y> files|text <item>...
// "files" offers the items as text/uri-list, "text" offers them as plain text.
#include <gtk/gtk.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> items;
bool as_files = true;

void on_drag_data_get(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer) {
  if (as_files) {
    std::vector<gchar*> uris;
    for (auto& item : items)
      uris.push_back(item.data());
    uris.push_back(nullptr);
    gtk_selection_data_set_uris(data, uris.data());
  } else {
    std::string text;
    for (const auto& item : items)
      text += item + "\n";
    gtk_selection_data_set_text(data, text.c_str(), -1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc < 5) return 2;
  as_files = std::string(argv[3]) == "files";
  for (int i = 4; i < argc; ++i)
    items.emplace_back(argv[i]);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "pelko-drag-source");
  gtk_window_set_default_size(GTK_WINDOW(window), 200, 200);
  gtk_window_move(GTK_WINDOW(window), std::stoi(argv[1]), std::stoi(argv[2]));
  GtkTargetList* targets = gtk_target_list_new(nullptr, 0);
  if (as_files) {
    gtk_target_list_add_uri_targets(targets, 0);
  } else {
    gtk_target_list_add_text_targets(targets, 0);
  }
  gtk_drag_source_set(window, GDK_BUTTON1_MASK, nullptr, 0,
                      GdkDragAction(GDK_ACTION_COPY | GDK_ACTION_MOVE));
  gtk_drag_source_set_target_list(window, targets);
  gtk_target_list_unref(targets);
  g_signal_connect(window, "drag-data-get", G_CALLBACK(on_drag_data_get), nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
