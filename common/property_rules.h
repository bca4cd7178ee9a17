// What each property means for each kind of control: one table that both toolkits follow. A
// toolkit keeps each slot its own way (a window's text, a flag beside it, a timer); which slot a
// property names for a kind, and how a written value is kept, are decided here once.
#pragma once

#include <cstdint>
#include <optional>

#include "common/toolkit.h"
#include "common/window_definition.h"

namespace mt {

enum class Slot {
    none,  // reads 0 (as text "0"), writes change nothing
    left,
    top,
    width,
    height,
    visible,
    disabled,
    text,  // caption or content
    interval,
    underline,
    text_colour,
    address,
    current_tab,
    check_state,
};

enum class Geometry {
    none,     // reads 0
    fixed,    // reads the definition's place; writes and moves change nothing
    movable,  // a window of its own, placed by writes and move_window
};

// One row per control kind.
struct KindProperties {
    ControlKind kind;
    Geometry geometry;
    bool shown;       // visible is kept
    bool has_window;  // a handle of its own, and disabled is kept
    Slot caption;     // property 8
    Slot colour;      // property 11
    bool font;        // property 10, its underline
    bool tabs;        // property 12
    bool check;       // property 18
};

const KindProperties& properties_of(ControlKind kind);
// The slot of a property; the window itself is of kind Window. Only the font has members: its
// underline, which is also its whole value.
Slot slot_of(ControlKind kind, Property property, int member = whole_value);

// A text slot read as a number gives the text's number; a number slot written as text takes the
// text's number, and read as text gives its digits.
constexpr bool is_text_slot(Slot slot) { return slot == Slot::text || slot == Slot::address; }
constexpr bool is_geometry_slot(Slot slot) {
    return slot == Slot::left || slot == Slot::top || slot == Slot::width || slot == Slot::height;
}

// How written numbers are kept.
constexpr int kept_interval(std::int64_t value) {
    return value > 0 ? static_cast<int>(value) : 0;  // a negative interval stops the timer too
}
constexpr int kept_check_state(std::int64_t value) { return value == 1 ? 1 : 0; }
constexpr bool kept_flag(std::int64_t value) { return value != 0; }
constexpr Colour kept_colour(std::int64_t value) { return static_cast<Colour>(value); }
// A tab index out of range changes nothing.
constexpr bool takes_tab(std::int64_t value, int tab_count) {
    return value >= 0 && value < tab_count;
}

// A rectangle after move_window: omitted sides keep their value, and so do width or height -1.
struct Place {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Place&, const Place&) = default;
};
Place moved_place(Place current, std::optional<int> left, std::optional<int> top,
                  std::optional<int> width, std::optional<int> height);
// The rectangle after a write of one side.
Place written_place(Place current, Slot side, std::int64_t value);

}  // namespace mt
