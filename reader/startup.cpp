/*
 * Runs once when the reader's main window is created. It quits if another copy of the program is
 * running, sets up the tray icon and checks the network. It then fetches each remote setting and
 * each category's two list files over HTTP from the site, storing them into app.config and
 * app.categories. The fetched texts then set the header caption, the ad link's width and caption,
 * and the next-article button's state. Last, the cursor position is stored as the starting point
 * for header dragging.
 */
#include <cstdint>
#include <limits>

#include "reader/handlers.h"
#include "settings.h"

namespace mt::reader {
namespace {

constexpr const char* notice_title = "墨桐轩温馨提示";

// Pairs a path on the site with the RemoteConfig member that its fetched text goes to, so one loop
// can fill every member.
struct StartupFile {
    const char* path;
    GbkText RemoteConfig::*field;
};

constexpr StartupFile startup_files[] = {
    {"/kep/tj/sfgx/1.txt", &RemoteConfig::update_flag},
    {"/kep/tj/tinzhishiyong/1.txt", &RemoteConfig::stop_flag},
    {"/kep/tj/wzydcs/1.txt", &RemoteConfig::reminder_count},
    {"/kep/tj/guanggao/1.txt", &RemoteConfig::ad_caption},
    {"/kep/tj/guanggao/2.txt", &RemoteConfig::ad_url},
    {"/kep/tj/guanggao/3.txt", &RemoteConfig::ad_width},
    {"/kep/tj/qidonghuayu/1.txt", &RemoteConfig::startup_phrase},
};

// Prefixes the path with settings::maker_site and turns the downloaded bytes into text.
GbkText fetch(Toolkit& toolkit, const GbkText& path) {
    return to_text(toolkit.http_get_bytes(GbkText(settings::maker_site) + path));
}

// Builds "/kep/<url_word>/<name>" from the tab's row of category_table, so tab must be a valid
// index into that table.
GbkText category_file(int tab, const char* name) {
    return GbkText("/kep/") + category_table[tab].url_word + "/" + name;
}

// A width beyond the 32-bit range saturates at its end.
int clamp_to_int(std::int64_t value) {
    constexpr std::int64_t lo = std::numeric_limits<int>::min();
    constexpr std::int64_t hi = std::numeric_limits<int>::max();
    return static_cast<int>(value < lo ? lo : value > hi ? hi : value);
}

// Joins every running process's executable name into one text with no separator and searches it
// for this program's own name. Only a second hit, starting at least two positions after the first,
// counts as another copy. For example, "a.exe", "x.exe", "a.exe" give hits at 1 and 11, and 11 > 1
// returns true.
bool already_running(Toolkit& toolkit) {
    GbkText joined;
    for (const auto& process : toolkit.list_processes()) joined += process.exe_name;
    GbkText own = toolkit.own_executable_name();
    std::int64_t first = find_text(joined, own, 1, true);
    std::int64_t second = find_text(joined, own, first + 2, true);
    return second > first;
}

}  // namespace

void on_main_window_created(ReaderApp& app, const Event&) {
    Toolkit& tk = app.toolkit;
    const WindowId w = main_window_id;

    if (already_running(tk)) {
        tk.show_message("o(︶︿︶)o墨桐轩美文正在运行中...\r\n请不要重复运行！", buttons_ok,
                        notice_title);
        tk.end_program(0);
        return;
    }

    tk.set_tray_icon(w, tk.program_resource("PROGRAM_ICO"), "墨桐轩美文");

    // Enables the next-article button only when the network is up.
    if (tk.is_network_up()) tk.write_number(w, names::next_article_button, Property::disabled, 0);
    if (!tk.is_network_up()) {
        tk.show_message("o(╯□╰)o网络未连接，您不能欣赏到好美文啦，请检查网络后重试！", buttons_ok,
                        notice_title);
        // The tray menu answers while the message is open and may have closed the window.
        if (!tk.window_exists(w)) return;
        // Deferred: start-up goes on with the window until events run again.
        tk.destroy_window(w);
    }

    tk.write_number(w, names::network_timer, interval, 5000);
    tk.write_text(w, names::statistics_browser, address,
                  GbkText(settings::maker_site) + "/kep/tj/");

    // Fetches run one at a time in table order, and each result overwrites the member that the
    // table names.
    for (const auto& file : startup_files) app.config.*file.field = fetch(tk, file.path);

    // ad_width is fetched text: it is converted to a number, then to an integer, then saturated to
    // int before it becomes the ad link's width.
    tk.write_number(w, names::ad_link, Property::width,
                    clamp_to_int(to_integer(to_number(app.config.ad_width))));

    // All number lists are fetched first, then all URL prefixes, each from the tab's own folder on
    // the site.
    for (int t = 0; t < category_count; ++t) {
        app.categories[t].number_list = fetch(tk, category_file(t, "2.txt"));
    }
    for (int t = 0; t < category_count; ++t) {
        app.categories[t].url_prefix = fetch(tk, category_file(t, "1.txt"));
    }

    tk.write_text(w, names::header, Property::caption, app.config.startup_phrase);

    // Only the exact text "2" counts here and at the stop flag; any other fetched text, empty
    // included, leaves the flag without effect.
    if (app.config.update_flag == "2") {
        tk.show_message("墨桐轩美文已有新版本更新！请登入墨桐轩官方网站进行下载。", buttons_ok,
                        "版本更新提示");
        // Events ran inside the box: a close or the offline road's destruction may be done.
        if (!tk.window_exists(w)) return;
    }

    // A stop flag of "2" disables the next-article button again, even after the network check
    // enabled it.
    if (app.config.stop_flag == "2")
        tk.write_number(w, names::next_article_button, Property::disabled, 1);
    tk.write_text(w, names::ad_link, Property::caption, app.config.ad_caption);
    // Seeds the last cursor position that header dragging measures its first move from.
    app.last_cursor_x = tk.cursor_x();
    app.last_cursor_y = tk.cursor_y();
}

}  // namespace mt::reader
