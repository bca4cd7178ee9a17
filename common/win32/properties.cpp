// Reading and writing the properties of windows and controls, moving them, focus and handles.
#include <windows.h>
// The headers below need the types of windows.h.
#include <commctrl.h>

#include "common/win32/messages.h"
#include "common/win32/window_state.h"

namespace mt::win32 {
namespace {

bool is_geometry(Property property) {
    return property == Property::left || property == Property::top || property == Property::width ||
           property == Property::height;
}

std::int64_t geometry_of(const RECT& place, Property property) {
    switch (property) {
        case Property::left:
            return place.left;
        case Property::top:
            return place.top;
        case Property::width:
            return place.right - place.left;
        default:
            return place.bottom - place.top;
    }
}

// A control's rectangle in its parent's client coordinates; a page control's within its page.
RECT place_of(const Control& control) {
    if (!control.hwnd) {
        const ControlDefinition& def = *control.def;
        return RECT{def.left, def.top, def.left + def.width, def.top + def.height};
    }
    RECT place{};
    GetWindowRect(control.hwnd, &place);
    MapWindowPoints(nullptr, GetParent(control.hwnd), reinterpret_cast<POINT*>(&place), 2);
    if (control.tab) {
        RECT area = page_area(*control.tab);
        OffsetRect(&place, -area.left, -area.top);
    }
    return place;
}

void set_interval(Control& control, std::int64_t interval) {
    HWND owner = control.window->hwnd;
    UINT_PTR id = first_timer_id + control.index;
    KillTimer(owner, id);
    control.interval = interval > 0 ? static_cast<int>(interval) : 0;
    if (control.interval > 0) SetTimer(owner, id, static_cast<UINT>(control.interval), nullptr);
}

void select_tab(Control& tab, std::int64_t page) {
    int count = static_cast<int>(SendMessageA(tab.hwnd, TCM_GETITEMCOUNT, 0, 0));
    if (page < 0 || page >= count) return;
    // TCM_SETCURSEL sends no TCN_SELCHANGE: a written tab raises no TabChanged.
    SendMessageA(tab.hwnd, TCM_SETCURSEL, static_cast<WPARAM>(page), 0);
    show_page(tab, static_cast<int>(page));
    InvalidateRect(tab.hwnd, nullptr, FALSE);
}

void show_window(HWND hwnd, bool visible) {
    if (!visible) {
        ShowWindow(hwnd, SW_HIDE);
        return;
    }
    ShowWindow(hwnd, IsIconic(hwnd) ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(hwnd);
}

// Wine's edit box lays a long text out several times slower while it shows its scroll bar than
// while it is hidden. Hidden for the call and shown again without drawing, it is repainted whole at
// the next pump; nothing behind it is repainted. A box with the focus is left as it is, so that it
// keeps the focus.
void set_text(const Control* control, HWND hwnd, const GbkText& value) {
    bool hide = control && control->def->kind == ControlKind::EditBox &&
                control->def->vertical_scroll && IsWindowVisible(hwnd) && GetFocus() != hwnd;
    constexpr UINT quietly = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW;
    if (hide) SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, quietly | SWP_HIDEWINDOW);
    SetWindowTextA(hwnd, value.c_str());
    if (hide) {
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, quietly | SWP_SHOWWINDOW);
        RedrawWindow(hwnd, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE);
    }
}

}  // namespace

std::int64_t Win32Toolkit::read_number(WindowId id, std::string_view name, Property property,
                                       int member) {
    WindowState* window = find(id);
    if (!window) return 0;
    if (name.empty()) {
        RECT place{};
        GetWindowRect(window->hwnd, &place);
        if (is_geometry(property)) return geometry_of(place, property);
        if (property == Property::visible) return IsWindowVisible(window->hwnd) ? 1 : 0;
        if (property == Property::disabled) return IsWindowEnabled(window->hwnd) ? 0 : 1;
        if (property == Property::caption) return to_integer(read_text(id, name, property));
        return 0;
    }
    Control* control = find(id, name);
    if (!control) return 0;
    ControlKind kind = control->def->kind;
    if (is_geometry(property)) return geometry_of(place_of(*control), property);
    switch (property) {
        case Property::visible:
            return control->visible ? 1 : 0;
        case Property::disabled:
            return control->hwnd && !IsWindowEnabled(control->hwnd) ? 1 : 0;
        case Property::caption:
            if (kind == ControlKind::Timer) return control->interval;
            return to_integer(read_text(id, name, property));
        case Property::font:
            return member == font_underline || member == whole_value ? control->font.underline : 0;
        case Property::text_colour:
            return control->text_colour == no_colour ? GetSysColor(COLOR_WINDOWTEXT)
                                                     : control->text_colour;
        case Property::current_tab:
            return kind == ControlKind::TabControl ? control->current_tab : 0;
        case Property::check_state:
            return control->hwnd && SendMessageA(control->hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
        default:
            return 0;
    }
}

GbkText Win32Toolkit::read_text(WindowId id, std::string_view name, Property property) {
    WindowState* window = find(id);
    if (!window) return {};
    Control* control = name.empty() ? nullptr : find(id, name);
    if (!name.empty() && !control) return {};
    if (property == Property::caption) {
        if (control && control->def->kind == ControlKind::Timer) {
            return to_text(static_cast<std::int64_t>(control->interval));
        }
        return window_text(control ? control->hwnd : window->hwnd);
    }
    if (property == Property::text_colour && control &&
        control->def->kind == ControlKind::HtmlBrowserBox) {
        return control->address;
    }
    return to_text(read_number(id, name, property));
}

void Win32Toolkit::write_number(WindowId id, std::string_view name, Property property,
                                std::int64_t value, int member) {
    WindowState* window = find(id);
    if (!window) return;
    if (is_geometry(property)) {
        int v = static_cast<int>(value);
        move_window(id, name, property == Property::left ? std::optional<int>(v) : std::nullopt,
                    property == Property::top ? std::optional<int>(v) : std::nullopt,
                    property == Property::width ? std::optional<int>(v) : std::nullopt,
                    property == Property::height ? std::optional<int>(v) : std::nullopt);
        return;
    }
    if (name.empty()) {
        if (property == Property::visible) {
            if (window->created) {
                show_window(window->hwnd, value != 0);
            } else {
                window->shown_when_created = value != 0;
            }
        }
        if (property == Property::disabled) EnableWindow(window->hwnd, value == 0);
        if (property == Property::caption) write_text(id, name, property, to_text(value));
        return;
    }
    Control* control = find(id, name);
    if (!control) return;
    ControlKind kind = control->def->kind;
    switch (property) {
        case Property::visible:
            control->visible = value != 0;
            refresh_shown(*control);
            break;
        case Property::disabled:
            if (control->hwnd) EnableWindow(control->hwnd, value == 0);
            break;
        case Property::caption:
            if (kind == ControlKind::Timer) {
                set_interval(*control, value);
            } else {
                write_text(id, name, property, to_text(value));
            }
            break;
        case Property::font:
            if (member == font_underline || member == whole_value) {
                control->font.underline = value != 0;
                apply_font(*control);
            }
            break;
        case Property::text_colour:
            if (kind == ControlKind::HtmlBrowserBox) break;
            control->text_colour = static_cast<Colour>(value);
            if (control->hwnd) InvalidateRect(control->hwnd, nullptr, FALSE);
            break;
        case Property::current_tab:
            if (kind == ControlKind::TabControl) select_tab(*control, value);
            break;
        case Property::check_state:
            if (control->hwnd) {
                SendMessageA(control->hwnd, BM_SETCHECK, value == 1 ? BST_CHECKED : BST_UNCHECKED,
                             0);
            }
            break;
        default:
            break;
    }
}

void Win32Toolkit::write_text(WindowId id, std::string_view name, Property property,
                              const GbkText& value) {
    WindowState* window = find(id);
    if (!window) return;
    Control* control = name.empty() ? nullptr : find(id, name);
    if (!name.empty() && !control) return;
    if (property == Property::caption) {
        if (control && control->def->kind == ControlKind::Timer) {
            set_interval(*control, to_integer(value));
        } else if (HWND hwnd = control ? control->hwnd : window->hwnd) {
            set_text(control, hwnd, value);
        }
        return;
    }
    if (property == Property::text_colour && control &&
        control->def->kind == ControlKind::HtmlBrowserBox) {
        control->address = value;
        if (control->browser) navigate(control->browser, value);
        return;
    }
    write_number(id, name, property, to_integer(value));
}

void Win32Toolkit::move_window(WindowId id, std::string_view name, std::optional<int> left,
                               std::optional<int> top, std::optional<int> width,
                               std::optional<int> height) {
    WindowState* window = find(id);
    if (!window) return;
    Control* control = name.empty() ? nullptr : find(id, name);
    if (!name.empty() && (!control || !control->hwnd)) return;
    HWND hwnd = control ? control->hwnd : window->hwnd;
    RECT current{};
    if (control) {
        current = place_of(*control);
    } else {
        GetWindowRect(hwnd, &current);
    }
    RECT next = current;
    if (left) {
        next.left = *left;
        next.right = *left + (current.right - current.left);
    }
    if (top) {
        next.top = *top;
        next.bottom = *top + (current.bottom - current.top);
    }
    if (width && *width != -1) next.right = next.left + *width;
    if (height && *height != -1) next.bottom = next.top + *height;
    if (EqualRect(&next, &current)) return;
    if (control && control->tab) {
        RECT area = page_area(*control->tab);
        OffsetRect(&next, area.left, area.top);
    }
    std::vector<RECT> page_places;
    if (control && control->def->kind == ControlKind::TabControl) {
        for (Control* page_control : control->page_controls) {
            page_places.push_back(place_of(*page_control));
        }
    }
    MoveWindow(hwnd, next.left, next.top, next.right - next.left, next.bottom - next.top, TRUE);
    for (std::size_t i = 0; i < page_places.size(); ++i) {
        RECT area = page_area(*control);
        SetWindowPos(control->page_controls[i]->hwnd, nullptr, area.left + page_places[i].left,
                     area.top + page_places[i].top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

POINT Win32Toolkit::cursor() const {
    if (event_cursor_) return *event_cursor_;
    POINT cursor{};
    GetCursorPos(&cursor);
    return cursor;
}

int Win32Toolkit::cursor_x() { return cursor().x; }

int Win32Toolkit::cursor_y() { return cursor().y; }

std::uintptr_t Win32Toolkit::window_handle_of(WindowId id, std::string_view name) {
    WindowState* window = find(id);
    if (!window) return 0;
    if (name.empty()) return reinterpret_cast<std::uintptr_t>(window->hwnd);
    Control* control = find(id, name);
    return control ? reinterpret_cast<std::uintptr_t>(control->hwnd) : 0;
}

void Win32Toolkit::set_focus(WindowId id, std::string_view name) {
    WindowState* window = find(id);
    if (!window) return;
    Control* control = name.empty() ? nullptr : find(id, name);
    HWND hwnd = control ? control->hwnd : window->hwnd;
    if (hwnd) SetFocus(hwnd);
}

}  // namespace mt::win32
