#include "common/install_layout.h"
#include "settings.h"
#include "setup/setup_app.h"

namespace mt::setup {
namespace {

// The target is loaded before the current page goes, so the program never runs out of windows.
void change_page(Toolkit& tk, const WindowDefinition& target, WindowId current) {
    tk.load_window(target, false);
    tk.destroy_window(current);
}

// A folder's own directory search finds it with the directory attribute; a file does not match.
bool is_folder(Toolkit& tk, const GbkText& path) {
    FileSearch search;
    bool found = !tk.find_file(path, attribute_directory, false, search).empty();
    tk.close_find(search);
    return found;
}

}  // namespace

void on_welcome_created(SetupApp&, const Event&) {}

void on_welcome_next_pressed(SetupApp& app, const Event&) {
    change_page(app.toolkit, app.pages.folder, welcome_page_id);
}

void on_folder_back_pressed(SetupApp& app, const Event&) {
    change_page(app.toolkit, app.pages.welcome, folder_page_id);
}

void on_folder_next_pressed(SetupApp& app, const Event&) {
    Toolkit& tk = app.toolkit;
    GbkText folder = tk.read_text(folder_page_id, folder_names::folder_box, content);
    if (folder.empty()) {
        tk.show_message("请先输入安装地址", buttons_ok, "提示");
        return;
    }
    app.plan.chosen_folder = folder;
    // CreateDirectoryA with an all-zero SECURITY_ATTRIBUTES: default security, one level. It
    // fails as well when the folder is there already, from an earlier next or install. It is
    // the plan's folder, whatever the folder box holds.
    const GbkText& install_folder = app.plan.install_folder_to_create;
    if (!tk.create_directory(install_folder) && !is_folder(tk, install_folder)) {
        end_failed_installation(tk, "无法创建文件夹：" + install_folder);
        return;
    }
    change_page(tk, app.pages.agreement, folder_page_id);
}

void on_browse_pressed(SetupApp& app, const Event&) {
    Toolkit& tk = app.toolkit;
    GbkText folder = tk.browse_for_folder("", false);
    tk.write_text(folder_page_id, folder_names::folder_box, content, folder + "\\");
}

void on_agreement_back_pressed(SetupApp& app, const Event&) {
    change_page(app.toolkit, app.pages.folder, agreement_page_id);
}

void on_agreement_next_pressed(SetupApp& app, const Event&) {
    Toolkit& tk = app.toolkit;
    std::int64_t agreed =
        tk.read_number(agreement_page_id, agreement_names::agreement_box, Property::check_state);
    if (agreed == 0) {
        tk.write_number(agreement_page_id, agreement_names::next, Property::disabled, 1);
    } else if (agreed == 1) {
        change_page(tk, app.pages.install, agreement_page_id);
    }
}

// Raised before the box toggles: the state after this press is the other one.
void on_agreement_box_pressed(SetupApp& app, const Event&) {
    Toolkit& tk = app.toolkit;
    bool checked_after = tk.read_number(agreement_page_id, agreement_names::agreement_box,
                                        Property::check_state) == 0;
    tk.write_number(agreement_page_id, agreement_names::next, Property::disabled,
                    checked_after ? 0 : 1);
}

void on_agreement_link_pressed(SetupApp& app, const Event&) {
    app.toolkit.open_url(GbkText(settings::maker_site) + agreement_page_path);
}

void on_microblog_link_pressed(SetupApp& app, const Event&) {
    app.toolkit.open_url(settings::microblog_url);
}

void on_qq_chat_link_pressed(SetupApp& app, const Event&) {
    app.toolkit.open_url(settings::qq_chat_url);
}

void on_cancel_pressed(SetupApp& app, const Event&) {
    Toolkit& tk = app.toolkit;
    if (tk.show_message("您确定要退出安装?", buttons_yes_no, "提示") == result_yes) {
        tk.end_program(0);
    }
}

}  // namespace mt::setup
