#include "reader/article_text.h"
#include "reader/handlers.h"

namespace mt::reader {

// The selected tab gives the header its title; every other tab's box is rebuilt from its stored
// article. Nothing runs events in between, so current_tab is read once.
void on_tab_changed(ReaderApp& app, const Event&) {
    Toolkit& tk = app.toolkit;
    const std::int64_t selected =
        tk.read_number(main_window_id, names::tabs, Property::current_tab);
    for (int t = 0; t < category_count; ++t) {
        const CategoryState& state = app.categories[t];
        if (t == selected) {
            tk.write_text(main_window_id, names::header, Property::caption, state.title_label);
        } else {
            tk.write_text(main_window_id, category_table[t].article_box, content,
                          render_article_text(state.raw_text, state.title_box));
        }
    }
}

}  // namespace mt::reader
