// The two tables of the toolkit: control kind → the kind's own traits (each in the kind's file),
// and (notification, control kind) → event. Every control kind reports its events through the
// second one.
#include <windows.h>
// The headers below need the types of windows.h.
#include <commctrl.h>

#include <array>
#include <cstring>
#include <optional>

#include "common/win32/window_state.h"

namespace mt::win32 {

// The kinds, one file each.
extern const KindTraits edit_box_kind;     // edit_box.cpp
extern const KindTraits picture_box_kind;  // picture_box.cpp
extern const KindTraits label_kind;        // label.cpp
extern const KindTraits transparent_label_kind;
extern const KindTraits check_box_kind;  // check_box.cpp
extern const KindTraits group_box_kind;
extern const KindTraits timer_kind;           // timer.cpp
extern const KindTraits picture_button_kind;  // button.cpp
extern const KindTraits button_kind;
extern const KindTraits tab_control_kind;  // tab_control.cpp
extern const KindTraits browser_box_kind;  // browser_box.cpp

namespace {

const KindTraits window_kind{.kind = ControlKind::Window};
const KindTraits menu_item_kind{.kind = ControlKind::MenuItem};

// Every kind once; the table below places each row at its kind.
const auto kind_rows = std::to_array<const KindTraits*>({
    &window_kind,
    &menu_item_kind,
    &edit_box_kind,
    &picture_box_kind,
    &label_kind,
    &transparent_label_kind,
    &check_box_kind,
    &group_box_kind,
    &timer_kind,
    &picture_button_kind,
    &button_kind,
    &tab_control_kind,
    &browser_box_kind,
});
static_assert(kind_rows.size() == control_kind_count, "one row for every control kind");

const std::array<const KindTraits*, control_kind_count>& kind_table() {
    static const auto table = [] {
        std::array<const KindTraits*, control_kind_count> by_kind{};
        for (const KindTraits* row : kind_rows) by_kind[static_cast<std::size_t>(row->kind)] = row;
        return by_kind;
    }();
    return table;
}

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

const KindTraits& traits_of(ControlKind kind) {
    return *kind_table()[static_cast<std::size_t>(kind)];
}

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
