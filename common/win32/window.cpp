// The toolkit's windows by id, the events that their notifications raise for the program's
// handlers, and message boxes.
#include <windows.h>
// The header below needs the types of windows.h.
#include <windowsx.h>

#include "common/win32/window_state.h"

namespace mt::win32 {
namespace {

bool is_mouse(Notification notification) {
    return notification == Notification::ButtonDown || notification == Notification::ButtonUp ||
           notification == Notification::MouseMove;
}

}  // namespace

Win32Toolkit::Win32Toolkit(PictureDecoder png, PictureDecoder jpeg)
    : decode_png_(png), decode_jpeg_(jpeg) {}

Win32Toolkit::~Win32Toolkit() {
    for (auto& [name, font] : fonts_) DeleteObject(font);
    for (auto& [name, picture] : pictures_) {
        if (picture) free_picture(*picture);
    }
}

bool Win32Toolkit::window_exists(WindowId id) { return find(id) != nullptr; }

int Win32Toolkit::show_message(const GbkText& text, int buttons, const GbkText& title) {
    close_menus();
    int answer = MessageBoxA(nullptr, text.c_str(), title.c_str(),
                             MB_TASKMODAL | static_cast<UINT>(buttons));
    // IDOK .. IDNO are 1 .. 7, in the order of the toolkit's results.
    return answer >= IDOK && answer <= IDNO ? answer - IDOK : result_cancel;
}

WindowState* Win32Toolkit::find(WindowId id) {
    auto it = windows_.find(id);
    return it == windows_.end() || it->second->dead ? nullptr : it->second.get();
}

Control* Win32Toolkit::find(WindowId id, std::string_view control) {
    WindowState* window = find(id);
    if (!window) return nullptr;
    auto it = window->by_name.find(control);
    return it == window->by_name.end() ? nullptr : it->second;
}

EventResult Win32Toolkit::notify(WindowState& window, Control* control, Notification notification,
                                 int x, int y, int keys, int tray_kind) {
    ControlKind kind = control ? control->def->kind : ControlKind::Window;
    std::optional<EventKind> event = event_for(notification, kind);
    if (!event) return EventResult::Default;
    const std::vector<Binding>& bindings = control ? control->def->events : window.def.events;
    for (const Binding& binding : bindings) {
        if (binding.event != *event || !binding.handler) continue;
        Event what{*this, *event, window.def.id, control ? control->name() : std::string_view{},
                   x,     y,      keys,          tray_kind};
        // A mouse event's handler finds the cursor where that event happened, not where the
        // pointer has gone since: moves queued behind it are their own events.
        std::optional<POINT> outer_cursor = event_cursor_;
        event_cursor_.reset();
        if (is_mouse(notification)) {
            DWORD at = GetMessagePos();
            event_cursor_ = POINT{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
        }
        ++dispatch_depth_;
        EventResult result = binding.handler(context_, what);
        --dispatch_depth_;
        event_cursor_ = outer_cursor;
        return result;
    }
    return EventResult::Default;
}

void Win32Toolkit::notify_menu_item(WindowState& window, std::size_t item) {
    if (item >= window.def.menu.size()) return;
    const MenuItemDefinition& menu_item = window.def.menu[item];
    std::optional<EventKind> event = event_for(Notification::MenuCommand, ControlKind::MenuItem);
    if (!event || !menu_item.selected) return;
    Event what{*this, *event, window.def.id, menu_item.name};
    ++dispatch_depth_;
    menu_item.selected(context_, what);
    --dispatch_depth_;
}

std::uint32_t Win32Toolkit::tick_count() { return GetTickCount(); }

}  // namespace mt::win32
