// The notification-area icon of a window and the popup of its menu items.
#include <windows.h>
// The headers below need the types of windows.h.
#include <shellapi.h>

#include <string>

#include "common/win32/icon_file.h"
#include "common/win32/messages.h"
#include "common/win32/window_state.h"

namespace mt::win32 {
namespace {

HICON icon_from_file(std::string_view ico) {
    int wanted = GetSystemMetrics(SM_CXSMICON);
    std::optional<IconImage> image = pick_icon_image(ico, wanted);
    if (!image) return nullptr;
    // A copy: the resource view is read-only and the call wants a writable pointer.
    std::string bytes(ico.substr(image->offset, image->size));
    return CreateIconFromResourceEx(reinterpret_cast<PBYTE>(bytes.data()),
                                    static_cast<DWORD>(bytes.size()), TRUE, 0x00030000, wanted,
                                    wanted, LR_DEFAULTCOLOR);
}

NOTIFYICONDATAA icon_data(const WindowState& window) {
    NOTIFYICONDATAA data{};
    data.cbSize = sizeof data;
    data.hWnd = window.hwnd;
    data.uID = tray_icon_id;
    return data;
}

}  // namespace

bool Win32Toolkit::set_tray_icon(WindowId id, std::string_view ico_bytes, const GbkText& tip) {
    WindowState* window = find(id);
    if (!window) return false;
    HICON icon = ico_bytes.empty() ? nullptr : icon_from_file(ico_bytes);
    // Empty bytes keep the icon in use (the taskbar came back and wants it again).
    if (!icon && window->tray_icon && ico_bytes.empty()) icon = CopyIcon(window->tray_icon);
    if (!icon) icon = LoadIconA(nullptr, IDI_APPLICATION);

    NOTIFYICONDATAA data = icon_data(*window);
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = WMAPP_TRAY;
    data.hIcon = icon;
    std::string_view cut = cut_gbk(tip.view(), tray_tip_limit);
    cut.copy(data.szTip, cut.size());
    data.szTip[cut.size()] = '\0';
    BOOL done = Shell_NotifyIconA(window->tray_added ? NIM_MODIFY : NIM_ADD, &data);
    if (!done) {
        DestroyIcon(icon);
        return false;
    }
    if (window->tray_icon) DestroyIcon(window->tray_icon);
    window->tray_icon = icon;
    window->tray_tip = tip;
    window->tray_added = true;
    return true;
}

void Win32Toolkit::remove_tray_icon(WindowState& window) {
    if (window.tray_added) {
        NOTIFYICONDATAA data = icon_data(window);
        Shell_NotifyIconA(NIM_DELETE, &data);
        window.tray_added = false;
    }
    if (window.tray_icon) DestroyIcon(window.tray_icon);
    window.tray_icon = nullptr;
}

void Win32Toolkit::popup_tray_menu(WindowId id, std::string_view item) {
    WindowState* window = find(id);
    if (!window) return;
    const std::vector<MenuItemDefinition>& items = window->def.menu;
    std::size_t index = 0;
    while (index < items.size() && item != items[index].name) ++index;
    if (index == items.size()) return;

    HMENU menu = build_popup_menu(window->def, index);
    POINT cursor{};
    GetCursorPos(&cursor);
    // Without the foreground the menu would not close when the user clicks elsewhere.
    SetForegroundWindow(window->hwnd);
    TrackPopupMenu(menu, TPM_RIGHTALIGN, cursor.x - 5, cursor.y - 5, 0, window->hwnd, nullptr);
    PostMessageA(window->hwnd, WM_NULL, 0, 0);
    DestroyMenu(menu);
}

}  // namespace mt::win32
