#include "common/install_layout.h"
#include "setup/setup_app.h"

namespace mt::setup {
namespace {

constexpr FontSpec yahei_12{.face = "微软雅黑", .height = -12};

WindowDefinition page(WindowId id, const char* background) {
    return WindowDefinition{
        .id = id,
        .caption = "墨桐轩美文",
        .width = 480,
        .height = 240,
        .esc_closes = false,
        .drag_anywhere = false,
        .taskbar = true,
        .control_box = false,
        .background = theme_blue,
        .background_picture = background,
        .picture_rule = PictureRule::Natural,
    };
}

// A wizard button: a picture that acts when the left button goes down on it.
ControlDefinition hot_spot(const char* name, int left, int top, const char* picture,
                           HandlerFn pressed) {
    return ControlDefinition{
        .kind = ControlKind::PictureBox,
        .name = name,
        .left = left,
        .top = top,
        .width = 65,
        .height = 22,
        .cursor = Cursor::Hand,
        .picture = picture,
        .events = {{EventKind::LeftButtonPressed, pressed}},
    };
}

ControlDefinition check_box(const char* name, int left, int top, int width, const char* caption,
                            int state) {
    return ControlDefinition{
        .kind = ControlKind::CheckBox,
        .name = name,
        .left = left,
        .top = top,
        .width = width,
        .height = 24,
        .text = caption,
        .align = Align::Left,
        .vertical_centre = true,
        .check_state = state,
    };
}

ControlDefinition hidden_box(const char* name, int left, int top, int width, int height,
                             const char* content, bool visible = false) {
    return ControlDefinition{.kind = ControlKind::EditBox,
                             .name = name,
                             .left = left,
                             .top = top,
                             .width = width,
                             .height = height,
                             .visible = visible,
                             .text = content};
}

ControlDefinition label(const char* name, int left, int top, int width, int height,
                        const char* caption) {
    return ControlDefinition{.kind = ControlKind::Label,
                             .name = name,
                             .left = left,
                             .top = top,
                             .width = width,
                             .height = height,
                             .text = caption};
}

WindowDefinition make_welcome_page() {
    WindowDefinition w = page(welcome_page_id, "SETUP_WELCOME");
    w.events = {{EventKind::Created, handler<&on_welcome_created>}};
    w.controls = {
        hot_spot("图片框1", 320, 210, "SETUP_NEXT", handler<&on_welcome_next_pressed>),
        hot_spot("图片框2", 395, 210, "SETUP_CANCEL", handler<&on_cancel_pressed>),
    };
    return w;
}

WindowDefinition make_folder_page() {
    WindowDefinition w = page(folder_page_id, "SETUP_FOLDER");
    w.controls = {
        hot_spot("图片框1", 255, 210, "SETUP_BACK", handler<&on_folder_back_pressed>),
        hot_spot("图片框2", 320, 210, "SETUP_NEXT", handler<&on_folder_next_pressed>),
        hot_spot("图片框3", 395, 210, "SETUP_CANCEL", handler<&on_cancel_pressed>),
        hot_spot("图片框4", 770, 176, "SETUP_BROWSE", handler<&on_browse_pressed>),
        ControlDefinition{.kind = ControlKind::EditBox,
                          .name = "编辑框1",
                          .left = 30,
                          .top = 80,
                          .width = 420,
                          .height = 24,
                          .disabled = true,
                          .text = InstallLayout::install_folder,
                          .font = yahei_12,
                          .text_colour = black,
                          .back_colour = white,
                          .read_only = true,
                          .border = false},
        hidden_box("编辑框_目录", 776, 80, 144, 32, "C:\\Program Files\\dravu"),
    };
    return w;
}

WindowDefinition make_agreement_page() {
    WindowDefinition w = page(agreement_page_id, "SETUP_AGREEMENT");
    ControlDefinition agreement_box =
        check_box("选择框1", 20, 180, 180, "我已经阅读并同意墨桐轩美文", 1);
    agreement_box.font = yahei_12;
    agreement_box.text_colour = white;
    agreement_box.back_colour = theme_blue;
    agreement_box.events = {{EventKind::LeftButtonPressed, handler<&on_agreement_box_pressed>}};
    ControlDefinition microblog =
        hot_spot("图片框4", 80, 100, "SETUP_MICROBLOG", handler<&on_microblog_link_pressed>);
    microblog.width = 140;
    microblog.height = 40;
    ControlDefinition qq_chat =
        hot_spot("图片框5", 260, 100, "SETUP_QQ", handler<&on_qq_chat_link_pressed>);
    qq_chat.width = 140;
    qq_chat.height = 40;
    w.controls = {
        hot_spot("图片框1", 255, 210, "SETUP_BACK", handler<&on_agreement_back_pressed>),
        hot_spot("图片框2", 320, 210, "SETUP_INSTALL_BUTTON", handler<&on_agreement_next_pressed>),
        hot_spot("图片框3", 395, 210, "SETUP_CANCEL", handler<&on_cancel_pressed>),
        agreement_box,
        ControlDefinition{
            .kind = ControlKind::TransparentLabel,
            .name = "透明标签5",
            .left = 203,
            .top = 180,
            .width = 58,
            .height = 24,
            .cursor = Cursor::Hand,
            .text = "许可协议",
            .font = yahei_12,
            .text_colour = black,
            .vertical_centre = true,
            .events = {{EventKind::LeftButtonPressed, handler<&on_agreement_link_pressed>}},
        },
        microblog,
        qq_chat,
    };
    return w;
}

WindowDefinition make_install_page() {
    WindowDefinition w = page(install_page_id, "SETUP_INSTALL");
    w.events = {{EventKind::Created, handler<&on_install_page_created>}};
    ControlDefinition shortcut_option = check_box("选择框1", 20, 180, 136, "添加到桌面快捷方式", 1);
    shortcut_option.font = yahei_12;
    shortcut_option.text_colour = white;
    shortcut_option.back_colour = theme_blue;
    ControlDefinition start_menu_option = check_box("选择框2", 184, 180, 112, "添加快捷启动项", 1);
    start_menu_option.text_colour = white;
    start_menu_option.back_colour = theme_blue;
    ControlDefinition keep_old = check_box("选择框3", 656, 208, 88, "选择框", 0);
    ControlDefinition bar = label("标签1", 20, 79, 5, 8, "");
    bar.back_colour = white;
    w.controls = {
        hot_spot("图片框1", 395, 210, "SETUP_FINISH", handler<&on_finish_pressed>),
        ControlDefinition{.kind = ControlKind::GroupBox,
                          .name = "分组框1",
                          .left = 20,
                          .top = 64,
                          .width = 440,
                          .height = 30,
                          .visible = false},
        bar,
        ControlDefinition{.kind = ControlKind::Timer,
                          .name = "时钟1",
                          .interval = 0,
                          .events = {{EventKind::TimerTick, handler<&on_progress_tick>}}},
        shortcut_option,
        start_menu_option,
        keep_old,
        hidden_box("编辑框1", 600, 48, 168, 32,
                   "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\dravu"),
        hidden_box("编辑框3", 624, 128, 192, 24, InstallLayout::install_folder, true),
        hidden_box("编辑框2", 624, 168, 192, 24, InstallLayout::start_menu_folder, true),
        label("标签3", 576, 128, 48, 24, "源目录"),
        label("标签2", 576, 168, 48, 24, "目标目录"),
    };
    return w;
}

}  // namespace

const WindowDefinition& welcome_page() {
    static const WindowDefinition w = make_welcome_page();
    return w;
}
const WindowDefinition& folder_page() {
    static const WindowDefinition w = make_folder_page();
    return w;
}
const WindowDefinition& agreement_page() {
    static const WindowDefinition w = make_agreement_page();
    return w;
}
const WindowDefinition& install_page() {
    static const WindowDefinition w = make_install_page();
    return w;
}

}  // namespace mt::setup
