// The per-kind definitions: each function gives its kind and carries the fields over; a field a
// kind does not have is not there to set.
#include "common/control_definitions.h"

#include <gtest/gtest.h>

namespace mt {
namespace {

// True only when D has a member named left. The static_asserts below use these concepts to prove
// that a kind's definition lacks a field, so naming that field in a designated initializer would
// not compile.
template <class D>
concept has_place = requires(D d) {
    d.left;
};
template <class D>
concept has_text = requires(D d) {
    d.text;
};
template <class D>
concept has_vertical_centre = requires(D d) {
    d.vertical_centre;
};
template <class D>
concept has_check_state = requires(D d) {
    d.check_state;
};

// A timer definition has neither placement nor text, while an edit box has both.
static_assert(!has_place<TimerDefinition> && !has_text<TimerDefinition>);
static_assert(has_place<EditBoxDefinition> && has_text<EditBoxDefinition>);
// A check box carries a check state but no vertical centring; a picture button and a browser box
// take no text; a button takes no check state.
static_assert(!has_vertical_centre<CheckBoxDefinition> && has_check_state<CheckBoxDefinition>);
static_assert(!has_text<PictureButtonDefinition> && !has_text<BrowserBoxDefinition>);
static_assert(!has_check_state<ButtonDefinition>);

// Each of the ten kinds below is built from its own definition type with the same name and left,
// so the loop can check the shared fields alike. Only the edit box case sets no_copy, which is
// checked after the loop.
TEST(ControlDefinitions, EachKindFromItsOwnDefinition) {
    // A binding with a null handler is enough here, because the test only counts the events the
    // timer carries.
    const Binding tick{EventKind::TimerTick, nullptr};
    struct Case {
        ControlDefinition made;
        ControlKind kind;
    };
    const Case cases[] = {
        {controls::edit_box({.name = "a", .left = 1, .no_copy = true}), ControlKind::EditBox},
        {controls::picture_box({.name = "a", .left = 1}), ControlKind::PictureBox},
        {controls::label({.name = "a", .left = 1}), ControlKind::Label},
        {controls::transparent_label({.name = "a", .left = 1}), ControlKind::TransparentLabel},
        {controls::check_box({.name = "a", .left = 1}), ControlKind::CheckBox},
        {controls::group_box({.name = "a", .left = 1}), ControlKind::GroupBox},
        {controls::picture_button({.name = "a", .left = 1}), ControlKind::PictureButton},
        {controls::button({.name = "a", .left = 1}), ControlKind::Button},
        {controls::tab_control({.name = "a", .left = 1}), ControlKind::TabControl},
        {controls::browser_box({.name = "a", .left = 1}), ControlKind::HtmlBrowserBox},
    };
    for (const Case& c : cases) {
        // Every case has the same name and left, so tracing the kind as an integer is what tells a
        // failing case apart.
        SCOPED_TRACE(static_cast<int>(c.kind));
        EXPECT_EQ(c.made.kind, c.kind);
        EXPECT_STREQ(c.made.name, "a");
        EXPECT_EQ(c.made.left, 1);
    }
    // Only the first case, the edit box, set no_copy, so a true value here shows that a
    // kind-specific flag is carried over.
    EXPECT_TRUE(cases[0].made.no_copy);
    ControlDefinition timer = controls::timer({.name = "t", .interval = 50, .events = {tick}});
    EXPECT_EQ(timer.kind, ControlKind::Timer);
    EXPECT_EQ(timer.interval, 50);
    EXPECT_EQ(timer.events.size(), 1u);
    ControlDefinition check = controls::check_box({.text = "x", .check_state = 1});
    EXPECT_EQ(check.check_state, 1);
    EXPECT_STREQ(check.text, "x");
    // The palette keeps its given order, so its second entry must be black.
    ControlDefinition tabs =
        controls::tab_control({.tabs = {"一", "二"}, .palette = {white, black, black, white}});
    EXPECT_EQ(tabs.tabs.size(), 2u);
    EXPECT_EQ(tabs.palette[1], black);
}

}  // namespace
}  // namespace mt
