// The toolkit's test program: windows that use every control kind and event, with handlers that
// leave what happened where the bench's driver can see it: lines in the off-window edit box 日志
// of window A (and the file toolkit_app.log next to the program), counters in off-window boxes,
// message boxes.
#include <windows.h>

#include "common/text.h"
#include "common/toolkit.h"
#include "common/win32/program_toolkit.h"
#include "common/window_definition.h"
#include "tests/contract/toolkit_contract.h"

namespace {

using namespace mt;

// Each window is addressed by its id in every toolkit call; handlers for B and C reach their own
// window through these, and every log write goes to window_a.
constexpr WindowId window_a = 0x7A000001;
constexpr WindowId window_b = 0x7A000002;
constexpr WindowId window_c = 0x7A000003;

// Shared state for all handlers, which receive it through the pointer handed to toolkit.run; it
// keeps a reference to the toolkit, so the toolkit must outlive it, as WinMain ensures by
// declaring the toolkit first.
struct App {
    explicit App(Toolkit& t) : toolkit(t) {}
    Toolkit& toolkit;
    // The whole log so far; every log_line call rewrites both the 日志 box and the file from this
    // one text.
    GbkText log;
    // Counters shown in the off-window boxes 计数, 标签移动 and 窗口移动, each rewritten whole on every
    // change.
    int ticks = 0;
    int label_moves = 0;
    int window_moves = 0;
};

// Appends one CRLF-terminated line, then pushes the full log to the 日志 box and replaces
// toolkit_app.log, so the file always holds every line written so far, not just the newest.
void log_line(App& app, const GbkText& line) {
    app.log += line + "\r\n";
    app.toolkit.write_text(window_a, "日志", content, app.log);
    app.toolkit.write_file("toolkit_app.log", {app.log.view()});
}

// Also used with bool arguments, which promote to 0 or 1; that is how flags such as the tray
// result appear in the log.
GbkText number(std::int64_t value) { return to_text(value); }

// As the reader does with its article boxes: one saved procedure serves every box, which holds
// only because the toolkit gives all its edit boxes the same procedure.
WNDPROC saved_edit_proc = nullptr;

// Swallows WM_CONTEXTMENU so the box shows no context menu, and passes every other message to the
// procedure that was replaced.
LRESULT CALLBACK filtered_edit_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_CONTEXTMENU) return 0;
    return CallWindowProcA(saved_edit_proc, hwnd, message, wparam, lparam);
}

// First logs whether the five edit boxes share one nonzero window procedure, then subclasses only
// the three page boxes.
void replace_edit_procedures(App& app, Toolkit& toolkit) {
    const char* boxes[] = {"编辑框1", "编辑框2", "编辑框3", "日志", "计数"};
    // Zero marks "not yet set"; if the first procedure read is zero, first stays zero and the proc
    // != 0 test makes same false.
    LONG_PTR first = 0;
    bool same = true;
    for (const char* box : boxes) {
        auto hwnd = reinterpret_cast<HWND>(toolkit.window_handle_of(window_a, box));
        LONG_PTR proc = GetWindowLongPtrA(hwnd, GWLP_WNDPROC);
        if (!first) first = proc;
        same = same && proc != 0 && proc == first;
    }
    log_line(app, GbkText("编辑框过程相同=") + number(same));
    // SetWindowLongPtrA returns the procedure being replaced, so saved_edit_proc ends up holding
    // the one from 编辑框3. That matches every box only when the line logged above reads 1. 编辑框2 is
    // subclassed too, although page_box already gives it no_context_menu.
    for (const char* box : {"编辑框1", "编辑框2", "编辑框3"}) {
        auto hwnd = reinterpret_cast<HWND>(toolkit.window_handle_of(window_a, box));
        saved_edit_proc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(filtered_edit_proc)));
    }
}

// Window A

void on_a_created(App& app, const Event& e) {
    // The tray result is logged as 0 or 1. The tip text is long, so the toolkit's handling of an
    // overlong tip is exercised as well.
    bool tray = e.toolkit.set_tray_icon(
        window_a, e.toolkit.program_resource("TRAY_ICO"),
        "工具箱测试程序的托盘图标提示文字，超过六十二个字节的部分会被截去而不会劈开汉字");
    log_line(app, GbkText("创建 托盘=") + number(tray));
    // Runs only after the window's controls exist, because it looks up the edit boxes by name.
    replace_edit_procedures(app, e.toolkit);
    // The off-window browser box is given its address only once the window has been created.
    e.toolkit.write_text(window_a, "超文本浏览框1", address,
                         "http://127.0.0.1:18936/toolkit/browser.html");
}

void on_a_tray(App& app, const Event& e) {
    log_line(app, GbkText("托盘 ") + number(e.tray_kind));
    // Only tray event kind 3 pops up the menu whose hidden top item is 托盘菜单; every kind, including
    // 3, is logged first.
    if (e.tray_kind == 3) e.toolkit.popup_tray_menu(window_a, "托盘菜单");
}

void on_a_mouse_moved(App& app, const Event& e) {
    ++app.window_moves;
    e.toolkit.write_text(window_a, "窗口移动", content, number(app.window_moves));
    // Writes 0 where on_label_moved writes 1 for the same font_underline property of 透明标签1, so the
    // last of the two handlers to run decides its value.
    e.toolkit.write_number(window_a, "透明标签1", Property::font, 0, font_underline);
}

void on_a_pressed(App& app, const Event& e) {
    log_line(app, GbkText("窗口按下 ") + number(e.x) + "," + number(e.y));
}

void on_picture_button(App& app, const Event&) { log_line(app, "图形按钮1 单击"); }

void on_label_pressed(App& app, const Event& e) {
    log_line(app, GbkText("透明标签1 按下 ") + number(e.x) + "," + number(e.y));
}

void on_label_moved(App& app, const Event& e) {
    ++app.label_moves;
    e.toolkit.write_text(window_a, "标签移动", content, number(app.label_moves));
    e.toolkit.write_number(window_a, "透明标签1", Property::font, 1, font_underline);
}

// Unlike the void handlers, it returns a result to the toolkit, here false.
bool on_box_pressed(App& app, const Event&) {
    log_line(app, "图片框1 按下");
    return false;
}

void on_tab_changed(App& app, const Event& e) {
    log_line(app, GbkText("换页 ") +
                      number(e.toolkit.read_number(window_a, "选择夹1", Property::current_tab)));
}

void on_edit_pressed(App& app, const Event& e) { log_line(app, GbkText(e.control) + " 按下"); }

// Also returns false, while on_check_pressed for 选择框2 is void; the logged state lets the bench
// compare how the two boxes respond to a click.
bool on_locked_check_pressed(App& app, const Event& e) {
    log_line(app, GbkText("选择框1 按下 状态=") +
                      number(e.toolkit.read_number(window_a, "选择框1", Property::check_state)));
    return false;
}

void on_check_pressed(App& app, const Event& e) {
    // Read before the box reacts: the state before the click.
    log_line(app, GbkText("选择框2 按下 状态=") +
                      number(e.toolkit.read_number(window_a, "选择框2", Property::check_state)));
}

// The count is shown in the 计数 box and also written to the log when the timer is stopped.
void on_tick(App& app, const Event& e) {
    ++app.ticks;
    e.toolkit.write_text(window_a, "计数", content, number(app.ticks));
}

// Forward declarations: the handlers below load windows B and C, whose definitions appear further
// down because they refer to handlers defined after this point.
extern const WindowDefinition window_b_definition;
extern const WindowDefinition window_c_definition;

void on_modal(App& app, const Event& e) {
    log_line(app, "模态 开始");
    // The true argument loads B as modal. The end line, with its 0 or 1 result, is written only
    // once load_window returns, so the bench sees 模态 开始 and the end line with B's lifetime between
    // them.
    bool loaded = e.toolkit.load_window(window_b_definition, true);
    log_line(app, GbkText("模态 结束 ") + number(loaded));
}

void on_message(App& app, const Event& e) {
    // answer is whatever show_message returns for the yes/no box, logged as a number.
    int answer = e.toolkit.show_message("消息正文\r\n第二行", buttons_yes_no, "消息标题");
    log_line(app, GbkText("消息 结果=") + number(answer));
}

void on_open_c(App& app, const Event& e) {
    // C is loaded non-modally (false), so the 开窗 line is logged while C is still open.
    bool loaded = e.toolkit.load_window(window_c_definition, false);
    log_line(app, GbkText("开窗 ") + number(loaded));
}

void on_timer_start(App& app, const Event& e) {
    // An interval of 100 starts 时钟1 ticking into on_tick; on_timer_stop writes 0 to stop it.
    e.toolkit.write_number(window_a, "时钟1", interval, 100);
    log_line(app, "计时 开始");
}

void on_timer_stop(App& app, const Event& e) {
    e.toolkit.write_number(window_a, "时钟1", interval, 0);
    log_line(app, GbkText("计时 停止 ") + number(app.ticks));
}

void on_face_button(App& app, const Event&) { log_line(app, "图片按钮 单击"); }

// The toolkit contract on its own window, which goes again once the table has run.
void on_contract(App& app, const Event& e) {
    // The contract window is loaded first, because run_contract works on it; each failure string
    // becomes its own log line.
    bool loaded = e.toolkit.load_window(contract::contract_window(), false);
    std::vector<std::string> failures = contract::run_contract(e.toolkit);
    for (const std::string& failure : failures) log_line(app, "契约不符 " + GbkText(failure));
    // The window is destroyed after the run, so 按钮契约 can be pressed again. The summary holds the
    // load result, the number of contract cases and the number of failures.
    e.toolkit.destroy_window(contract::contract_window_id);
    log_line(app, GbkText("契约 ") + number(loaded) + " " +
                      number(static_cast<std::int64_t>(contract::contract_case_count())) + " " +
                      number(static_cast<std::int64_t>(failures.size())));
}

// e.control names the item that was picked, so the three items sharing this handler are told apart
// in the log.
void on_menu_one(App& app, const Event& e) { log_line(app, GbkText("菜单 ") + GbkText(e.control)); }

// The level values nest the items: the hidden level-0 item holds the level-1 entries, and 子菜单,
// which has no handler, holds 子项甲 at level 2.
const std::vector<MenuItemDefinition> tray_menu = {
    {.name = "托盘菜单", .caption = "托盘菜单", .level = 0, .hidden = true},
    {.name = "菜单项一", .caption = "菜单项一", .level = 1, .selected = handler<&on_menu_one>},
    {.name = "子菜单", .caption = "子菜单", .level = 1},
    {.name = "子项甲", .caption = "子项甲", .level = 2, .selected = handler<&on_menu_one>},
    {.name = "菜单项二", .caption = "菜单项二", .level = 1, .selected = handler<&on_menu_one>},
};

constexpr FontSpec yahei14{.face = "微软雅黑", .height = -14, .charset = gb2312_charset};

// The buttons in the bottom row all sit at top 190 with width 70; their lefts step by 75 (10, 85,
// 160, 235, 310), and 按钮图片 continues the row at 385.
ControlDefinition button(const char* name, const char* text, int left, HandlerFn on_click) {
    return {.kind = ControlKind::Button,
            .name = name,
            .left = left,
            .top = 190,
            .width = 70,
            .height = 24,
            .tab_stop = true,
            .text = text,
            .events = {{EventKind::Clicked, on_click}}};
}

// Makes a read-only, multi-line box on tab page `page` of 选择夹1. Only refusing boxes get the
// no_context_menu and no_copy flags; the three calls pass true for 编辑框2 alone.
ControlDefinition page_box(const char* name, int page, const char* text, bool refusing = false) {
    return {.kind = ControlKind::EditBox,
            .name = name,
            .width = 280,
            .height = 90,
            .tab_stop = true,
            .text = text,
            .font = yahei14,
            .text_colour = white,
            .back_colour = theme_blue,
            .multi_line = true,
            .read_only = true,
            .vertical_scroll = true,
            .no_context_menu = refusing,
            .no_copy = refusing,
            .parent = "选择夹1",
            .page = page,
            .events = {{EventKind::LeftButtonPressed, handler<&on_edit_pressed>}}};
}

// Places a box at left 600, beyond window A's width of 480, where only the driver reads it. Boxes
// taller than 24 become multi-line, so the 200-high 日志 is multi-line and the 20-high counter boxes
// are not.
ControlDefinition off_box(const char* name, int top, int height, const char* text = "") {
    return {.kind = ControlKind::EditBox,
            .name = name,
            .left = 600,
            .top = top,
            .width = 300,
            .height = height,
            .text = text,
            .multi_line = height > 24};
}

// Window A is the program's main window; the toolkit raises its Created event, which sets up the
// tray icon, the edit-box subclassing and the browser address.
const WindowDefinition window_a_definition = {
    .id = window_a,
    .caption = "工具箱甲",
    .width = 480,
    .height = 240,
    .esc_closes = true,
    .movable = true,
    .drag_anywhere = true,
    .background = white,
    .background_picture = "GROUND_PNG",
    .picture_rule = PictureRule::Stretch,
    .menu = tray_menu,
    .events = {{EventKind::Created, handler<&on_a_created>},
               {EventKind::TrayIconEvent, handler<&on_a_tray>},
               {EventKind::MouseMoved, handler<&on_a_mouse_moved>},
               {EventKind::LeftButtonPressed, handler<&on_a_pressed>}},
    .controls =
        {
            {.kind = ControlKind::PictureButton,
             .name = "图形按钮1",
             .left = 10,
             .top = 10,
             .width = 60,
             .height = 24,
             .cursor = Cursor::Hand,
             .picture = "BUTTON_NORMAL_PNG",
             .picture_hover = "BUTTON_HOVER_PNG",
             .picture_pressed = "BUTTON_PRESSED_PNG",
             .picture_disabled = "BUTTON_DISABLED_PNG",
             .events = {{EventKind::Clicked, handler<&on_picture_button>}}},
            {.kind = ControlKind::TransparentLabel,
             .name = "透明标签1",
             .left = 80,
             .top = 10,
             .width = 120,
             .height = 24,
             .cursor = Cursor::Hand,
             .text = "透明标签",
             .font = yahei14,
             .text_colour = white,
             .vertical_centre = true,
             .events = {{EventKind::LeftButtonPressed, handler<&on_label_pressed>},
                        {EventKind::MouseMoved, handler<&on_label_moved>}}},
            {.kind = ControlKind::PictureBox,
             .name = "图片框1",
             .left = 210,
             .top = 10,
             .width = 40,
             .height = 30,
             .cursor = Cursor::Hand,
             .picture = "BOX_JPG",
             .events = {{EventKind::LeftButtonPressed, handler<&on_box_pressed>}}},
            {.kind = ControlKind::PictureBox,
             .name = "图片框2",
             .left = 260,
             .top = 10,
             .width = 40,
             .height = 30,
             .picture = "ALPHA_PNG"},
            {.kind = ControlKind::TabControl,
             .name = "选择夹1",
             .left = 10,
             .top = 50,
             .width = 300,
             .height = 130,
             .font = {.height = -12, .charset = gb2312_charset},
             .tabs = {"甲页", "乙页", "丙页"},
             .palette = {theme_blue, white, black, rgb(236, 236, 236)},
             .events = {{EventKind::TabChanged, handler<&on_tab_changed>}}},
            page_box("编辑框1", 0, "第一页的内容"),
            page_box("编辑框2", 1, "第二页的内容", true),
            page_box("编辑框3", 2, "第三页的内容"),
            {.kind = ControlKind::CheckBox,
             .name = "选择框1",
             .left = 320,
             .top = 50,
             .width = 150,
             .height = 22,
             .text = "不能勾选",
             .text_colour = white,
             .back_colour = theme_blue,
             .events = {{EventKind::LeftButtonPressed, handler<&on_locked_check_pressed>}}},
            {.kind = ControlKind::CheckBox,
             .name = "选择框2",
             .left = 320,
             .top = 76,
             .width = 150,
             .height = 22,
             .text = "可以勾选",
             .text_colour = white,
             .back_colour = theme_blue,
             .events = {{EventKind::LeftButtonPressed, handler<&on_check_pressed>}}},
            {.kind = ControlKind::GroupBox,
             .name = "分组框1",
             .left = 315,
             .top = 104,
             .width = 160,
             .height = 76,
             .text = "分组框"},
            {.kind = ControlKind::Label,
             .name = "标签1",
             .left = 325,
             .top = 124,
             .width = 140,
             .height = 20,
             .text = "标签",
             .text_colour = white,
             .back_colour = black},
            {.kind = ControlKind::Timer,
             .name = "时钟1",
             .events = {{EventKind::TimerTick, handler<&on_tick>}}},
            button("按钮模态", "模态", 10, handler<&on_modal>),
            button("按钮消息", "消息", 85, handler<&on_message>),
            button("按钮开窗", "开窗", 160, handler<&on_open_c>),
            button("按钮计时", "计时", 235, handler<&on_timer_start>),
            button("按钮停时", "停时", 310, handler<&on_timer_stop>),
            {.kind = ControlKind::Button,
             .name = "按钮图片",
             .left = 385,
             .top = 190,
             .width = 70,
             .height = 24,
             .picture = "BUTTON_FACE_JPG",
             .events = {{EventKind::Clicked, handler<&on_face_button>}}},
            off_box("日志", 0, 200),
            off_box("计数", 210, 20, "0"),
            off_box("标签移动", 240, 20, "0"),
            off_box("窗口移动", 270, 20, "0"),
            {.kind = ControlKind::Button,
             .name = "按钮契约",
             .left = 600,
             .top = 350,
             .width = 70,
             .height = 24,
             .text = "契约",
             .events = {{EventKind::Clicked, handler<&on_contract>}}},
            {.kind = ControlKind::HtmlBrowserBox,
             .name = "超文本浏览框1",
             .left = 700,
             .top = 300,
             .width = 72,
             .height = 40},
        },
};

// Window B: modal, no Esc, a tiled picture, no taskbar button.

void on_b_close(App& app, const Event& e) {
    // The log line reports what window_exists returns immediately after destroy_window, inside the
    // window's own button handler.
    e.toolkit.destroy_window(window_b);
    // With B loaded modally, writing this line also happens before on_modal's end line.
    log_line(app, GbkText("乙 关闭请求 存在=") + number(e.toolkit.window_exists(window_b)));
}

const WindowDefinition window_b_definition = {
    .id = window_b,
    .caption = "工具箱乙",
    .width = 200,
    .height = 100,
    .taskbar = false,
    .background_picture = "TILE_JPG",
    .picture_rule = PictureRule::Tile,
    .controls = {{.kind = ControlKind::Button,
                  .name = "按钮关闭",
                  .left = 60,
                  .top = 66,
                  .width = 80,
                  .height = 24,
                  .text = "关闭乙",
                  .events = {{EventKind::Clicked, handler<&on_b_close>}}}},
};

// Window C: not modal, no Esc, a picture at its own size over the background colour.

void on_c_destroy(App& app, const Event& e) {
    // The same check as for window B, but C was loaded without the modal flag.
    e.toolkit.destroy_window(window_c);
    log_line(app, GbkText("丙 自毁后 存在=") + number(e.toolkit.window_exists(window_c)));
}

// 7 is the value handed to end_program, distinct from the other codes in this program so the bench
// can recognise it.
void on_c_end(App&, const Event& e) { e.toolkit.end_program(7); }

// C is the only window that sets both a background colour and a Natural-rule picture, so uncovered
// parts of the window show the colour.
const WindowDefinition window_c_definition = {
    .id = window_c,
    .caption = "工具箱丙",
    .width = 240,
    .height = 120,
    .background = rgb(0, 128, 0),
    .background_picture = "NATURAL_PNG",
    .picture_rule = PictureRule::Natural,
    .controls = {{.kind = ControlKind::Button,
                  .name = "按钮自毁",
                  .left = 140,
                  .top = 86,
                  .width = 80,
                  .height = 24,
                  .text = "自毁",
                  .events = {{EventKind::Clicked, handler<&on_c_destroy>}}},
                 {.kind = ControlKind::Button,
                  .name = "按钮结束",
                  .left = 20,
                  .top = 86,
                  .width = 80,
                  .height = 24,
                  .text = "结束",
                  .events = {{EventKind::Clicked, handler<&on_c_end>}}}},
};

}  // namespace

// The toolkit's test program exercises every service and picture format.
constexpr mt::win32::ProgramNeeds needs{
    .network = true, .install = true, .png_pictures = true, .jpeg_pictures = true};

// The needs template argument selects the toolkit's services and picture formats; run starts from
// window A and returns the program's exit code.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    mt::win32::ProgramToolkit<needs> toolkit;
    App app{toolkit};
    return toolkit.run(window_a_definition, &app);
}
