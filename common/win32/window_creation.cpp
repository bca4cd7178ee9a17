// Building a window from its definition: the window, its menus, its controls and their order, its
// Created event, then showing it; a modal one waits until it is gone.
#include <windows.h>

#include <memory>

#include "common/win32/window_state.h"

namespace mt::win32 {
namespace {

// A window without a control box has no system menu: neither Alt+Space nor its taskbar button
// opens one.
DWORD window_style(const WindowDefinition& def) {
    return WS_POPUP | WS_CLIPCHILDREN | (def.control_box ? WS_SYSMENU : 0);
}

}  // namespace

bool Win32Toolkit::load_window(const WindowDefinition& def, bool modal) {
    if (WindowState* open = find(def.id)) {
        if (IsIconic(open->hwnd)) ShowWindow(open->hwnd, SW_RESTORE);
        SetForegroundWindow(open->hwnd);
        BringWindowToTop(open->hwnd);
        return true;
    }
    if (modal) close_menus();
    register_classes();
    auto owned = std::make_unique<WindowState>();
    WindowState& window = *owned;
    window.toolkit = this;
    window.def = def;

    DWORD ex_style = def.taskbar ? WS_EX_APPWINDOW : WS_EX_TOOLWINDOW;
    RECT frame{0, 0, def.width, def.height};
    bool menu_bar = has_menu_bar(def);
    AdjustWindowRectEx(&frame, window_style(def), menu_bar, ex_style);
    int width = frame.right - frame.left;
    int height = frame.bottom - frame.top;
    int left = (GetSystemMetrics(SM_CXSCREEN) - def.width) / 2 + frame.left;
    int top = (GetSystemMetrics(SM_CYSCREEN) - def.height) / 2 + frame.top;
    WindowId id = def.id;
    windows_[id] = std::move(owned);
    HWND hwnd = CreateWindowExA(ex_style, window_class_name, def.caption, window_style(def), left,
                                top, width, height, nullptr, nullptr, instance_, &window);
    if (!hwnd) {
        windows_.erase(id);
        return false;
    }
    window.preparation = start_preparation(*this, def, decode_png_, decode_jpeg_);
    trim_system_menu(hwnd, def);
    if (menu_bar) set_menu_bar(window);

    window.controls.reserve(window.def.controls.size());
    for (std::size_t i = 0; i < window.def.controls.size(); ++i) {
        auto control = std::make_unique<Control>();
        control->window = &window;
        control->def = &window.def.controls[i];
        control->index = i;
        window.by_name.emplace(control->name(), control.get());
        window.controls.push_back(std::move(control));
    }
    for (auto& control : window.controls) create_control(window, *control);
    // Tab controls and group boxes frame other controls: they go below all of them.
    for (auto it = window.controls.rbegin(); it != window.controls.rend(); ++it) {
        if ((*it)->hwnd && traits_of((*it)->def->kind).frames_others) {
            SetWindowPos((*it)->hwnd, HWND_BOTTOM, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
    }
    // Controls on tab pages find their tab once every control exists.
    for (auto& control : window.controls) {
        const ControlDefinition& cd = *control->def;
        if (!cd.parent || !control->hwnd) continue;
        auto tab = window.by_name.find(cd.parent);
        if (tab == window.by_name.end() || !traits_of(tab->second->def->kind).holds_pages) {
            continue;
        }
        control->tab = tab->second;
        control->page = cd.page;
        tab->second->page_controls.push_back(control.get());
        layout_page_control(*control);
    }
    for (auto& control : window.controls) {
        if (!control->tab) refresh_shown(*control);
    }

    notify(window, nullptr, Notification::Created);
    if (window.dead) return true;  // closed by its own Created handler

    window.created = true;
    if (window.shown_when_created) {
        ShowWindow(hwnd, SW_SHOW);
        UpdateWindow(hwnd);
        SetForegroundWindow(hwnd);
    }
    if (modal) {
        // After the activation: disabling the active window would activate, and raise, another.
        for (auto& [other_id, other] : windows_) {
            if (other_id == id || other->dead || !other->hwnd) continue;
            window.disabled_others.emplace_back(other_id, IsWindowEnabled(other->hwnd) != FALSE);
            EnableWindow(other->hwnd, FALSE);
        }
        pump_until_gone(id);
    }
    return true;
}

}  // namespace mt::win32
