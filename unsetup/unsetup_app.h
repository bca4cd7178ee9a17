// The uninstaller unsetup: its one window and the removal of the install layout.
#pragma once

#include "common/text.h"
#include "common/toolkit.h"
#include "common/window_definition.h"

namespace mt::unsetup {

inline constexpr WindowId removal_window_id = 0x52010001;

// The uninstaller keeps no state but its window.
struct UnsetupApp {
    Toolkit& toolkit;
};

const WindowDefinition& removal_window();  // RemovalWindow

// Del.bat: pauses while the uninstaller ends, deletes its file (tried again while it is in
// use), then itself.
inline constexpr int self_delete_retries = 5;
GbkText self_delete_script(const GbkText& own_name);  // SelfDeleteScript

void on_remove_clicked(UnsetupApp& app, const Event& e);
void on_remove_cancel_clicked(UnsetupApp& app, const Event& e);

}  // namespace mt::unsetup
