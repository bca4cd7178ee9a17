// What the programs write for a control: one struct per kind, holding only what that kind has,
// so that a field set on the wrong kind does not compile. Each becomes the toolkit's
// ControlDefinition through the function of its kind.
#pragma once

#include <vector>

#include "common/window_definition.h"

namespace mt {

// Every kind with a window of its own has: its design name, its place (within its tab page when
// it names one), whether it is shown and enabled, Tab stop, cursor, font and events. The fields
// keep the order of ControlDefinition.

struct EditBoxDefinition {
    const char* name = "";
    int left = 0, top = 0, width = 0, height = 0;
    bool visible = true, disabled = false, tab_stop = false;
    Cursor cursor = Cursor::Arrow;
    const char* text = "";  // its content
    FontSpec font{};
    Colour text_colour = no_colour, back_colour = no_colour;
    Align align = Align::Left;
    bool multi_line = false, read_only = false, vertical_scroll = false, border = false;
    bool hide_selection = true;
    // What the box refuses its user, and whether a press hides its caret (ControlDefinition).
    bool no_context_menu = false, no_copy = false, press_hides_caret = false;
    const char* parent = nullptr;
    int page = -1;
    std::vector<Binding> events{};
};

struct PictureBoxDefinition {
    const char* name = "";
    int left = 0, top = 0, width = 0, height = 0;
    bool visible = true, disabled = false, tab_stop = false;
    Cursor cursor = Cursor::Arrow;
    FontSpec font{};
    const char* picture = nullptr;
    const char* parent = nullptr;
    int page = -1;
    std::vector<Binding> events{};
};

struct LabelDefinition {
    const char* name = "";
    int left = 0, top = 0, width = 0, height = 0;
    bool visible = true, disabled = false, tab_stop = false;
    Cursor cursor = Cursor::Arrow;
    const char* text = "";
    FontSpec font{};
    Colour text_colour = no_colour, back_colour = no_colour;
    Align align = Align::Left;
    bool vertical_centre = false;
    const char* parent = nullptr;
    int page = -1;
    std::vector<Binding> events{};
};

// Drawn over what lies behind it, on one line.
struct TransparentLabelDefinition {
    const char* name = "";
    int left = 0, top = 0, width = 0, height = 0;
    bool visible = true, disabled = false, tab_stop = false;
    Cursor cursor = Cursor::Arrow;
    const char* text = "";
    FontSpec font{};
    Colour text_colour = no_colour;
    Align align = Align::Left;
    bool vertical_centre = false;
    const char* parent = nullptr;
    int page = -1;
    std::vector<Binding> events{};
};

struct CheckBoxDefinition {
    const char* name = "";
    int left = 0, top = 0, width = 0, height = 0;
    bool visible = true, disabled = false, tab_stop = false;
    Cursor cursor = Cursor::Arrow;
    const char* text = "";
    FontSpec font{};
    Colour text_colour = no_colour, back_colour = no_colour;
    Align align = Align::Left;  // Right: the box right of its text
    int check_state = 0;        // 1 ticked
    const char* parent = nullptr;
    int page = -1;
    std::vector<Binding> events{};
};

struct GroupBoxDefinition {
    const char* name = "";
    int left = 0, top = 0, width = 0, height = 0;
    bool visible = true, disabled = false, tab_stop = false;
    Cursor cursor = Cursor::Arrow;
    const char* text = "";
    FontSpec font{};
    Colour text_colour = no_colour;
    const char* parent = nullptr;
    int page = -1;
    std::vector<Binding> events{};
};

// No window, no place: only its interval (ms, 0 stopped) and its ticks.
struct TimerDefinition {
    const char* name = "";
    int interval = 0;
    std::vector<Binding> events{};
};

// Pictures name binary resources of the program (PNG or JPEG); missing states show the normal one.
struct PictureButtonDefinition {
    const char* name = "";
    int left = 0, top = 0, width = 0, height = 0;
    bool visible = true, disabled = false, tab_stop = false;
    Cursor cursor = Cursor::Arrow;
    FontSpec font{};
    const char* picture = nullptr;
    const char* picture_hover = nullptr;
    const char* picture_pressed = nullptr;
    const char* picture_disabled = nullptr;
    const char* parent = nullptr;
    int page = -1;
    std::vector<Binding> events{};
};

struct ButtonDefinition {
    const char* name = "";
    int left = 0, top = 0, width = 0, height = 0;
    bool visible = true, disabled = false, tab_stop = false;
    Cursor cursor = Cursor::Arrow;
    const char* text = "";
    FontSpec font{};
    const char* picture = nullptr;  // a face drawn instead of the system's button
    const char* parent = nullptr;
    int page = -1;
    std::vector<Binding> events{};
};

struct TabControlDefinition {
    const char* name = "";
    int left = 0, top = 0, width = 0, height = 0;
    bool visible = true, disabled = false, tab_stop = false;
    Cursor cursor = Cursor::Arrow;
    FontSpec font{};
    std::vector<const char*> tabs{};  // the captions of its tabs
    // Ground, text, border, other tab ground
    Colour palette[4] = {no_colour, no_colour, no_colour, no_colour};
    std::vector<Binding> events{};
};

// Its address is written as property 11; it shows no text of its own.
struct BrowserBoxDefinition {
    const char* name = "";
    int left = 0, top = 0, width = 0, height = 0;
    bool visible = true, disabled = false, tab_stop = false;
    Cursor cursor = Cursor::Arrow;
    FontSpec font{};
    const char* parent = nullptr;
    int page = -1;
    std::vector<Binding> events{};
};

// controls::edit_box({...}) and the like, beside the programs' own helpers of the same names.
namespace controls {
ControlDefinition edit_box(EditBoxDefinition d);
ControlDefinition picture_box(PictureBoxDefinition d);
ControlDefinition label(LabelDefinition d);
ControlDefinition transparent_label(TransparentLabelDefinition d);
ControlDefinition check_box(CheckBoxDefinition d);
ControlDefinition group_box(GroupBoxDefinition d);
ControlDefinition timer(TimerDefinition d);
ControlDefinition picture_button(PictureButtonDefinition d);
ControlDefinition button(ButtonDefinition d);
ControlDefinition tab_control(TabControlDefinition d);
ControlDefinition browser_box(BrowserBoxDefinition d);
}  // namespace controls

}  // namespace mt
