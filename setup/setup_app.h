// The installer setup: four wizard pages, the installation done when the last one is created,
// and the finish step with its desktop shortcut and Start-menu copy.
#pragma once

#include <array>

#include "common/text.h"
#include "common/toolkit.h"
#include "common/window_definition.h"
#include "setup/design_names.h"

namespace mt::setup {

inline constexpr WindowId welcome_page_id = 0x53010001;
inline constexpr WindowId folder_page_id = 0x53010002;
inline constexpr WindowId agreement_page_id = 0x53010003;
inline constexpr WindowId install_page_id = 0x53010004;

// The two programs that setup carries, as binary resources of its own file.
inline constexpr const char* reader_payload = "READER_PAYLOAD";
inline constexpr const char* unsetup_payload = "UNSETUP_PAYLOAD";

inline constexpr const char* agreement_page_path = "/thread-5038-1-1.html";

struct ProductRegistryValue {
    const char* name;
    GbkText value;
};

// Where the installation puts everything. The pages' path boxes show these paths, and the
// handlers take every path from here; only the folder box, which the user may change with the
// browse hot-spot, gives chosen_folder.
struct InstallPlan {
    InstallPlan();

    GbkText install_folder;            // with its final '\'
    GbkText install_folder_to_create;  // the same without it, as CreateDirectoryA takes it
    GbkText installed_reader;   // in install_folder: the desktop shortcut's target and the icon
    GbkText installed_unsetup;  // in install_folder: the uninstall command
    GbkText start_menu_folder;  // with its final '\'
    GbkText start_menu_folder_to_create;
    GbkText shortcut_link_name;  // the desktop shortcut without ".lnk", which create_shortcut adds
    // The product's entry in the list of installed programs, in the order setup writes it:
    // REG_SZ values under ProductRegistryEntry::key.
    std::array<ProductRegistryValue, 6> registry_values;

    GbkText chosen_folder;  // set by the folder page's next: where the two programs are written
};

// The four pages, built from the plan they show.
struct Pages {
    WindowDefinition welcome;    // WelcomePage, the start window
    WindowDefinition folder;     // FolderPage
    WindowDefinition agreement;  // AgreementPage
    WindowDefinition install;    // InstallPage
};
Pages make_pages(const InstallPlan& plan);

struct SetupApp {
    explicit SetupApp(Toolkit& toolkit) : toolkit(toolkit), pages(make_pages(plan)) {}
    SetupApp(const SetupApp&) = delete;  // the pages point into the plan
    SetupApp& operator=(const SetupApp&) = delete;

    Toolkit& toolkit;
    InstallPlan plan;
    const Pages pages;
};

// Navigation and links
void on_welcome_created(SetupApp& app, const Event& e);
void on_welcome_next_pressed(SetupApp& app, const Event& e);
void on_folder_back_pressed(SetupApp& app, const Event& e);
void on_folder_next_pressed(SetupApp& app, const Event& e);
void on_browse_pressed(SetupApp& app, const Event& e);
void on_agreement_back_pressed(SetupApp& app, const Event& e);
void on_agreement_next_pressed(SetupApp& app, const Event& e);
void on_agreement_box_pressed(SetupApp& app, const Event& e);
void on_agreement_link_pressed(SetupApp& app, const Event& e);
void on_microblog_link_pressed(SetupApp& app, const Event& e);
void on_qq_chat_link_pressed(SetupApp& app, const Event& e);
void on_cancel_pressed(SetupApp& app, const Event& e);

// Installation. A folder, file or registry value that cannot be written ends setup: a message
// names it, and the program ends with failed_installation_exit_code, before the finish page.
inline constexpr int failed_installation_exit_code = 1;
void end_failed_installation(Toolkit& tk, const GbkText& message);
void on_install_page_created(SetupApp& app, const Event& e);
void on_progress_tick(SetupApp& app, const Event& e);

// Finish
void on_finish_pressed(SetupApp& app, const Event& e);
void copy_folder(SetupApp& app, const GbkText& source, const GbkText& target);

}  // namespace mt::setup
