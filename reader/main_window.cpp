/*
 * Builds the reader's two windows as design data, each once, on first request. The main window has
 * a hidden tray menu, minimise and close picture buttons, an ad label and a header label. It also
 * has a tab control whose ten pages each hold an article box, the next-article button, and a
 * network timer and a browser box placed off the visible area. The notice window has only a
 * picture background and one button that quits. Every event is tied to a handler from handlers.h
 * through handler<>, which passes the ReaderApp given to toolkit.run.
 */
#include "reader/main_window.h"

#include "common/control_definitions.h"
#include "reader/handlers.h"
#include "reader/reader_app.h"

namespace mt::reader {
namespace {

// Only face, height and charset are set; weight stays 400, no underline, and charset 1 is
// DEFAULT_CHARSET.
constexpr FontSpec yahei(int height, int charset = 1) {
    return FontSpec{.face = "微软雅黑", .height = height, .charset = charset};
}

// tab must be 0 to 9, as it indexes category_table. The box sits at 0,0 of page tab of the tab
// control, 794 wide like the tab control itself.
ControlDefinition article_box(int tab) {
    return controls::edit_box({
        .name = category_table[tab].article_box,
        .width = 794,
        .height = 428,
        .tab_stop = true,
        .font = yahei(-16),
        .text_colour = white,
        .back_colour = theme_blue,
        .multi_line = true,
        .read_only = true,
        .vertical_scroll = true,
        .border = false,
        .hide_selection = true,
        // Read, scrolled and selected, never copied out.
        .no_context_menu = true,
        .no_copy = true,
        .press_hides_caret = true,
        .parent = names::tabs,
        .page = tab,
    });
}

// One picture serves the hover, pressed and disabled states alike; only Clicked is bound.
ControlDefinition picture_button(const char* name, int left, int top, int width, int height,
                                 const char* picture, const char* other_states, Cursor cursor,
                                 HandlerFn clicked) {
    return controls::picture_button({
        .name = name,
        .left = left,
        .top = top,
        .width = width,
        .height = height,
        .cursor = cursor,
        .picture = picture,
        .picture_hover = other_states,
        .picture_pressed = other_states,
        .picture_disabled = other_states,
        .events = {{EventKind::Clicked, clicked}},
    });
}

// In the menu, the level-0 item is hidden and holds the tray menu's level-1 entries. The three
// level-2 items follow the level-1 follow item, which has no handler of its own.
WindowDefinition make_main_window() {
    WindowDefinition w{
        .id = main_window_id,
        .caption = "墨桐轩美文",
        .width = 800,
        .height = 545,
        .esc_closes = true,
        .movable = true,
        .drag_anywhere = true,
        .taskbar = true,
        .background = white,
        .background_picture = "READER_BACKGROUND",
        .picture_rule = PictureRule::Stretch,
        .menu =
            {
                {.name = names::tray_menu, .caption = "托盘菜单", .level = 0, .hidden = true},
                {.name = names::menu_site_home,
                 .caption = "墨桐轩官网",
                 .level = 1,
                 .selected = handler<&on_menu_site_home>},
                {.name = names::menu_submission_help,
                 .caption = "在线投稿说明",
                 .level = 1,
                 .selected = handler<&on_menu_submission_help>},
                {.name = names::menu_follow, .caption = "关注墨桐轩", .level = 1},
                {.name = names::menu_microblog,
                 .caption = "新浪微博",
                 .level = 2,
                 .selected = handler<&on_menu_microblog>},
                {.name = names::menu_qq_space,
                 .caption = "QQ空间",
                 .level = 2,
                 .selected = handler<&on_menu_qq_space>},
                {.name = names::menu_qq_group,
                 .caption = "墨桐轩QQ群",
                 .level = 2,
                 .selected = handler<&on_menu_qq_group>},
                {.name = names::menu_about_product,
                 .caption = "关于墨桐轩美文",
                 .level = 1,
                 .selected = handler<&on_menu_about_product>},
                {.name = names::menu_about_maker,
                 .caption = "关于墨桐轩",
                 .level = 1,
                 .selected = handler<&on_menu_about_maker>},
                {.name = names::menu_exit,
                 .caption = "退出",
                 .level = 1,
                 .selected = handler<&on_menu_exit>},
            },
        .events =
            {
                {EventKind::Created, handler<&on_main_window_created>},
                {EventKind::TrayIconEvent, handler<&on_tray_event>},
                {EventKind::MouseMoved, handler<&on_main_window_mouse_moved>},
            },
    };

    // Controls go to the toolkit in this push order, which sets what is drawn above what.
    auto& c = w.controls;
    // Minimise at 740 and close at 765, each 25 wide, so the close button ends at 790 of the
    // 800-pixel client width.
    c.push_back(picture_button(names::minimize_button, 740, 0, 25, 25, "READER_MINIMIZE",
                               "READER_MINIMIZE_HOVER", Cursor::Arrow,
                               handler<&on_minimize_clicked>));
    c.push_back(picture_button(names::close_button, 765, 0, 25, 25, "READER_CLOSE",
                               "READER_CLOSE_HOVER", Cursor::Arrow, handler<&on_close_clicked>));
    // Hand cursor over 530 to 616 across, with press and mouse-move handlers; the font uses
    // GB2312_CHARSET.
    c.push_back(controls::transparent_label({
        .name = names::ad_link,
        .left = 530,
        .top = 3,
        .width = 86,
        .height = 25,
        .cursor = Cursor::Hand,
        .font = yahei(-12, gb2312_charset),
        .text_colour = white,
        .align = Align::Left,
        .vertical_centre = true,
        .events = {{EventKind::LeftButtonPressed, handler<&on_ad_link_pressed>},
                   {EventKind::MouseMoved, handler<&on_ad_link_hovered>}},
    }));
    // The header spans the full 800 width from 28 down to 84, reaching 4 pixels into the tab
    // control at 80. It is bound to press, move and release.
    c.push_back(controls::transparent_label({
        .name = names::header,
        .left = 0,
        .top = 28,
        .width = 800,
        .height = 56,
        .font = yahei(-29),
        .text_colour = white,
        .align = Align::Centre,
        .vertical_centre = true,
        .events = {{EventKind::LeftButtonPressed, handler<&on_header_pressed>},
                   {EventKind::MouseMoved, handler<&on_header_mouse_moved>},
                   {EventKind::LeftButtonReleased, handler<&on_header_released>}},
    }));
    // The tab control covers 3 to 797 across and 80 to 540 down of the 545-high client. Its
    // palette runs ground, text, border, then other tab ground, and a null face means the system's
    // default.
    TabControlDefinition tabs{
        .name = names::tabs,
        .left = 3,
        .top = 80,
        .width = 794,
        .height = 460,
        .font = FontSpec{.face = nullptr, .height = -14, .charset = gb2312_charset},
        .palette = {theme_blue, white, black, rgb(236, 236, 236)},
        .events = {{EventKind::TabChanged, handler<&on_tab_changed>}},
    };
    // Captions follow category_table order, so tab index t always means row t, which article_box
    // and the next-article click both rely on.
    for (const auto& category : category_table) tabs.tabs.push_back(category.tab_caption);
    c.push_back(controls::tab_control(std::move(tabs)));
    // Pushed after the tab control, one box on each page, with page t holding row t's box.
    for (int t = 0; t < category_count; ++t) c.push_back(article_box(t));
    // After the tab control, so that it is drawn above it.
    c.push_back(picture_button(names::next_article_button, 705, 513, 75, 27, "READER_NEXT",
                               "READER_NEXT_HOVER", Cursor::Hand,
                               handler<&on_next_article_clicked>));

    // Off-window controls: the network watch and the browser box of the statistics page.
    c.push_back(controls::timer({
        .name = names::network_timer,
        .interval = 0,
        .events = {{EventKind::TimerTick, handler<&on_network_watch_tick>}},
    }));
    // At 1232,600 it lies outside the 800 by 545 client area.
    c.push_back(controls::browser_box({
        .name = names::statistics_browser,
        .left = 1232,
        .top = 600,
        .width = 72,
        .height = 40,
    }));
    return w;
}

// The notice is 380 by 114 with a picture drawn at the window's size and one OK picture button. It
// is not movable and keeps the taskbar default.
WindowDefinition make_offline_notice() {
    return WindowDefinition{
        .id = offline_notice_id,
        .caption = "墨桐轩温馨提示",
        .width = 380,
        .height = 114,
        .esc_closes = true,
        .drag_anywhere = false,
        .background_picture = "READER_OFFLINE_NOTICE",
        .picture_rule = PictureRule::Natural,
        .controls = {controls::button({
            .name = names::offline_quit_button,
            .left = 280,
            .top = 80,
            .width = 72,
            .height = 24,
            .tab_stop = true,
            .picture = "READER_OK_BUTTON",
            .events = {{EventKind::Clicked, handler<&on_offline_quit_clicked>}},
        })},
    };
}

}  // namespace

// A function-local static is built on the first call, with C++'s guarded initialisation, and the
// returned reference stays valid for the rest of the program.
const WindowDefinition& reader_main_window() {
    static const WindowDefinition window = make_main_window();
    return window;
}

// Built on first call like the main window; the network watch loads it when a test fails.
const WindowDefinition& offline_notice_window() {
    static const WindowDefinition window = make_offline_notice();
    return window;
}

}  // namespace mt::reader
