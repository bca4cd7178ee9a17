/*
 * Turns each per-kind definition into the toolkit's single ControlDefinition. windowed fills the
 * fields that every windowed kind shares and moves the events out. Each kind's function then
 * copies only the fields its own struct has, and on_page adds the parent and page for kinds that
 * can sit on a tab page. Fields a kind does not set keep ControlDefinition's own defaults. The
 * timer skips windowed and the tab control skips on_page, because their structs lack those fields.
 */
#include "common/control_definitions.h"

#include <utility>

namespace mt {
namespace {

// The fields every kind with a window has.
template <class D>
ControlDefinition windowed(ControlKind kind, D& d) {
    // Designated initializers must follow ControlDefinition's declaration order, so a field placed
    // out of order here fails to compile.
    ControlDefinition c{.kind = kind,
                        .name = d.name,
                        .left = d.left,
                        .top = d.top,
                        .width = d.width,
                        .height = d.height,
                        .visible = d.visible,
                        .disabled = d.disabled,
                        .tab_stop = d.tab_stop,
                        .cursor = d.cursor,
                        .font = d.font};
    // The events are moved, not copied: every public function takes its definition by value, so d
    // is the caller's own copy and its events are not read again.
    c.events = std::move(d.events);
    return c;
}

template <class D>
void on_page(ControlDefinition& c, const D& d) {
    c.parent = d.parent;
    c.page = d.page;
}

}  // namespace

namespace controls {

ControlDefinition edit_box(EditBoxDefinition d) {
    // windowed receives d as an lvalue and moves only its events, so the other fields of d are
    // still intact for the copies below.
    ControlDefinition c = windowed(ControlKind::EditBox, d);
    c.text = d.text;
    c.text_colour = d.text_colour;
    c.back_colour = d.back_colour;
    c.align = d.align;
    c.multi_line = d.multi_line;
    c.read_only = d.read_only;
    c.vertical_scroll = d.vertical_scroll;
    c.border = d.border;
    c.hide_selection = d.hide_selection;
    c.no_context_menu = d.no_context_menu;
    c.no_copy = d.no_copy;
    c.press_hides_caret = d.press_hides_caret;
    on_page(c, d);
    return c;
}

ControlDefinition picture_box(PictureBoxDefinition d) {
    ControlDefinition c = windowed(ControlKind::PictureBox, d);
    c.picture = d.picture;
    on_page(c, d);
    return c;
}

ControlDefinition label(LabelDefinition d) {
    ControlDefinition c = windowed(ControlKind::Label, d);
    c.text = d.text;
    c.text_colour = d.text_colour;
    c.back_colour = d.back_colour;
    c.align = d.align;
    c.vertical_centre = d.vertical_centre;
    on_page(c, d);
    return c;
}

ControlDefinition transparent_label(TransparentLabelDefinition d) {
    ControlDefinition c = windowed(ControlKind::TransparentLabel, d);
    c.text = d.text;
    c.text_colour = d.text_colour;
    c.align = d.align;
    c.vertical_centre = d.vertical_centre;
    on_page(c, d);
    return c;
}

ControlDefinition check_box(CheckBoxDefinition d) {
    ControlDefinition c = windowed(ControlKind::CheckBox, d);
    c.text = d.text;
    c.text_colour = d.text_colour;
    c.back_colour = d.back_colour;
    c.align = d.align;
    c.check_state = d.check_state;
    on_page(c, d);
    return c;
}

ControlDefinition group_box(GroupBoxDefinition d) {
    ControlDefinition c = windowed(ControlKind::GroupBox, d);
    c.text = d.text;
    c.text_colour = d.text_colour;
    on_page(c, d);
    return c;
}

ControlDefinition timer(TimerDefinition d) {
    // A timer has no place, no window fields and no page; only its name, interval and events are
    // taken.
    ControlDefinition c{.kind = ControlKind::Timer, .name = d.name, .interval = d.interval};
    c.events = std::move(d.events);
    return c;
}

ControlDefinition picture_button(PictureButtonDefinition d) {
    ControlDefinition c = windowed(ControlKind::PictureButton, d);
    c.picture = d.picture;
    c.picture_hover = d.picture_hover;
    c.picture_pressed = d.picture_pressed;
    c.picture_disabled = d.picture_disabled;
    on_page(c, d);
    return c;
}

ControlDefinition button(ButtonDefinition d) {
    ControlDefinition c = windowed(ControlKind::Button, d);
    c.text = d.text;
    c.picture = d.picture;
    on_page(c, d);
    return c;
}

ControlDefinition tab_control(TabControlDefinition d) {
    ControlDefinition c = windowed(ControlKind::TabControl, d);
    // The tab captions are moved. The palette is a C array, which cannot be assigned as a whole,
    // so its four colours are copied one by one.
    c.tabs = std::move(d.tabs);
    for (int i = 0; i < 4; ++i) c.palette[i] = d.palette[i];
    return c;
}

ControlDefinition browser_box(BrowserBoxDefinition d) {
    ControlDefinition c = windowed(ControlKind::HtmlBrowserBox, d);
    on_page(c, d);
    return c;
}

}  // namespace controls
}  // namespace mt
