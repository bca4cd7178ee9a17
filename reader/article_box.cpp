#include "reader/article_box_filter.h"
#include "reader/handlers.h"

namespace mt::reader {

// Runs before the box takes the press, so the caret hides only when the box owns it already.
void on_article_box_pressed(ReaderApp& app, const Event& e) {
    hide_caret(app.toolkit.window_handle_of(e.window, e.control));
}

}  // namespace mt::reader
