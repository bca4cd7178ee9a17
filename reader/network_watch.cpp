#include "reader/handlers.h"
#include "reader/main_window.h"

namespace mt::reader {

// The first failed test stops the watch for good, before the notice can let another tick in.
void on_network_watch_tick(ReaderApp& app, const Event&) {
    Toolkit& tk = app.toolkit;
    if (tk.is_network_up()) return;
    tk.write_number(main_window_id, names::network_timer, interval, 0);
    tk.write_number(main_window_id, "", Property::visible, 0);
    tk.load_window(offline_notice_window(), true);
}

void on_offline_quit_clicked(ReaderApp& app, const Event&) {
    app.toolkit.destroy_window(main_window_id);
    app.toolkit.destroy_window(offline_notice_id);
}

}  // namespace mt::reader
