// Reading and writing the properties of windows and controls, moving them, focus and handles.
#include <windows.h>
// The headers below need the types of windows.h.
#include <commctrl.h>

#include "common/property_rules.h"
#include "common/win32/messages.h"
#include "common/win32/window_state.h"

namespace mt::win32 {
namespace {

// Reads one side of a rectangle. Any slot that is not left, top or width reads as the height;
// callers pass only geometry slots.
std::int64_t geometry_of(const RECT& place, Slot side) {
    switch (side) {
        case Slot::left:
            return place.left;
        case Slot::top:
            return place.top;
        case Slot::width:
            return place.right - place.left;
        default:
            return place.bottom - place.top;
    }
}

// A control's rectangle in its parent's client coordinates; a page control's within its page.
RECT place_of(const Control& control) {
    // A control without a window reports the rectangle of its definition.
    if (!control.hwnd) {
        const ControlDefinition& def = *control.def;
        return RECT{def.left, def.top, def.left + def.width, def.top + def.height};
    }
    RECT place{};
    GetWindowRect(control.hwnd, &place);
    // Maps the two corners of the screen rectangle into the parent's client coordinates.
    MapWindowPoints(nullptr, GetParent(control.hwnd), reinterpret_cast<POINT*>(&place), 2);
    // A control on a tab page is reported relative to the page area, not to the tab's parent.
    if (control.tab) {
        RECT area = page_area(*control.tab);
        OffsetRect(&place, -area.left, -area.top);
    }
    return place;
}

// Pages that takes_tab rejects for the current item count are ignored.
void select_tab(Control& tab, std::int64_t page) {
    int count = static_cast<int>(SendMessageA(tab.hwnd, TCM_GETITEMCOUNT, 0, 0));
    if (!takes_tab(page, count)) return;
    // TCM_SETCURSEL sends no TCN_SELCHANGE: a written tab raises no TabChanged.
    SendMessageA(tab.hwnd, TCM_SETCURSEL, static_cast<WPARAM>(page), 0);
    // The page's controls are shown here, since no notification will do it.
    show_page(tab, static_cast<int>(page));
    InvalidateRect(tab.hwnd, nullptr, FALSE);
}

// Showing also restores a minimised window and brings it to the foreground; hiding does neither.
void show_window(HWND hwnd, bool visible) {
    if (!visible) {
        ShowWindow(hwnd, SW_HIDE);
        return;
    }
    ShowWindow(hwnd, IsIconic(hwnd) ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(hwnd);
}

}  // namespace

// The number a slot holds; text slots are read by read_slot_text.
std::int64_t Win32Toolkit::read_slot(WindowState& window, Control* control, Slot slot) {
    // Geometry of a window is in screen coordinates; geometry of a control is relative to its
    // parent or its page.
    HWND hwnd = control ? control->hwnd : window.hwnd;
    if (is_geometry_slot(slot)) {
        RECT place{};
        if (control) {
            place = place_of(*control);
        } else {
            GetWindowRect(window.hwnd, &place);
        }
        return geometry_of(place, slot);
    }
    switch (slot) {
        case Slot::visible:
            // A window's visibility comes from the system; a control reports its stored flag.
            if (!control) return IsWindowVisible(window.hwnd) ? 1 : 0;
            return control->visible ? 1 : 0;
        case Slot::disabled:
            // A control without a window reads as enabled.
            return hwnd && !IsWindowEnabled(hwnd) ? 1 : 0;
        case Slot::interval:
            return control->interval;
        case Slot::underline:
            return control->font.underline ? 1 : 0;
        case Slot::text_colour:
            // An unset colour reads as the system's window text colour, so the value read is
            // always a real colour.
            return control->text_colour == no_colour ? GetSysColor(COLOR_WINDOWTEXT)
                                                     : control->text_colour;
        case Slot::current_tab:
            return control->current_tab;
        case Slot::check_state:
            // Only BST_CHECKED reads as 1; unchecked and indeterminate both read 0.
            return hwnd && SendMessageA(hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
        default:
            return 0;
    }
}

GbkText Win32Toolkit::read_slot_text(WindowState& window, Control* control, Slot slot) {
    // The address comes from the stored value, not from the browser, so it reads back exactly what
    // was last written.
    if (slot == Slot::address) return control->address;
    return window_text(control ? control->hwnd : window.hwnd);
}

// Applies one slot's value. Geometry goes through move_window with only that side given, and
// values pass through the kept_ helpers before use.
void Win32Toolkit::write_slot(WindowState& window, Control* control, Slot slot,
                              std::int64_t value) {
    HWND hwnd = control ? control->hwnd : window.hwnd;
    ControlKind kind = control ? control->def->kind : ControlKind::Window;
    if (is_geometry_slot(slot)) {
        // Kinds whose geometry is not movable ignore geometry writes.
        if (properties_of(kind).geometry != Geometry::movable) return;
        int v = static_cast<int>(value);
        std::optional<int> keep;
        move_window(window.def.id, control ? control->name() : std::string_view{},
                    slot == Slot::left ? std::optional<int>(v) : keep,
                    slot == Slot::top ? std::optional<int>(v) : keep,
                    slot == Slot::width ? std::optional<int>(v) : keep,
                    slot == Slot::height ? std::optional<int>(v) : keep);
        return;
    }
    switch (slot) {
        case Slot::visible:
            if (control) {
                control->visible = kept_flag(value);
                refresh_shown(*control);
            } else if (window.created) {
                show_window(window.hwnd, kept_flag(value));
            } else {
                window.shown_when_created = kept_flag(value);
            }
            break;
        case Slot::disabled:
            // The disabled slot is the inverse of enabled: writing 1 disables the window.
            if (hwnd) EnableWindow(hwnd, !kept_flag(value));
            break;
        case Slot::interval:
            set_interval(*control, value);
            break;
        case Slot::underline:
            control->font.underline = kept_flag(value);
            apply_font(*control);
            break;
        case Slot::text_colour:
            control->text_colour = kept_colour(value);
            // Invalidates so the control repaints in the new colour.
            if (hwnd) InvalidateRect(hwnd, nullptr, FALSE);
            break;
        case Slot::current_tab:
            select_tab(*control, value);
            break;
        case Slot::check_state:
            if (hwnd) {
                SendMessageA(hwnd, BM_SETCHECK,
                             kept_check_state(value) ? BST_CHECKED : BST_UNCHECKED, 0);
            }
            break;
        default:
            break;
    }
}

void Win32Toolkit::write_slot_text(WindowState& window, Control* control, Slot slot,
                                   const GbkText& value) {
    if (slot == Slot::address) {
        // The address is stored even without a browser, so it can still be read back.
        control->address = value;
        if (control->browser) navigate(control->browser, value);
        return;
    }
    if (!control) {
        SetWindowTextA(window.hwnd, value.c_str());
    } else if (control->hwnd) {
        set_control_text(*control, value);
    }
}

// An empty name targets the window itself; a non-empty name succeeds only if that control exists
// in the window.
bool Win32Toolkit::find_target(WindowId id, std::string_view name, WindowState*& window,
                               Control*& control) {
    window = find(id);
    control = window && !name.empty() ? find(id, name) : nullptr;
    return window && (name.empty() || control);
}

std::int64_t Win32Toolkit::read_number(WindowId id, std::string_view name, Property property,
                                       int member) {
    WindowState* window = nullptr;
    Control* control = nullptr;
    if (!find_target(id, name, window, control)) return 0;
    Slot slot = slot_of(control ? control->def->kind : ControlKind::Window, property, member);
    // A text slot read as a number is converted with to_integer, and a number slot read as text
    // with to_text below; the two writers convert the same way.
    if (is_text_slot(slot)) return to_integer(read_slot_text(*window, control, slot));
    return read_slot(*window, control, slot);
}

GbkText Win32Toolkit::read_text(WindowId id, std::string_view name, Property property) {
    WindowState* window = nullptr;
    Control* control = nullptr;
    if (!find_target(id, name, window, control)) return {};
    Slot slot = slot_of(control ? control->def->kind : ControlKind::Window, property);
    if (is_text_slot(slot)) return read_slot_text(*window, control, slot);
    return to_text(read_slot(*window, control, slot));
}

void Win32Toolkit::write_number(WindowId id, std::string_view name, Property property,
                                std::int64_t value, int member) {
    WindowState* window = nullptr;
    Control* control = nullptr;
    if (!find_target(id, name, window, control)) return;
    Slot slot = slot_of(control ? control->def->kind : ControlKind::Window, property, member);
    if (is_text_slot(slot)) {
        write_slot_text(*window, control, slot, to_text(value));
    } else {
        write_slot(*window, control, slot, value);
    }
}

void Win32Toolkit::write_text(WindowId id, std::string_view name, Property property,
                              const GbkText& value) {
    WindowState* window = nullptr;
    Control* control = nullptr;
    if (!find_target(id, name, window, control)) return;
    Slot slot = slot_of(control ? control->def->kind : ControlKind::Window, property);
    if (is_text_slot(slot)) {
        write_slot_text(*window, control, slot, value);
    } else {
        write_slot(*window, control, slot, to_integer(value));
    }
}

// Merges the sides given with the current rectangle through moved_place, so unset sides keep their
// values. The rectangle is in the same coordinates that read_slot reports.
void Win32Toolkit::move_window(WindowId id, std::string_view name, std::optional<int> left,
                               std::optional<int> top, std::optional<int> width,
                               std::optional<int> height) {
    WindowState* window = find(id);
    if (!window) return;
    Control* control = name.empty() ? nullptr : find(id, name);
    // A named control must exist and have a window; otherwise nothing moves.
    if (!name.empty() && (!control || !control->hwnd)) return;
    HWND hwnd = control ? control->hwnd : window->hwnd;
    RECT current{};
    if (control) {
        current = place_of(*control);
    } else {
        GetWindowRect(hwnd, &current);
    }
    Place was{current.left, current.top, current.right - current.left,
              current.bottom - current.top};
    Place now = moved_place(was, left, top, width, height);
    RECT next{now.left, now.top, now.left + now.width, now.top + now.height};
    // An unchanged rectangle skips MoveWindow, its repaint and any moves of page controls.
    if (EqualRect(&next, &current)) return;
    // A page-relative rectangle is turned back into the parent's client coordinates before the
    // move.
    if (control && control->tab) {
        RECT area = page_area(*control->tab);
        OffsetRect(&next, area.left, area.top);
    }
    // A tab's page controls are recorded relative to the old page area before the tab moves, then
    // put back at the same offsets in the new area. If the tab moves 40 right, a control at page
    // offset 5 moves 40 right with it.
    std::vector<RECT> page_places;
    if (control) {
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

// While an event supplies a cursor position, that position is returned instead of the live one.
POINT Win32Toolkit::cursor() const {
    if (event_cursor_) return *event_cursor_;
    POINT cursor{};
    GetCursorPos(&cursor);
    return cursor;
}

int Win32Toolkit::cursor_x() { return cursor().x; }

int Win32Toolkit::cursor_y() { return cursor().y; }

// Returns 0 for an unknown window or control, and for a control without a window.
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
    // A control without a window, or an unknown name, sets no focus.
    if (hwnd) SetFocus(hwnd);
}

}  // namespace mt::win32
