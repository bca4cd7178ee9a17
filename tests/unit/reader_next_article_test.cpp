/*
 * Covers article text handling and the next-article button. The ArticleText tests call
 * extract_article_title and render_article_text directly. NextArticleTest serves the twenty-item
 * list on every tab, the read count and the start phrase, starts the app, and then clicks the
 * button. Each click is checked for one download, the state in app.categories[t], the header and
 * box texts, the button's disabled flag, focus and the click counter. Actions passed to fake.queue
 * run inside the click's event pumping. That lets a test switch tabs, close the program or raise
 * the offline notice while the click is still picking.
 */
#include "reader/article_text.h"
#include "reader/handlers.h"
#include "reader_fixture.h"

namespace mt::reader {
namespace {

// Two ideographic spaces. Every rendered paragraph starts with this.
constexpr const char* indent = "　　";
constexpr const char* reminder_text = "(^.^)看累了，就休息一下吧！";

struct RenderCase {
    const char* name;
    std::string raw;  // the file as downloaded, up to its NUL
    const char* title;
    // The rows expect rendering to work in three steps. First every "\r\n\r\n" is dropped. Then
    // each title followed by "<be>" becomes indent. Then each remaining "<be>" becomes "\r\n\r\n"
    // plus indent. So "T<be>P1<be>P2" with title "T" gives indent+"P1\r\n\r\n"+indent+"P2".
    std::string shown;
};

TEST(ArticleText, TitleAndRendering) {
    const std::string in = indent;
    const RenderCase cases[] = {
        {"title and two paragraphs", "T<be>P1<be>P2", "T", in + "P1\r\n\r\n" + in + "P2"},
        {"begins with the mark", "<be>P1<be>P2", "", in + "P1" + in + "P2"},
        {"no mark", "A\r\n\r\nB\r\nC", "", "AB\r\nC"},
        {"paragraph ending in the title", "T<be>P1T<be>P2", "T", in + "P1" + in + "P2"},
        {"title ending in a line break", "T\r\n<be>P1", "T\r\n", in + "P1"},
        {"mark in capitals", "T<BE>x<be>P", "T<BE>x", in + "P"},
        {"mark in capitals only", "T<BE>P", "", "T<BE>P"},
        {"title only", "T<be>", "T", in},
        {"empty file", "", "", ""},
        {"chinese title", "春天<be>花开。<be>鸟鸣。", "春天",
         in + "花开。\r\n\r\n" + in + "鸟鸣。"},
        // A match starts only at a character start: 81 takes the "<" as its trail byte.
        {"mark across a trail byte", "T\x81<be>P", "", "T\x81<be>P"},
    };
    for (const RenderCase& c : cases) {
        SCOPED_TRACE(c.name);
        GbkText raw(c.raw);
        // An empty start marker makes the title run from the text's start up to the first "<be>".
        // The match is case-sensitive, so "<BE>" stays inside the title. If no "<be>" is found,
        // the title is empty.
        GbkText title = extract_article_title(raw, "", "<be>");
        EXPECT_EQ(title.str(), c.title);
        // Rendering is given the title just extracted, as the app does on a download.
        EXPECT_EQ(render_article_text(raw, title).str(), c.shown);
    }
}

TEST(ArticleText, TitleBetweenMarkers) {
    const struct {
        const char* text;
        const char* start;
        const char* end;
        const char* title;
    } cases[] = {
        {"[T]rest", "[", "]", "T"}, {"[T]rest", "", "]", "[T"},
        {"]T[", "[", "]", ""},  // end before start: negative length
        {"abc", "", "", ""},    // both found at 1: length 0
        {"", "", "<be>", ""},
    };
    // Positions are 1-based. An empty start marker means the text's start, and a missing or
    // misplaced end gives "".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(extract_article_title(c.text, c.start, c.end), c.title);
    }
}

// Every tab lists "1" to "20". The read count "3" brings the rest reminder up on the third click,
// as RestReminder checks.
class NextArticleTest : public ReaderTest {
protected:
    void SetUp() override {
        serve_categories("1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20");
        serve(site("/kep/tj/wzydcs/1.txt"), "3");
        serve(site("/kep/tj/qidonghuayu/1.txt"), "phrase");
        start();
        // Clearing after start() leaves only the requests of the test's own clicks, so exact
        // counts can be asserted.
        fake.http_requests.clear();
    }
    // Each address of the tab answers with its own title.
    void serve_articles(int t) {
        // Item k answers "Title<k><be>Para<k>", so the header and box reveal which item was
        // picked.
        for (int k = 1; k <= 20; ++k) {
            GbkText address = article_prefix(t) + to_text(k) + ".txt";
            GbkText body = GbkText("Title") + to_text(k) + "<be>Para" + to_text(k);
            fake.answer_http(address, to_bytes(body));
        }
    }
};

TEST_F(NextArticleTest, LoadsOneArticleForTheCurrentTab) {
    for (int t : {0, 1, 6, 9}) {
        SCOPED_TRACE(t);
        serve_articles(t);
        select_tab(t);
        fake.http_requests.clear();
        fake.focus_calls.clear();
        // The clock feeds the seed on tabs that seed from it, so each round starts from a new
        // clock value.
        fake.ticks += 10;
        click_next();

        const CategoryState& s = app.categories[t];
        // Tab 0 takes the first draw of the last run, the others the second.
        const GbkText& pick = app.picks[t == 0 ? 0 : 1];
        // One click makes exactly one download, at prefix + pick + ".txt".
        ASSERT_EQ(fake.http_requests.size(), 1u);
        EXPECT_EQ(fake.http_requests[0], article_prefix(t) + pick + ".txt");
        EXPECT_EQ(s.current_url, fake.http_requests[0]);
        EXPECT_EQ(s.raw_text, GbkText("Title") + pick + "<be>Para" + pick);
        EXPECT_EQ(s.title_label, GbkText("Title") + pick);
        EXPECT_EQ(s.title_box, s.title_label);
        EXPECT_EQ(text(names::header), s.title_label);
        EXPECT_EQ(text(article_boxes[t]), GbkText(indent) + "Para" + pick);
        // After the click the button is enabled again, and focus returns to it exactly once.
        EXPECT_FALSE(number(names::next_article_button, Property::disabled));
        ASSERT_EQ(fake.focus_calls.size(), 1u);
        EXPECT_EQ(fake.focus_calls[0].second, names::next_article_button);
    }
    // The counter is kept as text and counts every click since start. Here there are four, one per
    // tab.
    EXPECT_EQ(app.click_counter_text, "4");
    EXPECT_TRUE(fake.missing_accesses.empty());
}

TEST_F(NextArticleTest, TheAddressTakesTheRightDraw) {
    // A click whose last run drew two different first and second items shows which one is used.
    for (int t : {0, 1}) {
        SCOPED_TRACE(t);
        select_tab(t);
        // Each click reruns the picking with a new clock value. The loop stops at the first run
        // whose first and second draws differ, so the address shows which draw fed it. 99 tries
        // bound the loop.
        for (fake.ticks = 1; fake.ticks < 100; ++fake.ticks) {
            click_next();
            if (app.picks[0] != app.picks[1]) break;
        }
        ASSERT_NE(app.picks[0], app.picks[1]);
        EXPECT_EQ(fake.http_requests.back(),
                  article_prefix(t) + app.picks[t == 0 ? 0 : 1] + ".txt");
    }
}

// No tab is selected, so the click works on tab 0, the tab current after start. Prefix and item
// are joined with no trimming or checking. A lone "," splits into one empty item.
TEST_F(NextArticleTest, AddressIsJoinedVerbatim) {
    const struct {
        const char* prefix;
        const char* list;
        const char* address;
    } cases[] = {
        {"http://h/p/", "7", "http://h/p/7.txt"},
        {"", "7", "7.txt"},
        {"http://h/\r\n", "7\r\n", "http://h/\r\n7\r\n.txt"},
        {"<html>404</html>", " 9", "<html>404</html> 9.txt"},
        {"http://h/", ",", "http://h/.txt"},  // one empty item
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        app.categories[0].url_prefix = c.prefix;
        app.categories[0].number_list = c.list;
        fake.http_requests.clear();
        click_next();
        ASSERT_EQ(fake.http_requests.size(), 1u);
        EXPECT_EQ(fake.http_requests[0], c.address);
    }
}

TEST_F(NextArticleTest, MakesFiftySixRunsWithTheButtonDisabled) {
    // One click makes 56 runs of three draws, so 168 advances of the generator.
    select_tab(3);  // unseeded: the generator's advance counts the draws
    std::vector<std::int64_t> disabled_during;
    fake.queue(
        [&] { disabled_during.push_back(number(names::next_article_button, Property::disabled)); });
    click_next();
    // The queued read ran once, during the click, and saw the button disabled.
    EXPECT_EQ(disabled_during, std::vector<std::int64_t>{1});
    EXPECT_FALSE(number(names::next_article_button, Property::disabled));
    RandomGenerator expected;
    for (int i = 0; i < 56 * 3; ++i) next_random(expected);
    EXPECT_EQ(app.random.state, expected.state);
}

TEST_F(NextArticleTest, PickRepeatsFollowsItsField) {
    select_tab(4);
    // "0" runs the picking no times: the generator is untouched and the picks are left empty.
    app.pick_repeats = "0";
    click_next();
    EXPECT_EQ(app.random.state, RandomGenerator{}.state);
    EXPECT_EQ(fake.http_requests.at(0), article_prefix(4) + ".txt");  // no pick was made
    // " 2x" is read as two runs, so six draws from the untouched start state. The leading blank
    // and trailing letter are ignored.
    app.pick_repeats = " 2x";
    click_next();
    RandomGenerator expected;
    for (int i = 0; i < 6; ++i) next_random(expected);
    EXPECT_EQ(app.random.state, expected.state);
}

// Emptying any one of pick_repeats, required_box_7 or required_box_8 makes the click do nothing:
// no write, no request, no count. Each field is restored before the next, so only one is empty at
// a time.
TEST_F(NextArticleTest, GuardOnTheConstantBoxes) {
    for (GbkText ReaderApp::*field :
         {&ReaderApp::pick_repeats, &ReaderApp::required_box_7, &ReaderApp::required_box_8}) {
        GbkText saved = app.*field;
        app.*field = "";
        std::size_t writes = fake.writes.size();
        click_next();
        EXPECT_EQ(fake.writes.size(), writes);
        EXPECT_TRUE(fake.http_requests.empty());
        EXPECT_EQ(app.next_click_counter, 0);
        app.*field = saved;
    }
}

TEST_F(NextArticleTest, FailedDownloadEmptiesBoxAndHeaderAndCounts) {
    serve_articles(2);
    select_tab(2);
    click_next();
    ASSERT_NE(text(names::header), "");
    // Every item of the list fails, so whichever item is drawn, the download fails.
    for (int k = 1; k <= 20; ++k) fake.fail_http(article_prefix(2) + to_text(k) + ".txt");
    click_next();
    EXPECT_EQ(text(names::header), "");
    EXPECT_EQ(text(article_boxes[2]), "");
    EXPECT_EQ(app.categories[2].raw_text, "");
    EXPECT_EQ(app.categories[2].title_box, "");
    // A failed download still records its address and counts the click, and it raises no message
    // box.
    EXPECT_EQ(app.categories[2].current_url, fake.http_requests.back());
    EXPECT_EQ(app.click_counter_text, "2");
    EXPECT_TRUE(fake.messages.empty());
}

TEST_F(NextArticleTest, ErrorPageIsShownAsTheArticle) {
    // The error page has no "<be>", so the title is empty and only the "\r\n\r\n" is removed. A
    // one-item list fills every pick without drawing, so the address is prefix + "1.txt".
    serve(article_prefix(0) + "1.txt", "<html>\r\n\r\n404</html>");
    app.categories[0].number_list = "1";
    click_next();
    EXPECT_EQ(text(names::header), "");
    EXPECT_EQ(text(article_boxes[0]), "<html>404</html>");
}

// Only the read count file is served, so every article download fails. The rows show the reminder
// comes up only for a value that reads exactly as a click count, with no sign, leading zero or
// line break.
TEST_F(NextArticleTest, RestReminder) {
    const struct {
        const char* count;
        int shown_at;  // 0: never within six clicks
    } cases[] = {{"3", 3}, {"3\r\n", 0}, {"", 0}, {"03", 0}, {"0", 0}, {"+3", 0}, {"1", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        testing::FakeToolkit tk;
        ReaderApp reader{tk};
        tk.answer_http(site("/kep/tj/wzydcs/1.txt"), ByteBlock(std::string(c.count)));
        tk.start(reader_main_window(), &reader);
        for (int click = 1; click <= 6; ++click) {
            // Any tab and failed downloads count alike.
            tk.select_tab(main_window_id, names::tabs, click % 10);
            tk.click(main_window_id, names::next_article_button);
            bool shown = !tk.messages.empty();
            EXPECT_EQ(shown, c.shown_at != 0 && click >= c.shown_at) << "click " << click;
        }
        // The reminder comes up once, on the click that reaches the count, and not again on later
        // clicks.
        EXPECT_LE(tk.messages.size(), 1u);
        if (!tk.messages.empty()) {
            EXPECT_EQ(tk.messages[0].text, reminder_text);
            EXPECT_EQ(tk.messages[0].title, "墨桐轩温馨提示");
            EXPECT_EQ(tk.messages[0].buttons, buttons_ok);
        }
    }
}

// An empty list makes no request and leaves the header, box and address as they were. The button
// is still re-enabled and the click is still counted.
TEST_F(NextArticleTest, EmptyListLoadsNothingButCounts) {
    serve_articles(5);
    select_tab(5);
    click_next();
    const GbkText header = text(names::header);
    const GbkText box = text(article_boxes[5]);
    const GbkText url = app.categories[5].current_url;
    fake.http_requests.clear();

    app.categories[5].number_list = "";
    click_next();
    EXPECT_TRUE(fake.http_requests.empty());
    EXPECT_EQ(text(names::header), header);
    EXPECT_EQ(text(article_boxes[5]), box);
    EXPECT_EQ(app.categories[5].current_url, url);
    EXPECT_FALSE(number(names::next_article_button, Property::disabled));
    EXPECT_EQ(app.click_counter_text, "2");
}

TEST_F(NextArticleTest, TabSwitchDuringThePickingLoadsTheTabOfTheClick) {
    serve_articles(2);
    serve_articles(7);
    select_tab(7);
    click_next();  // tab 7 shows an article
    const GbkText old_box_7 = text(article_boxes[7]);
    select_tab(2);
    fake.http_requests.clear();

    // The queued switch runs while the click is picking. The download, header and box still belong
    // to tab 2, the tab current at the click, while tab 7 stays selected with its box untouched.
    fake.queue([&] { select_tab(7); });
    click_next();
    ASSERT_EQ(fake.http_requests.size(), 1u);
    EXPECT_EQ(fake.http_requests[0], article_prefix(2) + app.picks[1] + ".txt");
    EXPECT_EQ(number(names::tabs, Property::current_tab), 7);
    EXPECT_EQ(text(names::header), app.categories[2].title_label);
    EXPECT_EQ(text(article_boxes[2]), GbkText(indent) + "Para" + app.picks[1]);
    EXPECT_EQ(text(article_boxes[7]), old_box_7);
}

struct CloseCase {
    const char* name;
    std::vector<std::function<void(testing::FakeToolkit&)>> actions;
};

// Each row ends the program from inside the click's picking. The click then goes no further: it
// makes no request, no write after the close, no toolkit call after the end, and no count. The
// offline row needs two steps: a tick with the network down raises the notice, then its quit
// button is clicked.
TEST_F(NextArticleTest, ClosedDuringThePickingGoesNoFurther) {
    const CloseCase cases[] = {
        {"close button",
         {[](testing::FakeToolkit& tk) { tk.click(main_window_id, names::close_button); }}},
        {"tray menu exit",
         {[](testing::FakeToolkit& tk) { tk.select_menu_item(main_window_id, names::menu_exit); }}},
        {"Esc", {[](testing::FakeToolkit& tk) { tk.press_escape(main_window_id); }}},
        {"offline notice's button",
         {[](testing::FakeToolkit& tk) {
              tk.network_up_default = false;
              tk.tick(main_window_id, names::network_timer);
          },
          [](testing::FakeToolkit& tk) {
              tk.click(offline_notice_id, names::offline_quit_button);
          }}},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.name);
        testing::FakeToolkit tk;
        ReaderApp reader{tk};
        tk.start(reader_main_window(), &reader);
        reader.categories[1].number_list = "1,2,3";
        tk.select_tab(main_window_id, names::tabs, 1);
        tk.http_requests.clear();
        std::size_t writes_at_close = 0;
        for (const auto& action : c.actions) {
            tk.queue([&] {
                action(tk);
                // Taken right after the action, so any later write would leave the final count
                // above it.
                writes_at_close = tk.writes.size();
            });
        }
        tk.click(main_window_id, names::next_article_button);

        EXPECT_TRUE(tk.ended);
        EXPECT_TRUE(tk.http_requests.empty());
        EXPECT_EQ(tk.writes.size(), writes_at_close);
        EXPECT_TRUE(tk.calls_after_end.empty());
        EXPECT_TRUE(tk.missing_accesses.empty());
        EXPECT_EQ(reader.next_click_counter, 0);
    }
}

// A tick with the network down raises the offline notice mid-click, and Esc closes it without
// ending the program. The click then downloads and fills box 0, while the main window stays
// hidden.
TEST_F(NextArticleTest, NoticeClosedWithEscLetsTheClickGoOnIntoTheHiddenWindow) {
    serve_articles(0);
    fake.network_up_default = false;
    fake.queue([&] { fake.tick(main_window_id, names::network_timer); });
    fake.queue([&] { fake.press_escape(offline_notice_id); });
    click_next();
    EXPECT_FALSE(fake.ended);
    EXPECT_FALSE(fake.is_shown(main_window_id));
    EXPECT_EQ(fake.http_requests.size(), 1u);
    EXPECT_NE(text(article_boxes[0]), "");
}

}  // namespace
}  // namespace mt::reader
