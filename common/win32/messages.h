// Private window messages and the numbering of child ids, timers and menu commands.
#pragma once

#include <windows.h>

namespace mt::win32 {

// Posted by destroy_window; carried out when messages run again.
inline constexpr UINT WMAPP_DESTROY = WM_APP + 1;
// Callback of the window's notification-area icon; lParam is the mouse message.
inline constexpr UINT WMAPP_TRAY = WM_APP + 2;

// Child window ids and timer ids are the control's index in its window plus a base, so that a
// notification finds its control without a search.
inline constexpr int first_control_id = 1000;
inline constexpr UINT_PTR first_timer_id = 1000;
// Menu commands are the item's index in the window's menu plus this base.
inline constexpr UINT first_menu_command = 40000;
inline constexpr UINT tray_icon_id = 100;

}  // namespace mt::win32
