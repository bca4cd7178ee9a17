/*
 * Holds the per-kind property table and the lookups built on it. properties_of indexes the table
 * by ControlKind, and slot_of turns a Property into the Slot that a kind keeps for it. moved_place
 * and written_place compute a control's rectangle after a move or after a write to a single side.
 * A compile-time check keeps the rows in enumeration order.
 */
#include "common/property_rules.h"

#include <array>

namespace mt {
namespace {

using enum Slot;
constexpr Geometry movable = Geometry::movable;

// Rows are indexed by ControlKind's value. The colour column is what property 11 reaches: for a
// browser box it is the address, so writing its text colour sets its address. A timer's caption
// slot is its interval.
constexpr std::array<KindProperties, control_kind_count> kind_properties{{
    // kind, geometry, shown, has_window, caption, colour, font, tabs, check
    {ControlKind::Window, movable, true, true, text, none, false, false, false},
    // Menu items are items of the window's menu, not controls: no property of theirs is kept.
    {ControlKind::MenuItem, Geometry::none, false, false, none, none, false, false, false},
    {ControlKind::EditBox, movable, true, true, text, text_colour, true, false, false},
    {ControlKind::PictureBox, movable, true, true, text, text_colour, true, false, false},
    {ControlKind::Label, movable, true, true, text, text_colour, true, false, false},
    {ControlKind::TransparentLabel, movable, true, true, text, text_colour, true, false, false},
    {ControlKind::CheckBox, movable, true, true, text, text_colour, true, false, true},
    {ControlKind::GroupBox, movable, true, true, text, text_colour, true, false, false},
    // A timer has no window: its place is the definition's, and it cannot be disabled.
    {ControlKind::Timer, Geometry::fixed, true, false, interval, text_colour, true, false, false},
    {ControlKind::PictureButton, movable, true, true, text, text_colour, true, false, false},
    {ControlKind::Button, movable, true, true, text, text_colour, true, false, false},
    {ControlKind::TabControl, movable, true, true, text, text_colour, true, true, false},
    {ControlKind::HtmlBrowserBox, movable, true, true, text, address, true, false, false},
}};

// Evaluated at compile time. A row out of order, or a missing row (left value-initialized with
// kind 0), puts a wrong kind at some index and stops the build.
constexpr bool table_follows_enumeration() {
    for (std::size_t i = 0; i < kind_properties.size(); ++i) {
        if (static_cast<std::size_t>(kind_properties[i].kind) != i) return false;
    }
    return true;
}
static_assert(table_follows_enumeration(), "kind_properties must follow ControlKind's order");

}  // namespace

// There is no range check: kind must be a real ControlKind enumerator.
const KindProperties& properties_of(ControlKind kind) {
    return kind_properties[static_cast<std::size_t>(kind)];
}

Slot slot_of(ControlKind kind, Property property, int member) {
    const KindProperties& row = properties_of(kind);
    // Geometry::fixed still yields the side slots, so a timer reads its definition's place. Only
    // Geometry::none turns the four sides into none.
    switch (property) {
        case Property::left:
            return row.geometry == Geometry::none ? none : left;
        case Property::top:
            return row.geometry == Geometry::none ? none : top;
        case Property::width:
            return row.geometry == Geometry::none ? none : width;
        case Property::height:
            return row.geometry == Geometry::none ? none : height;
        case Property::visible:
            return row.shown ? visible : none;
        case Property::disabled:
            return row.has_window ? disabled : none;
        case Property::caption:
            return row.caption;
        case Property::font:
            // Any font member other than whole_value or font_underline gets none, so it reads 0
            // and its writes change nothing.
            return row.font && (member == whole_value || member == font_underline) ? underline
                                                                                   : none;
        case Property::text_colour:
            return row.colour;
        case Property::current_tab:
            return row.tabs ? current_tab : none;
        case Property::check_state:
            return row.check ? check_state : none;
    }
    // Reached only by a Property value outside its enumerators.
    return none;
}

Place moved_place(Place current, std::optional<int> left, std::optional<int> top,
                  std::optional<int> width, std::optional<int> height) {
    Place next = current;
    if (left) next.left = *left;
    if (top) next.top = *top;
    // Only width and height treat -1 as "keep"; left and top take -1 like any other value.
    // Example: {10, 20, 100, 50} with left 5 and width -1 gives {5, 20, 100, 50}.
    if (width && *width != -1) next.width = *width;
    if (height && *height != -1) next.height = *height;
    return next;
}

Place written_place(Place current, Slot side, std::int64_t value) {
    // The written side is passed and the other three are omitted, so only that side changes. A
    // width or height of -1 still keeps the old value, and a slot that is not a side changes
    // nothing.
    auto v = std::optional<int>(static_cast<int>(value));
    std::optional<int> keep;
    return moved_place(current, side == left ? v : keep, side == top ? v : keep,
                       side == width ? v : keep, side == height ? v : keep);
}

}  // namespace mt
