// The two tables of the toolkit: control kind → window class and styles, and (notification,
// control kind) → event. Every control kind reports its events through the second one.
#include <windows.h>
// The headers below need the types of windows.h.
#include <commctrl.h>

#include <array>
#include <cstring>
#include <optional>

#include "common/win32/window_state.h"

namespace mt::win32 {
namespace {

constexpr std::array<KindTraits, control_kind_count> kind_table{{
    {ControlKind::Window, nullptr, 0, 0},
    {ControlKind::MenuItem, nullptr, 0, 0},
    {ControlKind::EditBox, "EDIT", ES_LEFT, 0},
    {ControlKind::PictureBox, surface_class_name, 0, 0},
    {ControlKind::Label, surface_class_name, 0, 0},
    {ControlKind::TransparentLabel, surface_class_name, 0, 0},
    {ControlKind::CheckBox, "BUTTON", BS_AUTOCHECKBOX | BS_VCENTER, 0},
    {ControlKind::GroupBox, "BUTTON", BS_GROUPBOX, 0},
    {ControlKind::Timer, nullptr, 0, 0},
    {ControlKind::PictureButton, "BUTTON", BS_OWNERDRAW, 0},
    {ControlKind::Button, "BUTTON", BS_PUSHBUTTON, 0},
    {ControlKind::TabControl, WC_TABCONTROLA, TCS_SINGLELINE | TCS_FOCUSNEVER, 0},
    {ControlKind::HtmlBrowserBox, surface_class_name, 0, 0},
}};

constexpr bool table_follows_enumeration() {
    for (std::size_t i = 0; i < kind_table.size(); ++i) {
        if (static_cast<std::size_t>(kind_table[i].kind) != i) return false;
    }
    return true;
}
static_assert(table_follows_enumeration(), "kind_table must list the kinds in enumeration order");
static_assert(static_cast<int>(ControlKind::HtmlBrowserBox) + 1 == control_kind_count);

constexpr unsigned bit(ControlKind kind) { return 1u << static_cast<unsigned>(kind); }
// Every kind that has a window of its own receives the mouse.
constexpr unsigned mouse_kinds =
    bit(ControlKind::Window) | bit(ControlKind::EditBox) | bit(ControlKind::PictureBox) |
    bit(ControlKind::Label) | bit(ControlKind::TransparentLabel) | bit(ControlKind::CheckBox) |
    bit(ControlKind::GroupBox) | bit(ControlKind::PictureButton) | bit(ControlKind::Button) |
    bit(ControlKind::TabControl) | bit(ControlKind::HtmlBrowserBox);

struct EventRoute {
    Notification notification;
    unsigned kinds;
    EventKind event;
};

constexpr EventRoute event_routes[] = {
    {Notification::Created, bit(ControlKind::Window), EventKind::Created},
    {Notification::ButtonDown, mouse_kinds, EventKind::LeftButtonPressed},
    {Notification::ButtonUp, mouse_kinds, EventKind::LeftButtonReleased},
    {Notification::MouseMove, mouse_kinds, EventKind::MouseMoved},
    // Picture boxes are hot-spots that act on the press; they report no click.
    {Notification::ButtonClicked, bit(ControlKind::Button) | bit(ControlKind::PictureButton),
     EventKind::Clicked},
    {Notification::TimerFired, bit(ControlKind::Timer), EventKind::TimerTick},
    {Notification::TrayMessage, bit(ControlKind::Window), EventKind::TrayIconEvent},
    {Notification::TabSelected, bit(ControlKind::TabControl), EventKind::TabChanged},
    {Notification::MenuCommand, bit(ControlKind::MenuItem), EventKind::MenuItemSelected},
};

}  // namespace

const KindTraits& traits_of(ControlKind kind) { return kind_table[static_cast<std::size_t>(kind)]; }

bool is_surface(ControlKind kind) {
    // By bytes: every source file may hold its own copy of the class name's literal.
    const char* window_class = traits_of(kind).window_class;
    return window_class && std::strcmp(window_class, surface_class_name) == 0;
}

std::optional<EventKind> event_for(Notification notification, ControlKind kind) {
    for (const EventRoute& route : event_routes) {
        if (route.notification == notification && (route.kinds & bit(kind)) != 0) {
            return route.event;
        }
    }
    return std::nullopt;
}

}  // namespace mt::win32
