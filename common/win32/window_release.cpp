// The end of a window's life, and of the program's: deferred destruction, what a window holds
// given back, and the clean-up before the process ends.
#include <windows.h>
// The header below needs the types of windows.h.
#include <ole2.h>

#include "common/win32/messages.h"
#include "common/win32/window_state.h"

namespace mt::win32 {

void Win32Toolkit::release(WindowState& window) {
    remove_tray_icon(window);
    for (auto& control : window.controls) {
        if (auto released = traits_of(control->def->kind).released) released(*control);
    }
}

void Win32Toolkit::window_destroyed(WindowState& window) {
    window.dead = true;
    release(window);
    // The others come back before this window goes, so that one of them takes the activation.
    for (auto& [other_id, was_enabled] : window.disabled_others) {
        if (WindowState* other = find(other_id)) EnableWindow(other->hwnd, was_enabled);
    }
    window.disabled_others.clear();
    auto it = windows_.find(window.def.id);
    if (it != windows_.end() && it->second.get() == &window) {
        graveyard_.push_back(std::move(it->second));
        windows_.erase(it);
    }
    if (windows_.empty()) PostQuitMessage(0);
}

void Win32Toolkit::destroy_window(WindowId id) {
    WindowState* window = find(id);
    if (!window || window->destroy_requested) return;
    window->destroy_requested = true;
    PostMessageA(window->hwnd, WMAPP_DESTROY, 0, 0);
}

void Win32Toolkit::end_program(int code) {
    for (auto& [id, window] : windows_) release(*window);
    if (ole_ready_) OleUninitialize();
    ole_ready_ = false;
    ExitProcess(static_cast<UINT>(code));
}

}  // namespace mt::win32
