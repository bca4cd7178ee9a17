/*
 * Handles a click on the next-article button. The button is disabled while the picking runs repeat
 * pick_repeats times, then re-enabled and focused. If the tab's number list is not empty, the
 * address is built from the prefix, the chosen draw and the suffix; the file is fetched, its title
 * shown in the header and its text in the tab's box. Every click, loaded or not, advances a
 * counter that can raise a reminder.
 */
#include "reader/article_text.h"
#include "reader/handlers.h"

namespace mt::reader {

void on_next_article_clicked(ReaderApp& app, const Event&) {
    Toolkit& tk = app.toolkit;
    const WindowId w = main_window_id;
    if (app.pick_repeats.empty() || app.required_box_7.empty() || app.required_box_8.empty()) {
        return;
    }

    // An out-of-range tab returns before the button is disabled, leaving it usable.
    const std::int64_t t = tk.read_number(w, names::tabs, Property::current_tab);
    if (t < 0 || t >= category_count) return;
    const Category& category = category_table[t];
    CategoryState& state = app.categories[t];

    tk.write_number(w, names::next_article_button, Property::disabled, 1);
    // With the default "56", 56 runs of three draws each; each draw lets events run.
    const std::int64_t runs = to_integer(app.pick_repeats);
    for (std::int64_t i = 0; i < runs; ++i) {
        // Closed while the picking let events run: nothing more of this window is touched.
        if (!pick_random_article_number(app, static_cast<int>(t))) return;
    }
    tk.write_number(w, names::next_article_button, Property::disabled, 0);
    tk.set_focus(w, names::next_article_button);

    // Nothing was drawn from an empty list: nothing to load, but the click still counts.
    if (!state.number_list.empty()) {
        // Row 0 takes the first draw of the last run; every other row takes the second.
        const GbkText& pick = app.picks[category.pick_used];
        state.current_url = state.url_prefix + pick + app.article_suffix;
        state.raw_text = to_text(tk.http_get_bytes(state.current_url));
        state.title_label =
            extract_article_title(state.raw_text, app.title_start_marker, state.end_marker);
        state.title_box = state.title_label;
        tk.write_text(w, names::header, Property::caption, state.title_label);
        tk.write_text(w, category.article_box, content,
                      render_article_text(state.raw_text, state.title_box));
    }

    // The increment goes through uint32, so past INT32_MAX it wraps to INT32_MIN instead of
    // overflowing a signed value.
    app.next_click_counter =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(app.next_click_counter) + 1u);
    app.click_counter_text = to_text(app.next_click_counter);
    // Texts are compared, so with "20" the reminder shows on the twentieth click only.
    if (app.click_counter_text == app.config.reminder_count) {
        tk.show_message("(^.^)看累了，就休息一下吧！", buttons_ok, "墨桐轩温馨提示");
    }
}

}  // namespace mt::reader
