#include "reader/handlers.h"

namespace mt::reader {

// An empty number_list leaves nothing to draw: the run draws nothing and leaves the three pick
// fields empty, and the click that made it downloads nothing (next_article.cpp).
bool pick_random_article_number(ReaderApp& app, int tab) {
    if (category_table[tab].seeds) seed_random_from_clock(app.random, app.toolkit.tick_count());
    app.picks[0] = "";
    std::vector<GbkText> items = split_text(app.categories[tab].number_list);
    if (items.empty()) {
        app.picks[1] = "";
        app.picks[2] = "";
        return true;
    }
    const auto n = static_cast<std::int64_t>(items.size());
    for (GbkText& pick : app.picks) {
        std::int64_t k = random_between(app.random, 1, n);
        pick = items[static_cast<std::size_t>(k - 1)];
        app.toolkit.process_events();
        if (!app.toolkit.window_exists(main_window_id)) return false;
    }
    return true;
}

}  // namespace mt::reader
