// The installer setup: four wizard pages, the installation done when the last one is created,
// and the finish step with its desktop shortcut and Start-menu copy.
#pragma once

#include "common/text.h"
#include "common/toolkit.h"
#include "common/window_definition.h"

namespace mt::setup {

inline constexpr WindowId welcome_page_id = 0x53010001;
inline constexpr WindowId folder_page_id = 0x53010002;
inline constexpr WindowId agreement_page_id = 0x53010003;
inline constexpr WindowId install_page_id = 0x53010004;

// The two programs that setup carries, as binary resources of its own file.
inline constexpr const char* reader_payload = "READER_PAYLOAD";
inline constexpr const char* unsetup_payload = "UNSETUP_PAYLOAD";

inline constexpr const char* agreement_page_path = "/thread-5038-1-1.html";

struct SetupApp {
    Toolkit& toolkit;
    GbkText chosen_folder{};  // set by the folder page's next
};

const WindowDefinition& welcome_page();    // WelcomePage, the start window
const WindowDefinition& folder_page();     // FolderPage
const WindowDefinition& agreement_page();  // AgreementPage
const WindowDefinition& install_page();    // InstallPage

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
