// Menus: a window's menu bar and popups from its definition's items, its trimmed system menu, and
// closing every menu of the thread before a wait.
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "common/win32/messages.h"
#include "common/win32/window_state.h"

namespace mt::win32 {
namespace {

// Adds the items of [begin, end) to menu; an item followed by deeper ones becomes a submenu.
void fill_menu(HMENU menu, const std::vector<MenuItemDefinition>& items, std::size_t begin,
               std::size_t end) {
    std::size_t i = begin;
    while (i < end) {
        const MenuItemDefinition& item = items[i];
        std::size_t next = i + 1;
        while (next < end && items[next].level > item.level) ++next;
        if (!item.hidden) {
            if (next > i + 1) {
                HMENU sub = CreatePopupMenu();
                fill_menu(sub, items, i + 1, next);
                AppendMenuA(menu, MF_STRING | MF_POPUP, reinterpret_cast<UINT_PTR>(sub),
                            item.caption);
            } else {
                AppendMenuA(menu, MF_STRING, first_menu_command + i, item.caption);
            }
        }
        i = next;
    }
}

BOOL CALLBACK destroy_if_menu(HWND hwnd, LPARAM) {
    char name[8]{};
    if (GetClassNameA(hwnd, name, sizeof name) && std::strcmp(name, "#32768") == 0) {
        DestroyWindow(hwnd);
    }
    return TRUE;
}

}  // namespace

bool has_menu_bar(const WindowDefinition& def) {
    return std::any_of(def.menu.begin(), def.menu.end(), [](const MenuItemDefinition& item) {
        return item.level == 0 && !item.hidden;
    });
}

void set_menu_bar(WindowState& window) {
    window.menu_bar = CreateMenu();
    fill_menu(window.menu_bar, window.def.menu, 0, window.def.menu.size());
    SetMenu(window.hwnd, window.menu_bar);
}

// Builds the popup of the items below `item`: those after it with a higher level, up to the next
// item of its level or lower.
HMENU build_popup_menu(const WindowDefinition& def, std::size_t item) {
    std::size_t end = item + 1;
    while (end < def.menu.size() && def.menu[end].level > def.menu[item].level) ++end;
    HMENU menu = CreatePopupMenu();
    fill_menu(menu, def.menu, item + 1, end);
    return menu;
}

// The system-menu commands that a window takes, from the system menu, its keys or the taskbar.
bool takes_command(const WindowDefinition& def, WPARAM command) {
    switch (command & 0xFFF0) {
        case SC_SIZE:
        case SC_MINIMIZE:
        case SC_MAXIMIZE:
            return false;
        case SC_MOVE:
            return def.movable;
        default:
            return true;
    }
}

// The system menu offers only what the window takes; Restore goes too, as nothing is ever
// minimised or maximised, and so does a separator left at the top.
void trim_system_menu(HWND hwnd, const WindowDefinition& def) {
    HMENU menu = GetSystemMenu(hwnd, FALSE);
    if (!menu) return;
    for (UINT command : {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE}) {
        if (command == SC_RESTORE || !takes_command(def, command)) {
            DeleteMenu(menu, command, MF_BYCOMMAND);
        }
    }
    while (GetMenuItemCount(menu) > 0 && (GetMenuState(menu, 0, MF_BYPOSITION) & MF_SEPARATOR)) {
        DeleteMenu(menu, 0, MF_BYPOSITION);
    }
}

// A wait that starts while a menu of this thread is open (a timer tick runs inside the menu's own
// loop) would find the menu holding the mouse and keys until that loop runs again, which is only
// after the wait: nothing could end the wait. EndMenu ends the loop when it next runs; the menu's
// windows go now, which lets the input go with them (Wine keeps it until then otherwise).
void close_menus() {
    EndMenu();
    EnumThreadWindows(GetCurrentThreadId(), destroy_if_menu, 0);
}

}  // namespace mt::win32
