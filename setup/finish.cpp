#include "common/install_layout.h"
#include "setup/setup_app.h"

namespace mt::setup {
namespace {

bool checked(Toolkit& tk, const char* box) {
    return tk.read_number(install_page_id, box, Property::check_state) == 1;
}

GbkText with_backslash(const GbkText& folder) {
    return text_right(folder, 1) == "\\" ? folder : folder + "\\";
}

}  // namespace

void on_finish_pressed(SetupApp& app, const Event&) {
    Toolkit& tk = app.toolkit;
    if (checked(tk, "选择框1")) {
        GbkText desktop = tk.special_folder_path(folder_desktop);
        tk.create_shortcut(desktop + "墨桐轩美文", "C:\\Program Files\\dravu\\墨桐轩美文.exe",
                           "看美文，就选墨桐轩！");
    }
    if (checked(tk, "选择框2")) {
        tk.create_directory(tk.read_text(install_page_id, "编辑框1", content));
        copy_folder(app, tk.read_text(install_page_id, "编辑框3", content),
                    tk.read_text(install_page_id, "编辑框2", content));
    }
    tk.destroy_window(install_page_id);
    if (tk.read_number(install_page_id, "选择框1", Property::check_state) == 0) {
        tk.end_program(0);
        return;
    }
    if (tk.read_number(install_page_id, "选择框2", Property::check_state) == 0) {
        tk.end_program(0);
        return;
    }
}

void copy_folder(SetupApp& app, const GbkText& source_folder, const GbkText& target_folder) {
    Toolkit& tk = app.toolkit;
    tk.process_events();
    tk.create_directory(target_folder);
    const GbkText target = with_backslash(target_folder);
    const GbkText source = with_backslash(source_folder);
    FileSearch search;
    for (GbkText name = tk.find_file(source + "*.*", 0, true, search); !name.empty();
         name = tk.find_file("", 0, true, search)) {
        tk.write_text(install_page_id, "标签3", Property::caption, source + name);
        if (tk.file_exists(target + name) &&
            tk.read_number(install_page_id, "选择框3", Property::check_state) != 0) {
            tk.copy_file(target + name, target + name + ".bak");
        } else {
            tk.copy_file(source + name, target + name);
        }
    }
    for (GbkText name = tk.find_file(source + "*.*", attribute_directory, false, search);
         !name.empty(); name = tk.find_file("", attribute_directory, false, search)) {
        if (text_left(name, 1) != ".") {
            tk.create_directory(target + name);
            copy_folder(app, source + name, target + name);
        }
    }
    tk.close_find(search);
}

}  // namespace mt::setup
