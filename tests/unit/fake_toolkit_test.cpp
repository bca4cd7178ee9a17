// The rules of the in-memory toolkit that the handler tests rely on: deferred destruction, waits
// that run pending events, modal windows, and the events that user actions raise.
#include "common/testing/fake_toolkit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace mt::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Fixed ids for the windows the tests load. Id 7 is never loaded and stands for a window that does
// not exist.
constexpr WindowId main_id = 1;
constexpr WindowId dialog_id = 2;
constexpr WindowId side_id = 3;

// Logs every event as "<kind> <window>[ <control>]"; a test's script runs after the log line.
struct Recorder {
    std::vector<std::string> log;
    // Runs after the log line is written, so a test can destroy, wait or load from inside a
    // handler and look at the toolkit in the middle of an event.
    std::function<void(const Event&)> script;
    // When set, on_press returns false, which the toolkit reports as a press the handler dropped.
    bool drop_presses = false;
};

// The names are indexed by the integer value of EventKind, so their order must follow the enum for
// the log to read right. An event on the window surface has an empty control name and gives only
// two words, as in "Created 1".
std::string describe(const Event& e) {
    static const char* const names[] = {"Created", "Pressed", "Released", "Moved", "Clicked",
                                        "Tick",    "Tray",    "Tab",      "Menu"};
    std::string line = names[static_cast<int>(e.kind)] + (" " + std::to_string(e.window));
    if (!e.control.empty()) line += " " + std::string(e.control);
    return line;
}

void on_event(Recorder& r, const Event& e) {
    r.log.push_back(describe(e));
    if (r.script) r.script(e);
}

// Only the press handler returns a value. The toolkit's press() passes it back, so false means the
// handler dropped the press.
bool on_press(Recorder& r, const Event& e) {
    on_event(r, e);
    return !r.drop_presses;
}

// Binds every event kind except menu selection, which menu items bind through their own selected
// field. Presses go to on_press and all other kinds to on_event.
std::vector<Binding> every_event() {
    return {{EventKind::Created, handler<&on_event>},
            {EventKind::LeftButtonPressed, handler<&on_press>},
            {EventKind::LeftButtonReleased, handler<&on_event>},
            {EventKind::MouseMoved, handler<&on_event>},
            {EventKind::Clicked, handler<&on_event>},
            {EventKind::TimerTick, handler<&on_event>},
            {EventKind::TrayIconEvent, handler<&on_event>},
            {EventKind::TabChanged, handler<&on_event>}};
}

// The design is 400 by 300, and the tests read it back. The hidden top-level menu item is the one
// popped up from the tray icon. Its level 1 children are one plain item and one hidden item, which
// should raise nothing. The controls carry the states the tests rely on: a placed button, an
// underlined label, a hidden label, a disabled edit box, a 5000 timer and a three-tab control. The
// check box and the browser box have no events bound.
WindowDefinition main_window() {
    WindowDefinition w;
    w.id = main_id;
    w.caption = "主窗口";
    w.width = 400;
    w.height = 300;
    w.events = every_event();
    w.menu = {{.name = "托盘", .caption = "托盘", .hidden = true},
              {.name = "退出", .caption = "退出", .level = 1, .selected = handler<&on_event>},
              {.name = "藏项", .level = 1, .hidden = true, .selected = handler<&on_event>}};
    w.controls = {
        {.kind = ControlKind::Button,
         .name = "按钮1",
         .left = 10,
         .top = 20,
         .width = 80,
         .height = 25,
         .text = "下一篇",
         .events = every_event()},
        {.kind = ControlKind::Label,
         .name = "标签1",
         .text = "标题",
         .font = {.underline = true},
         .text_colour = white,
         .events = every_event()},
        {.kind = ControlKind::Label, .name = "标签2", .visible = false, .events = every_event()},
        {.kind = ControlKind::EditBox,
         .name = "编辑框1",
         .disabled = true,
         .text = "正文",
         .events = every_event()},
        {.kind = ControlKind::Timer, .name = "时钟1", .interval = 5000, .events = every_event()},
        {.kind = ControlKind::TabControl,
         .name = "选择夹1",
         .tabs = {"一", "二", "三"},
         .events = every_event()},
        {.kind = ControlKind::CheckBox, .name = "选择框1", .check_state = 1},
        {.kind = ControlKind::HtmlBrowserBox, .name = "浏览框1", .visible = false},
    };
    return w;
}

// A second window with one button. esc_closes decides whether press_escape removes it.
WindowDefinition small_window(WindowId id, bool esc_closes = false) {
    WindowDefinition w;
    w.id = id;
    w.width = 200;
    w.height = 100;
    w.esc_closes = esc_closes;
    w.events = every_event();
    w.controls = {{.kind = ControlKind::Button, .name = "确定", .events = every_event()}};
    return w;
}

class FakeToolkitTest : public ::testing::Test {
protected:
    void start() {
        tk.start(main_window(), &rec);
        // Clears the Created line that start raised, so each test's log holds only what the test
        // itself caused.
        rec.log.clear();
    }

    FakeToolkit tk;
    Recorder rec;
};

// --- Building ----------------------------------------------------------------------------------

TEST_F(FakeToolkitTest, LoadGivesEveryControlItsDesignProperties) {
    start();
    struct Case {
        const char* control;
        Property property;
        // whole_value reads the whole property, while a member such as font_underline picks one
        // field of a compound property.
        int member;
        std::int64_t expected;
    };
    // The window is centred on a 1024 by 768 screen: (1024 - 400) / 2 = 312 and (768 - 300) / 2 =
    // 234. The move test relies on the same numbers.
    const Case numbers[] = {
        {"", Property::left, whole_value, (1024 - 400) / 2},
        {"", Property::top, whole_value, (768 - 300) / 2},
        {"", Property::width, whole_value, 400},
        {"", Property::height, whole_value, 300},
        {"", Property::visible, whole_value, 1},
        {"", Property::disabled, whole_value, 0},
        {"按钮1", Property::left, whole_value, 10},
        {"按钮1", Property::top, whole_value, 20},
        {"按钮1", Property::width, whole_value, 80},
        {"按钮1", Property::height, whole_value, 25},
        {"标签1", Property::font, font_underline, 1},
        {"标签1", Property::text_colour, whole_value, white},
        {"标签2", Property::visible, whole_value, 0},
        {"编辑框1", Property::disabled, whole_value, 1},
        {"时钟1", interval, whole_value, 5000},
        {"选择夹1", Property::current_tab, whole_value, 0},
        {"选择框1", Property::check_state, whole_value, 1},
    };
    for (const Case& c : numbers) {
        EXPECT_EQ(tk.read_number(main_id, c.control, c.property, c.member), c.expected)
            << c.control << " property " << static_cast<int>(c.property);
    }
    struct TextCase {
        const char* control;
        Property property;
        GbkText expected;
    };
    // The timer's interval can also be read as text. The browser box's address starts empty.
    const TextCase texts[] = {
        {"", Property::caption, "主窗口"}, {"按钮1", Property::caption, "下一篇"},
        {"编辑框1", content, "正文"},      {"浏览框1", address, ""},
        {"时钟1", interval, "5000"},
    };
    for (const TextCase& c : texts) {
        EXPECT_EQ(tk.read_text(main_id, c.control, c.property), c.expected) << c.control;
    }
    // No read above touched a missing control, so nothing is noted.
    EXPECT_THAT(tk.missing_accesses, IsEmpty());
    // Starting loads the main window exactly once.
    EXPECT_THAT(tk.window_log, ElementsAre(std::pair<std::string, WindowId>{"load", main_id}));
}

TEST_F(FakeToolkitTest, WritesTakeEffectAtOnceAndAreRecordedInOrder) {
    start();
    // Writes only the underline field of the font, with member font_underline and value 0.
    tk.write_number(main_id, "标签1", Property::font, 0, font_underline);
    tk.write_text(main_id, "浏览框1", address, "http://127.0.0.1/kep/tj/");
    tk.write_number(main_id, "时钟1", interval, 0);
    tk.write_text(main_id, "编辑框1", content, "新的正文");
    tk.write_number(main_id, "", Property::visible, 0);
    // There is no control by this name, so this write is recorded but changes nothing.
    tk.write_number(main_id, "没有", Property::visible, 0);

    EXPECT_EQ(tk.read_number(main_id, "标签1", Property::font, font_underline), 0);
    EXPECT_EQ(tk.read_text(main_id, "浏览框1", address), GbkText("http://127.0.0.1/kep/tj/"));
    EXPECT_EQ(tk.read_number(main_id, "时钟1", interval), 0);
    EXPECT_EQ(tk.read_text(main_id, "编辑框1", content), GbkText("新的正文"));
    EXPECT_FALSE(tk.is_shown(main_id));
    // Six writes are recorded, counting the write to the missing control.
    ASSERT_EQ(tk.writes.size(), 6u);
    EXPECT_EQ(tk.writes[0].control, "标签1");
    EXPECT_EQ(tk.writes[0].member, font_underline);
    EXPECT_EQ(tk.writes[1].text, GbkText("http://127.0.0.1/kep/tj/"));
    EXPECT_EQ(tk.writes[2].number, 0);
    // A write to a control the window lacks is recorded, changes nothing and is noted.
    EXPECT_EQ(tk.writes[5].control, "没有");
    EXPECT_EQ(tk.read_number(main_id, "没有", Property::visible), 0);
    // Window 7 does not exist, so the read gives empty text and is noted as a missing access.
    EXPECT_EQ(tk.read_text(7, "按钮1", Property::caption), GbkText(""));
    // The missing control is noted twice, once for the write and once for the read, in call order
    // and before window 7.
    EXPECT_THAT(tk.missing_accesses, ElementsAre(std::pair<WindowId, std::string>{main_id, "没有"},
                                                 std::pair<WindowId, std::string>{main_id, "没有"},
                                                 std::pair<WindowId, std::string>{7, "按钮1"}));
}

TEST_F(FakeToolkitTest, CreatedRunsOnceBeforeTheWindowIsShown) {
    // Each flag starts at the opposite of what is expected, so a Created handler that never ran
    // fails the checks.
    bool shown_in_created = true;
    bool exists_in_created = false;
    GbkText caption_in_created;
    rec.script = [&](const Event& e) {
        if (e.kind != EventKind::Created) return;
        shown_in_created = tk.is_shown(main_id);
        exists_in_created = tk.window_exists(main_id);
        caption_in_created = tk.read_text(main_id, "按钮1", Property::caption);
    };
    tk.start(main_window(), &rec);

    EXPECT_FALSE(shown_in_created);
    EXPECT_TRUE(exists_in_created);
    EXPECT_EQ(caption_in_created, GbkText("下一篇"));
    EXPECT_TRUE(tk.is_shown(main_id));
    // Loading it again only brings it to the front.
    EXPECT_TRUE(tk.load_window(main_window(), false));
    EXPECT_TRUE(tk.load_window(main_window(), true));
    EXPECT_THAT(rec.log, ElementsAre("Created 1"));
    EXPECT_EQ(tk.window_log.size(), 1u);
}

TEST_F(FakeToolkitTest, CreatedThatHidesTheWindowLeavesItHidden) {
    // The script runs on every event, but during start only Created fires, and hiding the window
    // there keeps start from showing it.
    rec.script = [&](const Event&) { tk.write_number(main_id, "", Property::visible, 0); };
    tk.start(main_window(), &rec);
    EXPECT_TRUE(tk.window_exists(main_id));
    EXPECT_FALSE(tk.is_shown(main_id));
}

// --- Destruction and the end of the program ----------------------------------------------------

TEST_F(FakeToolkitTest, DestroyTakesEffectAfterTheHandlerReturns) {
    start();
    bool exists_after_destroy = false;
    GbkText caption_after_destroy;
    // destroy_window is deferred, so within the same handler the window still exists and still
    // reads its design caption.
    rec.script = [&](const Event&) {
        tk.destroy_window(main_id);
        exists_after_destroy = tk.window_exists(main_id);
        caption_after_destroy = tk.read_text(main_id, "按钮1", Property::caption);
    };
    tk.click(main_id, "按钮1");

    EXPECT_TRUE(exists_after_destroy);
    EXPECT_EQ(caption_after_destroy, GbkText("下一篇"));
    // Once the handler returns the window is gone. It was the only window, so the program ends
    // with code 0.
    EXPECT_FALSE(tk.window_exists(main_id));
    EXPECT_TRUE(tk.ended);
    EXPECT_EQ(tk.exit_code, 0);
    EXPECT_EQ(tk.window_log.back(), (std::pair<std::string, WindowId>{"destroy", main_id}));
}

TEST_F(FakeToolkitTest, DestroyFromCreatedOfTheStartWindowEndsWhenStartReturns) {
    // Even a destroy raised during start's own Created ends the program by the time start returns.
    rec.script = [&](const Event&) { tk.destroy_window(main_id); };
    tk.start(main_window(), &rec);
    EXPECT_TRUE(tk.ended);
    EXPECT_EQ(tk.exit_code, 0);
}

TEST_F(FakeToolkitTest, WaitsInsideAHandlerCarryOutDestructions) {
    // Both kinds of wait run pending work, including the deferred destroy. Each case uses its own
    // toolkit so the two do not share windows.
    const std::pair<const char*, std::function<void(FakeToolkit&)>> waits[] = {
        {"process_events", [](FakeToolkit& t) { t.process_events(); }},
        {"show_message", [](FakeToolkit& t) { t.show_message("好", buttons_ok, "提示"); }},
    };
    for (const auto& [name, wait] : waits) {
        FakeToolkit t;
        Recorder r;
        t.start(main_window(), &r);
        t.load_window(small_window(side_id), false);
        std::vector<bool> side_exists;
        r.script = [&](const Event& e) {
            if (e.kind != EventKind::Clicked) return;
            t.destroy_window(side_id);
            side_exists.push_back(t.window_exists(side_id));
            wait(t);
            side_exists.push_back(t.window_exists(side_id));
        };
        t.click(main_id, "按钮1");
        // The side window exists before the wait and is gone after it. The main window remains, so
        // the program does not end.
        EXPECT_THAT(side_exists, ElementsAre(true, false)) << name;
        EXPECT_FALSE(t.ended) << name;
        EXPECT_TRUE(t.window_exists(main_id)) << name;
    }
}

TEST_F(FakeToolkitTest, LastWindowClosedInsideAWaitEndsTheProgram) {
    start();
    // The queued click runs inside process_events. Its handler destroys the main window, which the
    // same wait then carries out, leaving no window.
    tk.queue([&] { tk.click(main_id, "标签1"); });
    bool exists_after_wait = true;
    rec.script = [&](const Event& e) {
        if (e.control == "标签1") tk.destroy_window(main_id);
        if (e.control != "按钮1") return;
        tk.process_events();
        exists_after_wait = tk.window_exists(main_id);
    };
    tk.click(main_id, "按钮1");
    EXPECT_FALSE(exists_after_wait);
    EXPECT_TRUE(tk.ended);
    EXPECT_EQ(tk.exit_code, 0);
}

TEST_F(FakeToolkitTest, EndProgramRecordsTheCodeAndRemovesEveryWindow) {
    start();
    tk.load_window(small_window(side_id), false);
    // Ending from a handler removes every window, the side window included, and keeps the given
    // exit code.
    rec.script = [&](const Event&) { tk.end_program(3); };
    tk.click(main_id, "按钮1");
    EXPECT_TRUE(tk.ended);
    EXPECT_EQ(tk.exit_code, 3);
    EXPECT_FALSE(tk.window_exists(main_id));
    EXPECT_FALSE(tk.window_exists(side_id));
}

TEST_F(FakeToolkitTest, AfterTheEndEveryCallIsANoOpAndNoted) {
    start();
    // An answer is registered before the end, so the empty result after the end comes from the end
    // and not from a missing answer.
    tk.answer_http("http://a/1.txt", ByteBlock("body"));
    tk.end_program(0);
    rec.log.clear();

    EXPECT_EQ(tk.read_number(main_id, "按钮1", Property::width), 0);
    EXPECT_EQ(tk.read_text(main_id, "按钮1", Property::caption), GbkText(""));
    tk.write_number(main_id, "按钮1", Property::width, 5);
    EXPECT_TRUE(tk.http_get_bytes("http://a/1.txt").empty());
    // After the end, show_message returns result_ok even for yes/no buttons, and nothing is
    // recorded in messages.
    EXPECT_EQ(tk.show_message("好", buttons_yes_no, "提示"), result_ok);
    EXPECT_FALSE(tk.load_window(small_window(side_id), false));
    tk.open_url("http://a/");
    EXPECT_FALSE(tk.window_exists(main_id));
    tk.click(main_id, "按钮1");
    tk.tick(main_id, "时钟1");

    EXPECT_THAT(tk.writes, IsEmpty());
    EXPECT_THAT(tk.http_requests, IsEmpty());
    EXPECT_THAT(tk.messages, IsEmpty());
    EXPECT_THAT(tk.opened_urls, IsEmpty());
    EXPECT_THAT(rec.log, IsEmpty());
    EXPECT_EQ(tk.exit_code, 0);
    // Only these seven calls are noted. window_exists, click and tick after the end are not listed
    // and raise no event.
    EXPECT_THAT(tk.calls_after_end,
                ElementsAre("read_number", "read_text", "write_number", "http_get_bytes",
                            "show_message", "load_window", "open_url"));
}

// --- Modal windows and message boxes -----------------------------------------------------------

TEST_F(FakeToolkitTest, ModalLoadDisablesTheOtherWindowsUntilItIsDestroyed) {
    start();
    tk.load_window(small_window(side_id), false);
    // The side window is disabled by hand before the modal load. It is 1 again afterwards, which
    // shows that closing the modal window restores each window's former state instead of enabling
    // all windows.
    tk.write_number(side_id, "", Property::disabled, 1);
    rec.log.clear();
    std::vector<std::int64_t> main_disabled;
    bool load_result = false;
    bool dialog_exists_after = true;
    rec.script = [&](const Event& e) {
        if (e.window == dialog_id && e.kind == EventKind::Clicked) {
            main_disabled.push_back(tk.read_number(main_id, "", Property::disabled));
            tk.destroy_window(dialog_id);
        }
        if (e.window == main_id && e.kind == EventKind::Clicked) {
            // This click lands while the dialog is open and the main window is disabled, so it is
            // dropped. The log below has no second click on window 1.
            tk.queue([&] { tk.click(main_id, "按钮1"); });  // the main window takes no clicks now
            tk.queue([&] { tk.click(dialog_id, "确定"); });
            // The modal load runs queued work until the dialog is destroyed, then returns true.
            // The main window reads disabled 1 inside the dialog and 0 after it.
            load_result = tk.load_window(small_window(dialog_id), true);
            dialog_exists_after = tk.window_exists(dialog_id);
            main_disabled.push_back(tk.read_number(main_id, "", Property::disabled));
        }
    };
    tk.click(main_id, "按钮1");

    EXPECT_TRUE(load_result);
    EXPECT_FALSE(dialog_exists_after);
    EXPECT_THAT(main_disabled, ElementsAre(1, 0));
    EXPECT_EQ(tk.read_number(side_id, "", Property::disabled), 1);  // its former state
    EXPECT_THAT(rec.log, ElementsAre("Clicked 1 按钮1", "Created 2", "Clicked 2 确定"));
    EXPECT_THAT(tk.modal_waits_left_open, IsEmpty());
}

TEST_F(FakeToolkitTest, ModalWaitWithoutPendingEventsReturnsAndIsNoted) {
    start();
    // With nothing queued, the modal wait returns at once. The dialog stays open and its id is
    // noted in modal_waits_left_open.
    EXPECT_TRUE(tk.load_window(small_window(dialog_id), true));
    EXPECT_TRUE(tk.is_shown(dialog_id));
    EXPECT_THAT(tk.modal_waits_left_open, ElementsAre(dialog_id));
    EXPECT_EQ(tk.read_number(main_id, "", Property::disabled), 1);
    // The other windows come back when the modal window goes at last.
    tk.destroy_window(dialog_id);
    tk.run_pending();
    EXPECT_EQ(tk.read_number(main_id, "", Property::disabled), 0);
}

TEST_F(FakeToolkitTest, MessageBoxRunsPendingEventsWhileOpen) {
    start();
    // While the message box is open, the queued tick reaches the main window and the queued click
    // does not. "closed" is logged only after show_message returns. The main window reads enabled
    // again afterwards.
    tk.queue([&] { tk.tick(main_id, "时钟1"); });
    tk.queue([&] { tk.click(main_id, "按钮1"); });  // task-modal: no clicks while it is open
    int answer = -1;
    rec.script = [&](const Event& e) {
        if (e.kind != EventKind::LeftButtonPressed) return;
        answer = tk.show_message("休息一下", buttons_ok, "提示");
        rec.log.push_back("closed");
    };
    tk.press(main_id, "按钮1");
    EXPECT_THAT(rec.log, ElementsAre("Pressed 1 按钮1", "Tick 1 时钟1", "closed"));
    EXPECT_EQ(answer, result_ok);
    EXPECT_EQ(tk.read_number(main_id, "", Property::disabled), 0);
    ASSERT_EQ(tk.messages.size(), 1u);
    EXPECT_EQ(tk.messages[0].text, GbkText("休息一下"));
    EXPECT_EQ(tk.messages[0].title, GbkText("提示"));
}

TEST_F(FakeToolkitTest, MessageBoxAnswersAreScriptedThenDefault) {
    // Scripted answers are used in order. Once they run out, a yes/no box answers yes and an ok
    // box answers ok. Every box is recorded in messages.
    tk.message_answers = {result_no};
    EXPECT_EQ(tk.show_message("a", buttons_yes_no, "t"), result_no);
    EXPECT_EQ(tk.show_message("b", buttons_yes_no, "t"), result_yes);
    EXPECT_EQ(tk.show_message("c", buttons_ok, "t"), result_ok);
    EXPECT_EQ(tk.messages.size(), 3u);
}

// --- User actions ------------------------------------------------------------------------------

TEST_F(FakeToolkitTest, InputReachesOnlyShownEnabledControls) {
    struct Case {
        const char* what;
        std::function<void(FakeToolkit&)> prepare;
        WindowId window;
        const char* control;
        bool reaches;
    };
    // Each case starts from a fresh toolkit and optionally changes a state before the four
    // actions. Input reaches only an existing control or window surface that is shown and enabled,
    // in a window that is itself shown and enabled.
    const Case cases[] = {
        {"enabled button", [](FakeToolkit&) {}, main_id, "按钮1", true},
        {"window surface", [](FakeToolkit&) {}, main_id, "", true},
        {"disabled by design", [](FakeToolkit&) {}, main_id, "编辑框1", false},
        {"hidden by design", [](FakeToolkit&) {}, main_id, "标签2", false},
        {"no such control", [](FakeToolkit&) {}, main_id, "没有", false},
        {"no such window", [](FakeToolkit&) {}, side_id, "确定", false},
        {"disabled button",
         [](FakeToolkit& t) { t.write_number(main_id, "按钮1", Property::disabled, 1); }, main_id,
         "按钮1", false},
        {"disabled window",
         [](FakeToolkit& t) { t.write_number(main_id, "", Property::disabled, 1); }, main_id,
         "按钮1", false},
        {"hidden window", [](FakeToolkit& t) { t.write_number(main_id, "", Property::visible, 0); },
         main_id, "按钮1", false},
    };
    for (const Case& c : cases) {
        FakeToolkit t;
        Recorder r;
        t.start(main_window(), &r);
        r.log.clear();
        c.prepare(t);
        // press returns whether the input reached a handler. A control that is reached logs one
        // line for each of the four actions, and a control that is not reached logs none.
        EXPECT_EQ(t.press(c.window, c.control), c.reaches) << c.what;
        t.release(c.window, c.control);
        t.move_mouse(c.window, c.control);
        t.click(c.window, c.control);
        EXPECT_EQ(r.log.size(), c.reaches ? 4u : 0u) << c.what;
    }
}

TEST_F(FakeToolkitTest, PressReportsWhetherTheHandlerDroppedIt) {
    start();
    // press returns the handler's own result. The log grows by one line for each press either way.
    EXPECT_TRUE(tk.press(main_id, "按钮1"));
    rec.drop_presses = true;
    EXPECT_FALSE(tk.press(main_id, "按钮1"));
    EXPECT_EQ(rec.log.size(), 2u);
    // The check box has no press handler bound, so the press is not dropped.
    EXPECT_TRUE(tk.press(main_id, "选择框1"));  // no handler bound: the control reacts
}

TEST_F(FakeToolkitTest, EventsCarryWindowControlPositionAndKind) {
    start();
    std::vector<Event> seen;
    rec.script = [&](const Event& e) { seen.push_back(e); };
    // The press carries its coordinates and a reference to the toolkit. set_tray_icon raises no
    // event, so only two events are seen.
    tk.press(main_id, "按钮1", 7, 9);
    tk.set_tray_icon(main_id, "ico", "墨桐轩");
    tk.tray_event(main_id, 3);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].kind, EventKind::LeftButtonPressed);
    EXPECT_EQ(seen[0].x, 7);
    EXPECT_EQ(seen[0].y, 9);
    EXPECT_EQ(&seen[0].toolkit, &tk);
    EXPECT_EQ(seen[1].kind, EventKind::TrayIconEvent);
    EXPECT_EQ(seen[1].window, main_id);
    EXPECT_EQ(seen[1].tray_kind, 3);
}

TEST_F(FakeToolkitTest, TabChangedComesOnlyWhenTheSelectionChanges) {
    start();
    struct Step {
        int select;
        std::int64_t current_after;
        std::size_t events_after;
    };
    // Selecting the current tab raises nothing. Selecting tab 2 raises one event, and selecting it
    // again raises none. An index outside 0..2, such as 3 or -1, is ignored. Selecting tab 1
    // raises the second event.
    const Step steps[] = {
        {0, 0, 0},                         // already current
        {2, 2, 1},  {2, 2, 1}, {3, 2, 1},  // no such tab
        {-1, 2, 1}, {1, 1, 2},
    };
    for (const Step& s : steps) {
        tk.select_tab(main_id, "选择夹1", s.select);
        EXPECT_EQ(tk.read_number(main_id, "选择夹1", Property::current_tab), s.current_after)
            << "select " << s.select;
        EXPECT_EQ(rec.log.size(), s.events_after) << "select " << s.select;
    }
    // Setting the property is no user switch.
    tk.write_number(main_id, "选择夹1", Property::current_tab, 0);
    EXPECT_EQ(tk.read_number(main_id, "选择夹1", Property::current_tab), 0);
    EXPECT_THAT(rec.log, ElementsAre("Tab 1 选择夹1", "Tab 1 选择夹1"));
}

TEST_F(FakeToolkitTest, TimerTicksOnlyWhileItsIntervalIsPositive) {
    start();
    // A tick raises an event only while the interval is positive. An interval of 0 stops ticks,
    // and an interval of 1 starts them again.
    const std::pair<std::int64_t, bool> cases[] = {{5000, true}, {0, false}, {1, true}};
    for (auto [value, ticks] : cases) {
        rec.log.clear();
        tk.write_number(main_id, "时钟1", interval, value);
        tk.tick(main_id, "时钟1");
        EXPECT_EQ(rec.log.size(), ticks ? 1u : 0u) << "interval " << value;
    }
    // A hidden or disabled window still gets its ticks.
    rec.log.clear();
    tk.write_number(main_id, "", Property::visible, 0);
    tk.write_number(main_id, "", Property::disabled, 1);
    tk.tick(main_id, "时钟1");
    // A tick aimed at a control that is not a timer raises nothing, while the timer in the hidden,
    // disabled window still fires.
    tk.tick(main_id, "按钮1");  // not a timer
    EXPECT_THAT(rec.log, ElementsAre("Tick 1 时钟1"));
}

TEST_F(FakeToolkitTest, EscapeClosesAtOnceOnlyWhereTheDefinitionSaysSo) {
    start();
    tk.load_window(small_window(dialog_id, true), false);
    tk.load_window(small_window(side_id, false), false);
    // The side window was loaded with esc_closes false, so escape leaves it open.
    tk.press_escape(side_id);
    EXPECT_TRUE(tk.window_exists(side_id));
    bool exists_in_handler = true;
    rec.script = [&](const Event& e) {
        if (e.window != main_id) return;
        // Unlike destroy_window, escape on a window that allows it removes the window at once,
        // even inside a handler.
        tk.press_escape(dialog_id);
        exists_in_handler = tk.window_exists(dialog_id);
    };
    tk.click(main_id, "按钮1");
    EXPECT_FALSE(exists_in_handler);
}

TEST_F(FakeToolkitTest, TrayIconAndMenuGoWithTheirWindow) {
    start();
    // Without an icon, a tray event raises nothing. Setting an icon on a window that does not
    // exist fails.
    tk.tray_event(main_id, 1);  // no icon yet
    EXPECT_TRUE(tk.set_tray_icon(main_id, "ico", "墨桐轩美文"));
    EXPECT_FALSE(tk.set_tray_icon(side_id, "ico", "none"));
    EXPECT_TRUE(tk.has_tray_icon(main_id));
    tk.tray_event(main_id, 1);
    tk.popup_tray_menu(main_id, "托盘");
    tk.select_menu_item(main_id, "退出");
    // The hidden item's handler is not run, so the log shows only the tray event and the visible
    // menu item.
    tk.select_menu_item(main_id, "藏项");
    EXPECT_THAT(rec.log, ElementsAre("Tray 1", "Menu 1 退出"));
    EXPECT_THAT(tk.tray_menus, ElementsAre(std::pair<WindowId, std::string>{main_id, "托盘"}));
    // tray_icons is expected to hold two entries after the two set_tray_icon calls.
    EXPECT_EQ(tk.tray_icons.size(), 2u);

    tk.load_window(small_window(side_id), false);
    // The side window keeps the program alive, while the destroyed window's tray icon goes with
    // it.
    tk.destroy_window(main_id);
    tk.run_pending();
    EXPECT_FALSE(tk.has_tray_icon(main_id));
    EXPECT_FALSE(tk.ended);
}

// --- Window geometry and handles ---------------------------------------------------------------

TEST_F(FakeToolkitTest, MoveWindowKeepsWhatIsOmittedAndSkipsNoChange) {
    using O = std::optional<int>;
    struct Case {
        O left, top, width, height;
        int expected[4];
        bool moved;
    };
    // The window starts centred at 312, 234, 400, 300. An empty optional or a size of -1 keeps
    // that side. A call that changes no side records no move, as the last two cases show.
    const Case cases[] = {
        {100, 50, 400, 300, {100, 50, 400, 300}, true},
        {O{}, O{}, -1, 200, {312, 234, 400, 200}, true},
        {10, O{}, O{}, O{}, {10, 234, 400, 300}, true},
        {312, 234, 400, 300, {312, 234, 400, 300}, false},
        {O{}, O{}, -1, -1, {312, 234, 400, 300}, false},
    };
    for (const Case& c : cases) {
        FakeToolkit t;
        Recorder r;
        t.start(main_window(), &r);
        t.move_window(main_id, "", c.left, c.top, c.width, c.height);
        const Property sides[] = {Property::left, Property::top, Property::width, Property::height};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(t.read_number(main_id, "", sides[i]), c.expected[i]) << "side " << i;
        }
        EXPECT_EQ(t.moves.size(), c.moved ? 1u : 0u);
    }
}

// Handles are nonzero, distinct and stable across calls, and the window surface has its own
// handle. A missing control, or a window that does not exist, gives 0.
TEST_F(FakeToolkitTest, HandlesAreDistinctStableAndZeroForNone) {
    start();
    const std::uintptr_t button = tk.window_handle_of(main_id, "按钮1");
    const std::uintptr_t edit = tk.window_handle_of(main_id, "编辑框1");
    EXPECT_NE(button, 0u);
    EXPECT_NE(edit, 0u);
    EXPECT_NE(button, edit);
    EXPECT_NE(tk.window_handle_of(main_id, ""), button);
    EXPECT_EQ(tk.window_handle_of(main_id, "按钮1"), button);
    EXPECT_EQ(tk.window_handle_of(main_id, "没有"), 0u);
    EXPECT_EQ(tk.window_handle_of(side_id, "确定"), 0u);
}

// --- Scripted system ---------------------------------------------------------------------------

TEST_F(FakeToolkitTest, HttpAnswersByExactAddressAndRecordsEveryRequest) {
    tk.answer_http("http://s/kep/tj/1.txt", ByteBlock("1"));
    tk.answer_http("http://s/404", ByteBlock("<html>not found</html>"));
    tk.fail_http("http://s/down");
    std::vector<GbkText> hooked;
    tk.on_http = [&](const GbkText& a) { hooked.push_back(a); };
    // Answers match the address exactly, so a trailing space gets an empty body but is still
    // recorded. A failed address gives an empty body. An empty address makes no request and does
    // not call on_http.
    const std::pair<GbkText, std::string> cases[] = {
        {"http://s/kep/tj/1.txt", "1"},
        {"http://s/kep/tj/1.txt ", ""},
        {"http://s/404", "<html>not found</html>"},
        {"http://s/down", ""},
        {"", ""},  // no request at all
    };
    for (const auto& [address, body] : cases) {
        EXPECT_EQ(tk.http_get_bytes(address).view(), body) << address.str();
    }
    const std::vector<GbkText> sent = {"http://s/kep/tj/1.txt", "http://s/kep/tj/1.txt ",
                                       "http://s/404", "http://s/down"};
    EXPECT_EQ(tk.http_requests, sent);
    EXPECT_EQ(hooked, sent);
}

TEST_F(FakeToolkitTest, NetworkAndFilesFollowTheScript) {
    // Scripted network answers are used in order, then network_up_default applies. Every test is
    // counted.
    tk.network_answers = {false, true};
    tk.network_up_default = false;
    EXPECT_FALSE(tk.is_network_up());
    EXPECT_TRUE(tk.is_network_up());
    EXPECT_FALSE(tk.is_network_up());
    EXPECT_EQ(tk.network_tests, 3);

    // The pieces are concatenated, and an empty piece adds nothing. An empty file name fails. With
    // file_writes_fail set, writes fail and store nothing, so only one file remains.
    EXPECT_TRUE(tk.write_file("Del.bat", {"a", "", "bc"}));
    EXPECT_EQ(tk.files["Del.bat"], "abc");
    EXPECT_FALSE(tk.write_file("", {"x"}));
    tk.file_writes_fail = true;
    EXPECT_FALSE(tk.write_file("b.txt", {"x"}));
    EXPECT_EQ(tk.files.size(), 1u);
}

}  // namespace
}  // namespace mt::testing
