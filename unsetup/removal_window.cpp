#include "common/control_definitions.h"
#include "common/install_layout.h"
#include "unsetup/design_names.h"
#include "unsetup/unsetup_app.h"

namespace mt::unsetup {
namespace {

ControlDefinition picture_button(const char* name, int left, const char* picture,
                                 HandlerFn clicked) {
    return controls::picture_button({
        .name = name,
        .left = left,
        .top = 152,
        .width = 60,
        .height = 25,
        .tab_stop = false,
        .cursor = Cursor::Hand,
        .picture = picture,
        .picture_hover = picture,
        .picture_pressed = picture,
        .picture_disabled = picture,
        .events = {{EventKind::Clicked, clicked}},
    });
}

}  // namespace

const WindowDefinition& removal_window() {
    static const WindowDefinition window{
        .id = removal_window_id,
        .caption = "",
        .width = 350,
        .height = 200,
        .esc_closes = true,
        .drag_anywhere = false,
        .taskbar = true,
        .background = no_colour,
        .background_picture = "UNSETUP_BACKGROUND",
        .picture_rule = PictureRule::Tile,
        .controls =
            {
                picture_button(names::remove_button, 76, "UNSETUP_REMOVE",
                               handler<&on_remove_clicked>),
                picture_button(names::cancel_button, 212, "UNSETUP_CANCEL",
                               handler<&on_remove_cancel_clicked>),
            },
    };
    return window;
}

GbkText self_delete_script(const GbkText& own_name) {
    // Quoted, with each % doubled, the name is one word that the command interpreter takes as
    // it is, whatever it holds.
    GbkText name = GbkText("\"") + replace_text(own_name, "%", "%%") + "\"";
    // While the uninstaller is still ending its file cannot go: tried again after a pause of
    // about a second (ping, which every Windows has), a few times. Whether cmd takes the rest
    // of the line as the body of each "if" (Windows) or less of it (Wine), the file is tried
    // until it is gone, at most 1 + self_delete_retries times, with a pause only while it is
    // there. Blocks in parentheses would say it plainer, but after a line of several of them
    // Wine's cmd runs no further line.
    GbkText remove_own_file = "del " + name;
    for (int i = 0; i < self_delete_retries; ++i) {
        remove_own_file += "&if exist " + name + " ping -n 2 127.0.0.1 >nul&del " + name;
    }
    // The pause script goes whether or not the script host could run it.
    return GbkText(
               "echo wscript.sleep 1 >\"%temp%\\delay.vbs\"&&\"%temp%\\delay.vbs\"&del /q "
               "\"%temp%\\delay.vbs\"\r\n") +
           remove_own_file + "\r\ndel \"%~f0\"";
}

void on_remove_clicked(UnsetupApp& app, const Event&) {
    Toolkit& tk = app.toolkit;
    tk.delete_directory(InstallLayout::start_menu_folder);
    tk.delete_directory(InstallLayout::install_folder);
    // Without a desktop folder the bare name would be looked for in the current directory.
    if (GbkText desktop = tk.special_folder_path(folder_desktop); !desktop.empty()) {
        tk.delete_file(desktop + InstallLayout::desktop_shortcut_name);
    }
    tk.delete_registry_item(ProductRegistryEntry::root, ProductRegistryEntry::key);
    ByteBlock bytes = to_bytes(self_delete_script(tk.own_executable_name()));
    tk.write_file("Del.bat", {bytes.view()});
    tk.destroy_window(removal_window_id);
    tk.run_program("Del.bat", false, 1);
}

void on_remove_cancel_clicked(UnsetupApp& app, const Event&) {
    app.toolkit.destroy_window(removal_window_id);
}

}  // namespace mt::unsetup
