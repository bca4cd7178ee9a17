#include "common/install_layout.h"
#include "settings.h"
#include "setup/setup_app.h"

namespace mt::setup {
namespace {

// The text without its last n bytes.
GbkText cut(const GbkText& text, std::int64_t n) {
    return text_left(text, static_cast<std::int64_t>(text.size()) - n);
}

}  // namespace

InstallPlan::InstallPlan()
    : install_folder(InstallLayout::install_folder),
      install_folder_to_create(cut(install_folder, 1)),
      installed_reader(install_folder + InstallLayout::reader_file_name),
      installed_unsetup(install_folder + InstallLayout::unsetup_file_name),
      start_menu_folder(InstallLayout::start_menu_folder),
      start_menu_folder_to_create(cut(start_menu_folder, 1)),
      shortcut_link_name(cut(InstallLayout::desktop_shortcut_name, 4)),  // ".lnk"
      // UninstallString is a command line: quoted, or Windows would try "C:\Program.exe" with
      // the rest of the path as its arguments.
      registry_values{{
          {"DisplayIcon", installed_reader},
          {"DisplayName", "墨桐轩美文"},
          {"DisplayVersion", "1.0"},
          {"UninstallString", "\"" + installed_unsetup + "\""},
          {"Publisher", "墨桐轩"},
          {"URLInfoAbout", settings::maker_site},
      }} {}

}  // namespace mt::setup
