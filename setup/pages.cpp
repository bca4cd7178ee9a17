/*
 * Builds the four wizard pages as window definitions. Each page is a 480 by 240 window with its
 * own background picture on a blue background. Its controls, named from design_names.h, are mostly
 * picture hot-spots that call a setup handler on a left-button press. The folder and install pages
 * take their path boxes' texts from the plan through c_str(), so the plan must outlive the pages
 * and keep those strings unchanged.
 */
#include "common/control_definitions.h"
#include "setup/setup_app.h"

namespace mt::setup {
namespace {

constexpr FontSpec yahei_12{.face = "微软雅黑", .height = -12};

// The frame shared by every page: Esc does not close it, there is no control box, it shows in the
// taskbar, and only the id and background picture differ.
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
PictureBoxDefinition hot_spot_of(const char* name, int left, int top, const char* picture,
                                 HandlerFn pressed) {
    // Every hot-spot starts at 65 by 22. Returning the plain definition lets a caller enlarge it
    // before wrapping, as the agreement page does for its two link pictures.
    return PictureBoxDefinition{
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

ControlDefinition hot_spot(const char* name, int left, int top, const char* picture,
                           HandlerFn pressed) {
    return controls::picture_box(hot_spot_of(name, left, top, picture, pressed));
}

CheckBoxDefinition check_box(const char* name, int left, int top, int width, const char* caption,
                             int state) {
    // Check boxes are 24 high with left-aligned text; a state of 1 makes a box start checked.
    return CheckBoxDefinition{
        .name = name,
        .left = left,
        .top = top,
        .width = width,
        .height = 24,
        .text = caption,
        .align = Align::Left,
        .check_state = state,
    };
}

// An edit box holding a path from the plan; it starts hidden unless visible is passed as true.
ControlDefinition hidden_box(const char* name, int left, int top, int width, int height,
                             const char* content, bool visible = false) {
    return controls::edit_box({.name = name,
                               .left = left,
                               .top = top,
                               .width = width,
                               .height = height,
                               .visible = visible,
                               .text = content});
}

LabelDefinition label(const char* name, int left, int top, int width, int height,
                      const char* caption) {
    return LabelDefinition{
        .name = name, .left = left, .top = top, .width = width, .height = height, .text = caption};
}

WindowDefinition make_welcome_page() {
    using namespace welcome_names;
    WindowDefinition w = page(welcome_page_id, "SETUP_WELCOME");
    w.events = {{EventKind::Created, handler<&on_welcome_created>}};
    // Next and cancel sit at top 210: next spans 320 to 385 and cancel spans 395 to 460.
    w.controls = {
        hot_spot(next, 320, 210, "SETUP_NEXT", handler<&on_welcome_next_pressed>),
        hot_spot(cancel, 395, 210, "SETUP_CANCEL", handler<&on_cancel_pressed>),
    };
    return w;
}

WindowDefinition make_folder_page(const InstallPlan& plan) {
    using namespace folder_names;
    WindowDefinition w = page(folder_page_id, "SETUP_FOLDER");
    // Back at 255 spans 255 to 320, touching next's left edge. The folder box shows the plan's
    // install folder and is disabled and read-only. on_browse_pressed writes a chosen folder into
    // it, and on_folder_next_pressed reads it back.
    w.controls = {
        hot_spot(back, 255, 210, "SETUP_BACK", handler<&on_folder_back_pressed>),
        hot_spot(next, 320, 210, "SETUP_NEXT", handler<&on_folder_next_pressed>),
        hot_spot(cancel, 395, 210, "SETUP_CANCEL", handler<&on_cancel_pressed>),
        hot_spot(browse, 770, 176, "SETUP_BROWSE", handler<&on_browse_pressed>),
        controls::edit_box({.name = folder_box,
                            .left = 30,
                            .top = 80,
                            .width = 420,
                            .height = 24,
                            .disabled = true,
                            .text = plan.install_folder.c_str(),
                            .font = yahei_12,
                            .text_colour = black,
                            .back_colour = white,
                            .read_only = true,
                            .border = false}),
        hidden_box(folder_to_create, 776, 80, 144, 32, plan.install_folder_to_create.c_str()),
    };
    return w;
}

WindowDefinition make_agreement_page() {
    using namespace agreement_names;
    WindowDefinition w = page(agreement_page_id, "SETUP_AGREEMENT");
    // The agreement box starts checked, so next is usable at first; on_agreement_box_pressed
    // disables or enables next on each press.
    CheckBoxDefinition box =
        check_box(agreement_box, 20, 180, 180, "我已经阅读并同意墨桐轩美文", 1);
    box.font = yahei_12;
    box.text_colour = white;
    box.back_colour = theme_blue;
    box.events = {{EventKind::LeftButtonPressed, handler<&on_agreement_box_pressed>}};
    // Both link pictures are enlarged to 140 by 40 after hot_spot_of has set the default size.
    PictureBoxDefinition microblog = hot_spot_of(microblog_link, 80, 100, "SETUP_MICROBLOG",
                                                 handler<&on_microblog_link_pressed>);
    microblog.width = 140;
    microblog.height = 40;
    PictureBoxDefinition qq_chat =
        hot_spot_of(qq_chat_link, 260, 100, "SETUP_QQ", handler<&on_qq_chat_link_pressed>);
    qq_chat.width = 140;
    qq_chat.height = 40;
    // The licence label at left 203 starts just right of the check box, which ends at 200.
    w.controls = {
        hot_spot(back, 255, 210, "SETUP_BACK", handler<&on_agreement_back_pressed>),
        hot_spot(next, 320, 210, "SETUP_INSTALL_BUTTON", handler<&on_agreement_next_pressed>),
        hot_spot(cancel, 395, 210, "SETUP_CANCEL", handler<&on_cancel_pressed>),
        controls::check_box(box),
        controls::transparent_label({
            .name = agreement_link,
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
        }),
        controls::picture_box(microblog),
        controls::picture_box(qq_chat),
    };
    return w;
}

WindowDefinition make_install_page(const InstallPlan& plan) {
    using namespace install_names;
    WindowDefinition w = page(install_page_id, "SETUP_INSTALL");
    // Creating this page runs the whole installation through on_install_page_created, so the
    // change of page from the agreement page starts it.
    w.events = {{EventKind::Created, handler<&on_install_page_created>}};
    // Both shortcut options start checked and keep_old_files starts unchecked; on_finish_pressed
    // and copy_folder read these states.
    CheckBoxDefinition shortcut = check_box(shortcut_option, 20, 180, 136, "添加到桌面快捷方式", 1);
    shortcut.font = yahei_12;
    shortcut.text_colour = white;
    shortcut.back_colour = theme_blue;
    CheckBoxDefinition start_menu =
        check_box(start_menu_option, 184, 180, 112, "添加快捷启动项", 1);
    start_menu.text_colour = white;
    start_menu.back_colour = theme_blue;
    CheckBoxDefinition keep_old = check_box(keep_old_files, 656, 208, 88, "选择框", 0);
    // The bar starts 5 wide and 8 high at left 20. on_install_page_created moves it to the frame's
    // left plus 5, and each tick widens it by 5.
    LabelDefinition progress = label(bar, 20, 79, 5, 8, "");
    progress.back_colour = white;
    // The group box starts hidden; its left edge and width are the measures the bar is placed and
    // grown by. The timer is defined with interval 0, so it stays idle until the created handler
    // sets it to 1.
    w.controls = {
        hot_spot(finish, 395, 210, "SETUP_FINISH", handler<&on_finish_pressed>),
        controls::group_box({.name = bar_frame,
                             .left = 20,
                             .top = 64,
                             .width = 440,
                             .height = 30,
                             .visible = false}),
        controls::label(progress),
        controls::timer({.name = progress_timer,
                         .interval = 0,
                         .events = {{EventKind::TimerTick, handler<&on_progress_tick>}}}),
        controls::check_box(shortcut),
        controls::check_box(start_menu),
        controls::check_box(keep_old),
        hidden_box(start_menu_folder_to_create, 600, 48, 168, 32,
                   plan.start_menu_folder_to_create.c_str()),
        hidden_box(copy_source, 624, 128, 192, 24, plan.install_folder.c_str(), true),
        hidden_box(copy_target, 624, 168, 192, 24, plan.start_menu_folder.c_str(), true),
        controls::label(label(copy_source_caption, 576, 128, 48, 24, "源目录")),
        controls::label(label(copy_target_caption, 576, 168, 48, 24, "目标目录")),
    };
    return w;
}

}  // namespace

// Builds the pages in wizard order from one plan; the welcome page is the one the program starts
// with.
Pages make_pages(const InstallPlan& plan) {
    return Pages{
        .welcome = make_welcome_page(),
        .folder = make_folder_page(plan),
        .agreement = make_agreement_page(),
        .install = make_install_page(plan),
    };
}

}  // namespace mt::setup
