/*
 * Completes setup when the finish hot-spot is pressed. The install page's check boxes choose
 * between a desktop shortcut to the installed reader and a copy of the install folder into the
 * Start-menu folder. copy_folder makes that copy by walking the source tree recursively, one
 * folder level per call. Afterwards the install page is destroyed.
 */
#include "common/install_layout.h"
#include "setup/setup_app.h"

namespace mt::setup {
namespace {

// Only a check state of 1 counts as checked.
bool checked(Toolkit& tk, const char* box) {
    return tk.read_number(install_page_id, box, Property::check_state) == 1;
}

// Adds a trailing backslash only when one is missing: "C:\a" becomes "C:\a\", while "C:\a\" stays
// as it is.
GbkText with_backslash(const GbkText& folder) {
    return text_right(folder, 1) == "\\" ? folder : folder + "\\";
}

}  // namespace

void on_finish_pressed(SetupApp& app, const Event&) {
    using namespace install_names;
    Toolkit& tk = app.toolkit;
    const InstallPlan& plan = app.plan;
    if (checked(tk, shortcut_option)) {
        GbkText desktop = tk.special_folder_path(folder_desktop);
        tk.create_shortcut(desktop + plan.shortcut_link_name, plan.installed_reader,
                           "看美文，就选墨桐轩！");
    }
    if (checked(tk, start_menu_option)) {
        // The folder text without its final backslash is created first; copy_folder then creates
        // the target again and fills it.
        tk.create_directory(plan.start_menu_folder_to_create);
        copy_folder(app, plan.install_folder, plan.start_menu_folder);
    }
    tk.destroy_window(install_page_id);
    if (tk.read_number(install_page_id, shortcut_option, Property::check_state) == 0) {
        tk.end_program(0);
        return;
    }
    if (tk.read_number(install_page_id, start_menu_option, Property::check_state) == 0) {
        tk.end_program(0);
        return;
    }
}

void copy_folder(SetupApp& app, const GbkText& source_folder, const GbkText& target_folder) {
    using namespace install_names;
    Toolkit& tk = app.toolkit;
    // Runs pending window events once for each folder copied, subfolders included.
    tk.process_events();
    tk.create_directory(target_folder);
    const GbkText target = with_backslash(target_folder);
    const GbkText source = with_backslash(source_folder);
    FileSearch search;
    // The first find_file call starts a search for files in source; each later call with an empty
    // pattern continues it, until an empty name ends the loop.
    for (GbkText name = tk.find_file(source + "*.*", 0, true, search); !name.empty();
         name = tk.find_file("", 0, true, search)) {
        tk.write_text(install_page_id, copy_source_caption, Property::caption, source + name);
        // When the target file exists and the keep box is not unchecked, the existing file is
        // copied to a ".bak" file beside it, and the source file is not copied over it.
        if (tk.file_exists(target + name) &&
            tk.read_number(install_page_id, keep_old_files, Property::check_state) != 0) {
            tk.copy_file(target + name, target + name + ".bak");
        } else {
            tk.copy_file(source + name, target + name);
        }
    }
    // The same search handle is restarted for subfolders. Names starting with "." are skipped,
    // which leaves out "." and ".." and keeps the recursion from looping on the folder itself.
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
