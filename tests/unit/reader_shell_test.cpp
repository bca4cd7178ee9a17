// Tray, window shell and network watch: each handler is a few lines; these check the bindings and
// the few decisions they make.
#include <algorithm>
#include <iterator>

#include "reader_fixture.h"

namespace mt::reader {
namespace {

// Only the advertisement file is served before start, so the other start-up downloads go
// unanswered.
class ShellTest : public ReaderTest {
protected:
    void SetUp() override {
        serve(site("/kep/tj/guanggao/2.txt"), "http://127.0.0.1:18936/ad.html");
        start();
    }
};

// Tray event 3 opens the tray menu. After minimize hides the window but keeps the tray icon, event
// 2 leaves it hidden and event 1 shows it. Only event 3 opened a menu.
TEST_F(ShellTest, TrayIconEvents) {
    fake.tray_event(main_window_id, 3);
    ASSERT_EQ(fake.tray_menus.size(), 1u);
    EXPECT_EQ(fake.tray_menus[0].second, names::tray_menu);

    fake.click(main_window_id, names::minimize_button);
    EXPECT_FALSE(fake.is_shown(main_window_id));
    EXPECT_TRUE(fake.has_tray_icon(main_window_id));
    fake.tray_event(main_window_id, 2);
    EXPECT_FALSE(fake.is_shown(main_window_id));
    fake.tray_event(main_window_id, 1);
    EXPECT_TRUE(fake.is_shown(main_window_id));
    EXPECT_EQ(fake.tray_menus.size(), 1u);
}

// Each menu item opens exactly one address. menu_follow opens none and shows no box.
TEST_F(ShellTest, MenuLinks) {
    const struct {
        const char* item;
        GbkText url;
    } cases[] = {
        {names::menu_site_home, settings::maker_site},
        {names::menu_submission_help, site("/thread-5032-1-1.html")},
        {names::menu_microblog, settings::microblog_url},
        {names::menu_qq_space, settings::qq_space_url},
        {names::menu_qq_group, settings::qq_group_url},
        {names::menu_about_maker, site("/thread-773-1-1.html")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        fake.opened_urls.clear();
        fake.select_menu_item(main_window_id, c.item);
        EXPECT_EQ(fake.opened_urls, std::vector<GbkText>{c.url});
    }
    fake.opened_urls.clear();
    fake.select_menu_item(main_window_id, names::menu_follow);
    EXPECT_TRUE(fake.opened_urls.empty());
    EXPECT_TRUE(fake.messages.empty());
}

// Exit ends the program without a second box.
TEST_F(ShellTest, AboutBoxAndExit) {
    fake.select_menu_item(main_window_id, names::menu_about_product);
    ASSERT_EQ(fake.messages.size(), 1u);
    EXPECT_EQ(fake.messages[0].title, "关于墨桐轩美文");
    EXPECT_EQ(
        fake.messages[0].text,
        "墨桐轩美文是墨桐轩推出的一款电脑美文文章阅读软件，也是国内文学类网站首个推出电脑软件"
        "看美文文章阅读的网站。\r\n做为行业内的新秀，墨桐轩更注重用户体验和创新，\r\n墨桐轩希望"
        "以更好的方式让用户轻松的欣赏美文。");
    EXPECT_FALSE(fake.ended);
    fake.select_menu_item(main_window_id, names::menu_exit);
    EXPECT_TRUE(fake.ended);
    EXPECT_EQ(fake.messages.size(), 1u);
}

TEST_F(ShellTest, CloseButtonEndsTheProgram) {
    fake.click(main_window_id, names::close_button);
    EXPECT_TRUE(fake.ended);
    EXPECT_EQ(fake.exit_code, 0);
}

// The start position comes from reading left and top with an empty control name. A move without a
// press only records the cursor. While pressed, a move of (+30, -10) moves the window by the same
// amount and keeps its size at 800 by 545.
TEST_F(ShellTest, HeaderDrag) {
    const int left = static_cast<int>(number("", Property::left));
    const int top = static_cast<int>(number("", Property::top));
    fake.cursor_screen_x = 100;
    fake.cursor_screen_y = 100;
    fake.move_mouse(main_window_id, names::header);  // remembers the cursor, moves nothing
    EXPECT_TRUE(fake.moves.empty());

    fake.press(main_window_id, names::header);
    fake.cursor_screen_x = 130;
    fake.cursor_screen_y = 90;
    fake.move_mouse(main_window_id, names::header);
    ASSERT_EQ(fake.moves.size(), 1u);
    EXPECT_EQ(fake.moves[0].left, left + 30);
    EXPECT_EQ(fake.moves[0].top, top - 10);
    EXPECT_EQ(fake.moves[0].width, 800);
    EXPECT_EQ(fake.moves[0].height, 545);
    fake.move_mouse(main_window_id, names::header);  // no travel since the last move
    EXPECT_EQ(fake.moves.size(), 1u);

    // After release, moves shift nothing, but the cursor is still recorded in last_cursor_x.
    fake.release(main_window_id, names::header);
    fake.cursor_screen_x = 200;
    fake.move_mouse(main_window_id, names::header);
    EXPECT_EQ(fake.moves.size(), 1u);
    EXPECT_EQ(app.last_cursor_x, 200);
}

TEST_F(ShellTest, AdvertisementLink) {
    const struct {
        const char* url;
        bool opens;
    } cases[] = {
        {"http://127.0.0.1:18936/ad.html", true},
        {"HTTPS://example.com/", true},
        {"hTtP://x", true},
        {"ftp://example.com/", false},
        {"", false},
        {"C:\\Windows\\notepad.exe", false},
        {" http://x", false},
        {"http:/x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        app.config.ad_url = c.url;
        fake.opened_urls.clear();
        EXPECT_TRUE(fake.press(main_window_id, names::ad_link));
        EXPECT_EQ(fake.opened_urls.size(), c.opens ? 1u : 0u);
        if (c.opens) {
            EXPECT_EQ(fake.opened_urls[0], c.url);
        }
    }
}

TEST_F(ShellTest, AdvertisementUnderline) {
    // Hovering the link underlines it. Moving over another control keeps the underline, and only a
    // move over no control removes it and leaves the colour white.
    fake.move_mouse(main_window_id, names::ad_link);
    EXPECT_EQ(number(names::ad_link, Property::font, font_underline), 1);
    fake.move_mouse(main_window_id, names::header);  // a control: the underline stays
    EXPECT_EQ(number(names::ad_link, Property::font, font_underline), 1);
    fake.move_mouse(main_window_id, "");
    EXPECT_EQ(number(names::ad_link, Property::font, font_underline), 0);
    EXPECT_EQ(number(names::ad_link, Property::text_colour), white);
}

// Each box's press hides that box's caret only.
TEST_F(ShellTest, ArticleBoxPressHidesItsOwnCaret) {
    for (const char* box : article_boxes) {
        SCOPED_TRACE(box);
        fake.carets_hidden.clear();
        EXPECT_TRUE(fake.press(main_window_id, box));  // the box still takes the press
        EXPECT_EQ(fake.carets_hidden,
                  (std::vector<std::pair<WindowId, std::string>>{{main_window_id, box}}));
    }
}

// Only the ten article boxes refuse their context menu and the copy command and hide their
// caret on a press.
TEST_F(ShellTest, OnlyTheArticleBoxesCarryTheFilterOptions) {
    // Every control is checked, and exactly ten carry the three options.
    const WindowDefinition& window = reader_main_window();
    int filtered = 0;
    for (const ControlDefinition& c : window.controls) {
        bool article_box = std::find(std::begin(article_boxes), std::end(article_boxes),
                                     std::string_view(c.name)) != std::end(article_boxes);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.no_context_menu, article_box);
        EXPECT_EQ(c.no_copy, article_box);
        EXPECT_EQ(c.press_hides_caret, article_box);
        filtered += article_box;
    }
    EXPECT_EQ(filtered, 10);
}

// A tick with the network up keeps the interval at 5000 and the window shown. A failing tick stops
// the timer (interval 0) while the notice waits. The quit button then destroys the notice as the
// last window step and ends the program.
TEST_F(ShellTest, NetworkWatch) {
    fake.tick(main_window_id, names::network_timer);
    EXPECT_EQ(number(names::network_timer, interval), 5000);
    EXPECT_TRUE(fake.is_shown(main_window_id));

    fake.network_up_default = false;
    std::vector<std::int64_t> interval_during_notice;
    fake.queue([&] { interval_during_notice.push_back(number(names::network_timer, interval)); });
    fake.queue([&] { fake.click(offline_notice_id, names::offline_quit_button); });
    fake.tick(main_window_id, names::network_timer);
    EXPECT_EQ(interval_during_notice, std::vector<std::int64_t>{0});
    EXPECT_EQ(fake.window_log.back(),
              (std::pair<std::string, WindowId>{"destroy", offline_notice_id}));
    EXPECT_TRUE(fake.ended);
}

// While the notice waits, it is shown and the main window hidden. Esc closes the notice without
// ending the program, and the tray icon can bring the window back. No later tick runs a network
// test.
TEST_F(ShellTest, OfflineNoticeClosedWithEsc) {
    fake.network_up_default = false;
    fake.queue([&] {
        EXPECT_TRUE(fake.is_shown(offline_notice_id));
        EXPECT_FALSE(fake.is_shown(main_window_id));
        fake.press_escape(offline_notice_id);
    });
    fake.tick(main_window_id, names::network_timer);
    EXPECT_FALSE(fake.ended);
    EXPECT_FALSE(fake.window_exists(offline_notice_id));
    EXPECT_TRUE(fake.has_tray_icon(main_window_id));
    fake.tray_event(main_window_id, 1);
    EXPECT_TRUE(fake.is_shown(main_window_id));
    const int tests = fake.network_tests;
    fake.tick(main_window_id, names::network_timer);  // the watch stays stopped
    EXPECT_EQ(fake.network_tests, tests);
}

// The offline notice can be neither moved nor dragged.
TEST(ReaderWindows, OnlyTheMainWindowMoves) {
    EXPECT_TRUE(reader_main_window().movable);
    EXPECT_TRUE(reader_main_window().drag_anywhere);
    EXPECT_FALSE(offline_notice_window().movable);
    EXPECT_FALSE(offline_notice_window().drag_anywhere);
}

// A tick that fails while the update notice or the rest reminder waits: the offline notice comes
// over the box. Its button ends the program and nothing of the closed windows is touched after;
// Esc lets the waiting handler finish into the hidden window.
TEST(NetworkWatchInABox, NoticeOverTheUpdateNoticeAndTheRestReminder) {
    const struct {
        const char* box;
        const char* path;  // the server file that brings the box up
        const char* value;
        bool quit;  // the notice's button, else Esc
    } cases[] = {
        {"版本更新提示", "/kep/tj/sfgx/1.txt", "2", true},
        {"版本更新提示", "/kep/tj/sfgx/1.txt", "2", false},
        {"墨桐轩温馨提示", "/kep/tj/wzydcs/1.txt", "1", true},
        {"墨桐轩温馨提示", "/kep/tj/wzydcs/1.txt", "1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + (c.quit ? " button" : " Esc"));
        testing::FakeToolkit tk;
        ReaderApp reader{tk};
        tk.cursor_screen_x = 99;
        tk.answer_http(site(c.path), ByteBlock(std::string(c.value)));
        for (int t = 0; t < 10; ++t) tk.answer_http(list_file(t), ByteBlock(std::string("1")));
        tk.network_answers = {true, true};  // start-up's own two tests; every tick fails
        tk.network_up_default = false;
        const bool reminder = c.value == std::string("1");
        std::size_t boxes_under_notice = 0;
        bool queued = false;
        // Queued with the request just before the box, so that they run inside its wait: start-up's
        // last request, or the article's download.
        tk.on_http = [&](const GbkText& address) {
            // For the update notice the hook waits for start-up's last request, prefix_file(9).
            // For the reminder it takes the first request after the reset, which is the article
            // download.
            if (queued || (!reminder && address != prefix_file(9))) return;
            queued = true;
            tk.queue([&] { tk.tick(main_window_id, names::network_timer); });
            tk.queue([&] {
                // The box count is kept only if the notice is up at that moment, so 1 means the
                // notice came over exactly one waiting box.
                boxes_under_notice = tk.is_shown(offline_notice_id) ? tk.messages.size() : 0;
                if (c.quit) {
                    tk.click(offline_notice_id, names::offline_quit_button);
                } else {
                    tk.press_escape(offline_notice_id);
                }
            });
        };
        // Blocks the hook through start-up so the reminder row queues on the article download. It
        // is reset just before the click.
        if (reminder) queued = true;  // not during start-up
        tk.start(reader_main_window(), &reader);
        if (reminder) {
            queued = false;
            tk.click(main_window_id, names::next_article_button);
        }

        ASSERT_EQ(tk.messages.size(), 1u);
        EXPECT_EQ(tk.messages[0].title, c.box);
        EXPECT_EQ(boxes_under_notice, 1u) << "the notice opened while the box waited";
        EXPECT_EQ(tk.ended, c.quit);
        EXPECT_TRUE(tk.calls_after_end.empty());
        EXPECT_TRUE(tk.missing_accesses.empty());
        if (!c.quit) {
            EXPECT_FALSE(tk.is_shown(main_window_id));
            EXPECT_TRUE(tk.has_tray_icon(main_window_id));
            EXPECT_EQ(reader.last_cursor_x, 99);  // start-up went to its end
            // With Esc the reminder row's click finishes and is counted, while the update row
            // makes no click at all.
            EXPECT_EQ(reader.next_click_counter, reminder ? 1 : 0);
        }
    }
}

}  // namespace
}  // namespace mt::reader
