/*
 * Moves the main window by dragging its header, styles and opens the ad link, and handles the
 * minimize and close buttons. Press and release on the header set and clear app.dragging. Each
 * mouse move over the header reads that flag along with the last cursor position, which was stored
 * by the previous move or by start-up.
 */
#include "reader/handlers.h"

namespace mt::reader {
namespace {

// find_text positions start at 1, so a result of 1 means the address begins with that scheme.
// Anything else, including an empty address, is not opened.
bool opens_in_browser(const GbkText& address) {
    return find_text(address, "http://", 1, true) == 1 ||
           find_text(address, "https://", 1, true) == 1;
}

}  // namespace

void on_header_pressed(ReaderApp& app, const Event&) { app.dragging = 1; }

void on_header_released(ReaderApp& app, const Event&) { app.dragging = 0; }

// The header does not capture the mouse: while the flag is set, every move over it moves the
// window by the cursor's travel since the last move over it.
void on_header_mouse_moved(ReaderApp& app, const Event&) {
    Toolkit& tk = app.toolkit;
    const WindowId w = main_window_id;
    if (app.dragging == 1) {
        int cx = tk.cursor_x();
        // For example, a window at left 100 with the last cursor x at 500 and the cursor now at
        // 510 moves to left 110.
        std::int64_t new_left = tk.read_number(w, "", Property::left) + cx - app.last_cursor_x;
        int cy = tk.cursor_y();
        std::int64_t new_top = tk.read_number(w, "", Property::top) + cy - app.last_cursor_y;
        auto width = static_cast<int>(tk.read_number(w, "", Property::width));
        auto height = static_cast<int>(tk.read_number(w, "", Property::height));
        tk.move_window(w, "", static_cast<int>(new_left), static_cast<int>(new_top), width, height);
    }
    // Updated on every move, dragging or not, so a drag starts from where the cursor last was over
    // the header rather than from an older point.
    app.last_cursor_x = tk.cursor_x();
    app.last_cursor_y = tk.cursor_y();
}

void on_ad_link_pressed(ReaderApp& app, const Event&) {
    if (opens_in_browser(app.config.ad_url)) app.toolkit.open_url(app.config.ad_url);
}

void on_ad_link_hovered(ReaderApp& app, const Event&) {
    app.toolkit.write_number(main_window_id, names::ad_link, Property::font, 1, font_underline);
}

// Any move over the main window itself undoes the hover look: white text and no underline.
void on_main_window_mouse_moved(ReaderApp& app, const Event&) {
    app.toolkit.write_number(main_window_id, names::ad_link, Property::text_colour, white);
    app.toolkit.write_number(main_window_id, names::ad_link, Property::font, 0, font_underline);
}

// Hides the window rather than minimizing it; the tray handler shows it again.
void on_minimize_clicked(ReaderApp& app, const Event&) {
    app.toolkit.write_number(main_window_id, "", Property::visible, 0);
}

void on_close_clicked(ReaderApp& app, const Event&) { app.toolkit.destroy_window(main_window_id); }

}  // namespace mt::reader
