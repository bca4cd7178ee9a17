/*
 * Tests the reader's start-up sequence on the in-memory toolkit. Each test serves or fails some of
 * the remote text files and starts the app, through the fixture's start() or through a fresh
 * FakeToolkit and ReaderApp pair. It then inspects what the fake recorded: the HTTP requests in
 * order, the property writes, message boxes, tray icons, processes and end state, plus the app's
 * config and category fields. Table-driven tests build a new toolkit and app for each case, so
 * messages, network answers and window state from one case never reach the next.
 */
#include <climits>
#include <functional>

#include "reader_fixture.h"

namespace mt::reader {
namespace {

// The notices are compared byte for byte with the message text the program shows; this one carries
// a CRLF between its two lines.
constexpr const char* already_running_text =
    "o(︶︿︶)o墨桐轩美文正在运行中...\r\n请不要重复运行！";
constexpr const char* offline_text = "o(╯□╰)o网络未连接，您不能欣赏到好美文啦，请检查网络后重试！";
constexpr const char* update_text = "墨桐轩美文已有新版本更新！请登入墨桐轩官方网站进行下载。";

using StartupTest = ReaderTest;

TEST_F(StartupTest, FetchesTheConfigurationInOrderAndFillsTheWindow) {
    // The seven configuration files, listed in the order start-up requests them; values[i] is the
    // body served for startup_paths[i].
    const char* const startup_paths[] = {"/kep/tj/sfgx/1.txt",       "/kep/tj/tinzhishiyong/1.txt",
                                         "/kep/tj/wzydcs/1.txt",     "/kep/tj/guanggao/1.txt",
                                         "/kep/tj/guanggao/2.txt",   "/kep/tj/guanggao/3.txt",
                                         "/kep/tj/qidonghuayu/1.txt"};
    const char* const values[] = {"1", "1", "5", "墨桐轩论坛", "http://ad/", "120", "闲来读美文"};
    std::vector<GbkText> expected;
    // Each path is both served and appended to expected, so the seven configuration files open the
    // expected request list.
    for (int i = 0; i < 7; ++i) {
        expected.push_back(site(startup_paths[i]));
        serve(expected.back(), values[i]);
    }
    // After the seven configuration files come the ten list files, then the ten prefix files: 7 +
    // 10 + 10 = 27 requests, the count other tests rely on.
    for (int t = 0; t < 10; ++t) expected.push_back(list_file(t));
    for (int t = 0; t < 10; ++t) expected.push_back(prefix_file(t));
    serve_categories("1,2,3");
    // The explicit answer for list_file(9) is what categories[9] is later checked against;
    // categories[0] is checked against serve_categories.
    serve(list_file(9), "7,8");
    // The planted cursor position lets the test see start-up copy it into last_cursor_x and
    // last_cursor_y.
    fake.cursor_screen_x = 321;
    fake.cursor_screen_y = 654;

    // The browser box is given its page before the first request goes out.
    std::optional<testing::RecordedWrite> write_before_first_request;
    // on_http runs on every request, but only the first one records the latest write, which must
    // already be the statistics browser's address.
    fake.on_http = [&](const GbkText&) {
        if (!write_before_first_request) write_before_first_request = fake.writes.back();
    };
    start();

    // Vector equality checks both the count and the exact order of all 27 requests.
    EXPECT_EQ(fake.http_requests, expected);
    ASSERT_TRUE(write_before_first_request);
    EXPECT_EQ(write_before_first_request->control, names::statistics_browser);
    EXPECT_EQ(write_before_first_request->property, address);
    EXPECT_EQ(write_before_first_request->text, site("/kep/tj/"));
    // Start-up arms the network watch timer with a 5000 interval.
    EXPECT_EQ(number(names::network_timer, interval), 5000);

    ASSERT_EQ(fake.tray_icons.size(), 1u);
    EXPECT_EQ(fake.tray_icons[0].window, main_window_id);
    // The tray icon is built from the PROGRAM_ICO resource bytes as stored.
    EXPECT_EQ(fake.tray_icons[0].ico_bytes, fake.resources["PROGRAM_ICO"]);
    EXPECT_EQ(fake.tray_icons[0].tip, "墨桐轩美文");

    EXPECT_EQ(app.config.update_flag, "1");
    EXPECT_EQ(app.config.reminder_count, "5");
    EXPECT_EQ(app.config.ad_url, "http://ad/");
    EXPECT_EQ(app.categories[0].number_list, "1,2,3");
    EXPECT_EQ(app.categories[9].number_list, "7,8");
    EXPECT_EQ(app.categories[4].url_prefix, article_prefix(4));

    EXPECT_EQ(text(names::header), "闲来读美文");
    EXPECT_EQ(text(names::ad_link), "墨桐轩论坛");
    // The width text "120" is turned into the number 120; the caption comes from the first
    // advertisement file.
    EXPECT_EQ(number(names::ad_link, Property::width), 120);
    // A stop flag of "1" leaves the next-article button enabled; FlagsAreExactTexts shows which
    // text disables it.
    EXPECT_FALSE(number(names::next_article_button, Property::disabled));
    EXPECT_EQ(app.last_cursor_x, 321);
    EXPECT_EQ(app.last_cursor_y, 654);
    // Start-up fetches no article, so every article box stays empty.
    for (const char* box : article_boxes) EXPECT_EQ(text(box), "");

    EXPECT_TRUE(fake.messages.empty());
    EXPECT_TRUE(fake.is_shown(main_window_id));
    // missing_accesses stays empty only if no call touched a window or control that does not
    // exist.
    EXPECT_TRUE(fake.missing_accesses.empty());
}

// Before start() the categories hold their design values; start() replaces url_prefix with the
// prefix file's answer, which is empty here because nothing was served.
TEST_F(StartupTest, PrefixesKeepTheirDesignValueUntilStartUp) {
    EXPECT_EQ(app.categories[0].url_prefix, site("/zvkpt/qgmw/"));
    EXPECT_EQ(app.categories[9].url_prefix, site("/zvkpt/shsb/"));
    EXPECT_EQ(app.categories[3].title_box, "<be>");
    start();
    EXPECT_EQ(app.categories[0].url_prefix, "");  // nothing answered
}

// One process-snapshot scenario: processes is what the fake lists, own the executable name,
// refuses whether start-up must show the already-running notice and end.
struct InstanceCase {
    const char* name;
    std::vector<const char*> processes;
    const char* own;
    bool refuses;
};

TEST_F(StartupTest, SingleInstance) {
    // Read together, the cases fit a rule of refusing once at least two snapshot entries contain
    // the own name, with ASCII letters compared without case; an empty snapshot counts as no
    // match.
    const InstanceCase cases[] = {
        {"own name once",
         {"explorer.exe", "墨桐轩美文.exe", "svchost.exe"},
         "墨桐轩美文.exe",
         false},
        {"own name twice",
         {"墨桐轩美文.exe", "explorer.exe", "墨桐轩美文.exe"},
         "墨桐轩美文.exe",
         true},
        {"a name ending in own", {"copy墨桐轩美文.exe", "墨桐轩美文.exe"}, "墨桐轩美文.exe", true},
        {"a name that contains own", {"reader.exe", "myreader.exe.bak"}, "reader.exe", true},
        {"extension in capitals", {"墨桐轩美文.EXE", "墨桐轩美文.exe"}, "墨桐轩美文.exe", true},
        {"renamed program", {"reader.exe", "reader.exe"}, "reader.exe", true},
        {"renamed, once", {"墨桐轩美文.exe", "reader.exe"}, "reader.exe", false},
        {"snapshot failed", {}, "墨桐轩美文.exe", false},
        {"own not listed", {"a.exe", "b.exe"}, "墨桐轩美文.exe", false},
        // Only ASCII letters fold: the same bytes with another trail byte are another name.
        {"ascii fold only", {"\x81\x61.exe", "\x81\x41.exe"}, "\x81\x41.exe", false},
    };
    for (const InstanceCase& c : cases) {
        SCOPED_TRACE(c.name);
        testing::FakeToolkit tk;
        ReaderApp reader{tk};
        for (const char* name : c.processes) tk.processes.push_back({.exe_name = name});
        tk.executable_name = c.own;
        tk.start(reader_main_window(), &reader);

        // A refused start ends before any tray icon, request or network test, and nothing reaches
        // the toolkit after the end.
        if (c.refuses) {
            ASSERT_EQ(tk.messages.size(), 1u);
            EXPECT_EQ(tk.messages[0].text, already_running_text);
            EXPECT_EQ(tk.messages[0].title, "墨桐轩温馨提示");
            EXPECT_EQ(tk.messages[0].buttons, buttons_ok);
            EXPECT_TRUE(tk.ended);
            EXPECT_EQ(tk.exit_code, 0);
            EXPECT_TRUE(tk.tray_icons.empty());
            EXPECT_TRUE(tk.http_requests.empty());
            EXPECT_EQ(tk.network_tests, 0);
            EXPECT_TRUE(tk.calls_after_end.empty());
        } else {
            EXPECT_TRUE(tk.messages.empty());
            EXPECT_FALSE(tk.ended);
            // An accepted start runs the whole sequence, the same 27 requests as the first test.
            EXPECT_EQ(tk.http_requests.size(), 27u);
        }
    }
}

TEST_F(StartupTest, OfflineRoadGoesOnAndThenEnds) {
    // Start-up tests the network twice; these tests show that the offline notice follows the
    // second answer.
    fake.network_answers = {true, false};
    serve(site("/kep/tj/qidonghuayu/1.txt"), "phrase");
    serve(site("/kep/tj/tinzhishiyong/1.txt"), "2");
    start();

    ASSERT_EQ(fake.messages.size(), 1u);
    EXPECT_EQ(fake.messages[0].text, offline_text);
    EXPECT_EQ(fake.messages[0].title, "墨桐轩温馨提示");
    // Steps 5 to 16 ran against the window whose destruction was only asked for.
    EXPECT_EQ(fake.http_requests.size(), 27u);
    // One header write (the start-up phrase) and two ad-link writes show that start-up kept
    // writing after the offline notice.
    EXPECT_EQ(writes_to(names::header).size(), 1u);
    EXPECT_EQ(writes_to(names::ad_link).size(), 2u);  // width and caption
    EXPECT_EQ(app.config.startup_phrase, "phrase");
    // Then the destruction took effect and the program ended.
    EXPECT_FALSE(fake.window_exists(main_window_id));
    EXPECT_TRUE(fake.ended);
    EXPECT_EQ(fake.exit_code, 0);
    EXPECT_TRUE(fake.missing_accesses.empty());
}

// One way the main window can disappear while the update notice is open: network feeds the network
// tests, during_notice holds actions queued to run inside that modal message.
struct WaitCase {
    const char* name;
    std::deque<bool> network;
    std::vector<std::function<void(testing::FakeToolkit&)>> during_notice;
};

// The window goes while the update notice waits: start-up touches nothing after the notice.
TEST_F(StartupTest, WindowGoneDuringTheUpdateNotice) {
    const WaitCase cases[] = {
        {"offline road's destruction", {true, false}, {}},
        {"tray menu exit", {true, true}, {[](testing::FakeToolkit& tk) {
             tk.select_menu_item(main_window_id, names::menu_exit);
         }}},
        {"network watch, then the notice's button",
         {true, true, false},
         {[](testing::FakeToolkit& tk) { tk.tick(main_window_id, names::network_timer); },
          [](testing::FakeToolkit& tk) {
              tk.click(offline_notice_id, names::offline_quit_button);
          }}},
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.name);
        testing::FakeToolkit tk;
        ReaderApp reader{tk};
        tk.network_answers = c.network;
        tk.cursor_screen_x = 99;
        // Update flag "2" brings up the update notice, stop flag "2" would disable the
        // next-article button, and the served ad caption would show up as a caption write.
        tk.answer_http(site("/kep/tj/sfgx/1.txt"), ByteBlock(std::string("2")));
        tk.answer_http(site("/kep/tj/tinzhishiyong/1.txt"), ByteBlock(std::string("2")));
        tk.answer_http(site("/kep/tj/guanggao/1.txt"), ByteBlock(std::string("ad")));
        // Queued with the last request, so that they run inside the update notice.
        tk.on_http = [&](const GbkText& a) {
            // Only the last of the 27 requests, prefix_file(9), queues the actions, so they run
            // after the update notice opens.
            if (a != prefix_file(9)) return;
            // The queued lambda holds action by reference; that stays valid because cases lives
            // until the loop ends.
            for (const auto& action : c.during_notice) tk.queue([&tk, &action] { action(tk); });
        };
        tk.start(reader_main_window(), &reader);

        ASSERT_GE(tk.messages.size(), 1u);
        EXPECT_EQ(tk.messages.back().text, update_text);
        EXPECT_EQ(tk.messages.back().title, "版本更新提示");
        EXPECT_TRUE(tk.ended);
        EXPECT_TRUE(tk.calls_after_end.empty());
        EXPECT_TRUE(tk.missing_accesses.empty());
        // cursor_screen_x was 99, so a value of 0 shows start-up never reached the cursor copy.
        EXPECT_EQ(reader.last_cursor_x, 0);
        // Neither step that follows the notice ran: no stop-flag write to the button and no ad
        // caption.
        for (const auto& w : tk.writes) {
            EXPECT_FALSE(w.control == names::next_article_button && w.number == 1)
                << "stop flag applied";
            EXPECT_FALSE(w.control == names::ad_link && w.property == Property::caption);
        }
    }
}

TEST_F(StartupTest, FailedRequestsLeaveEmptyFields) {
    // All seven configuration files, and below all twenty list and prefix files, fail.
    for (const char* path :
         {"/kep/tj/sfgx/1.txt", "/kep/tj/tinzhishiyong/1.txt", "/kep/tj/wzydcs/1.txt",
          "/kep/tj/guanggao/1.txt", "/kep/tj/guanggao/2.txt", "/kep/tj/guanggao/3.txt",
          "/kep/tj/qidonghuayu/1.txt"}) {
        fake.fail_http(site(path));
    }
    for (int t = 0; t < 10; ++t) {
        fake.fail_http(list_file(t));
        fake.fail_http(prefix_file(t));
    }
    start();

    // A failed request leaves each field as the empty text; for url_prefix that replaces the
    // design value.
    const RemoteConfig& c = app.config;
    for (const GbkText* field : {&c.update_flag, &c.stop_flag, &c.reminder_count, &c.ad_caption,
                                 &c.ad_url, &c.ad_width, &c.startup_phrase}) {
        EXPECT_EQ(*field, "");
    }
    for (const CategoryState& s : app.categories) {
        EXPECT_EQ(s.number_list, "");
        EXPECT_EQ(s.url_prefix, "");
    }
    EXPECT_TRUE(fake.messages.empty());
    // An empty stop flag leaves the button enabled, and an empty width becomes 0.
    EXPECT_FALSE(number(names::next_article_button, Property::disabled));
    EXPECT_EQ(number(names::ad_link, Property::width), 0);
    EXPECT_EQ(text(names::header), "");
}

// The body is taken as the value whatever it holds; an error page for the update flag is not "2",
// so no notice appears.
TEST_F(StartupTest, ErrorPageBecomesTheValue) {
    const char* page = "<html><body>404 Not Found</body></html>";
    serve(prefix_file(3), page);
    serve(list_file(3), "<a,b>");
    serve(site("/kep/tj/sfgx/1.txt"), page);
    start();
    EXPECT_EQ(app.categories[3].url_prefix, page);
    EXPECT_EQ(app.categories[3].number_list, "<a,b>");
    EXPECT_TRUE(fake.messages.empty());
}

TEST_F(StartupTest, BodyIsTakenUpToItsFirstNul) {
    // The five-byte body "12", NUL, "34" is cut at the NUL, leaving "12".
    fake.answer_http(site("/kep/tj/wzydcs/1.txt"), ByteBlock(std::string("12\0"
                                                                         "34",
                                                                         5)));
    start();
    EXPECT_EQ(app.config.reminder_count, "12");
}

TEST_F(StartupTest, AdvertisementWidth) {
    const struct {
        std::optional<const char*> file;  // nullopt: the request fails
        std::int64_t width;
    } cases[] = {
        {"86", 86},
        {"86.9", 86},
        {"８６", 86},  // full-width digits
        {" 86px", 86},
        {"abc", 0},
        {"", 0},
        {std::nullopt, 0},
        {"-7", -7},
        {"1e3", 1000},
        {"99999999999", INT_MAX},  // beyond 32 bits: saturated
        {"-99999999999", INT_MIN},
        {"1e400", INT_MAX},
    };
    // The cases trace the width parse: spaces and trailing letters ignored, full-width digits
    // read, digits after the point dropped ("86.9" gives 86), an exponent applied ("1e3" gives
    // 1000), non-numbers and failed requests give 0, out-of-range values clamp.
    for (const auto& c : cases) {
        // value_or gives the failed case a readable trace label.
        SCOPED_TRACE(c.file.value_or("(failed)"));
        testing::FakeToolkit tk;
        ReaderApp reader{tk};
        if (c.file) {
            tk.answer_http(site("/kep/tj/guanggao/3.txt"), ByteBlock(std::string(*c.file)));
        } else {
            tk.fail_http(site("/kep/tj/guanggao/3.txt"));
        }
        tk.start(reader_main_window(), &reader);
        EXPECT_EQ(tk.read_number(main_window_id, names::ad_link, Property::width), c.width);
    }
}

TEST_F(StartupTest, FlagsAreExactTexts) {
    const struct {
        const char* update_flag;
        const char* stop_flag;
        bool notice;
        bool button_disabled;
    } cases[] = {
        {"2", "1", true, false},    {"2\r\n", "1", false, false}, {" 2", "", false, false},
        {"1", "2", false, true},    {"", "2\r\n", false, false},  {"2", "2", true, true},
        {"２", "２", false, false},
    };
    // Only the exact text "2" sets a flag: a trailing CRLF, a leading space or a full-width digit
    // leave it off. The update flag and the stop flag act independently.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.update_flag) + "|" + c.stop_flag);
        testing::FakeToolkit tk;
        ReaderApp reader{tk};
        tk.answer_http(site("/kep/tj/sfgx/1.txt"), ByteBlock(std::string(c.update_flag)));
        tk.answer_http(site("/kep/tj/tinzhishiyong/1.txt"), ByteBlock(std::string(c.stop_flag)));
        tk.start(reader_main_window(), &reader);
        ASSERT_EQ(tk.messages.size(), c.notice ? 1u : 0u);
        if (c.notice) {
            EXPECT_EQ(tk.messages[0].text, update_text);
            EXPECT_EQ(tk.messages[0].title, "版本更新提示");
            EXPECT_EQ(tk.messages[0].buttons, buttons_ok);
        }
        EXPECT_EQ(tk.read_number(main_window_id, names::next_article_button, Property::disabled),
                  c.button_disabled);
        // In every case the main window ends up shown.
        EXPECT_TRUE(tk.is_shown(main_window_id));
    }
}

// With a failing first test and a passing second one, there is no notice and nothing is written to
// the next-article button.
TEST_F(StartupTest, NetworkUpOnlyAtTheSecondTestKeepsTheButtonEnabled) {
    fake.network_answers = {false, true};
    start();
    EXPECT_TRUE(fake.messages.empty());
    EXPECT_FALSE(number(names::next_article_button, Property::disabled));
    EXPECT_TRUE(writes_to(names::next_article_button).empty());
    EXPECT_TRUE(fake.is_shown(main_window_id));
}

TEST_F(StartupTest, TrayAnswersDuringTheOfflineMessage) {
    fake.network_answers = {true, false};
    // The exit is queued before start(), so it runs inside the offline message; start-up then ends
    // without any request and with no call after the end.
    fake.queue([&] { fake.select_menu_item(main_window_id, names::menu_exit); });
    start();
    ASSERT_EQ(fake.messages.size(), 1u);
    EXPECT_EQ(fake.messages[0].text, offline_text);
    EXPECT_TRUE(fake.ended);
    EXPECT_TRUE(fake.http_requests.empty());
    EXPECT_TRUE(fake.calls_after_end.empty());
}

}  // namespace
}  // namespace mt::reader
