#include "tests/contract/toolkit_contract.h"

#include <cstdint>
#include <optional>

namespace mt::contract {
namespace {

constexpr const char* event_box = "事件";

// A written tab raises no TabChanged: the handler leaves a mark where the table reads it.
EventResult note_tab_changed(void*, const Event& e) {
    GbkText marks = e.toolkit.read_text(contract_window_id, event_box, content);
    e.toolkit.write_text(contract_window_id, event_box, content, marks + "换页;");
    return EventResult::Default;
}

ControlDefinition placed(ControlKind kind, const char* name, int left, const char* text = "") {
    return {.kind = kind,
            .name = name,
            .left = left,
            .top = 10,
            .width = 40,
            .height = 20,
            .text = text};
}

const WindowDefinition window = {
    .id = contract_window_id,
    .caption = "契约",
    .width = 300,
    .height = 200,
    .menu = {{.name = "菜单项", .caption = "菜单项", .hidden = true}},
    .controls =
        {
            placed(ControlKind::EditBox, "编辑框", 10, "甲"),
            placed(ControlKind::PictureBox, "图片框", 60),
            {.kind = ControlKind::Label,
             .name = "标签",
             .left = 110,
             .top = 10,
             .width = 40,
             .height = 20,
             .text = "乙",
             .text_colour = white},
            placed(ControlKind::TransparentLabel, "透明标签", 160, "丙"),
            {.kind = ControlKind::CheckBox,
             .name = "选择框",
             .left = 210,
             .top = 10,
             .width = 40,
             .height = 20,
             .check_state = 1},
            placed(ControlKind::GroupBox, "分组框", 10, "丁"),
            {.kind = ControlKind::Timer, .name = "时钟"},
            placed(ControlKind::PictureButton, "图形按钮", 60),
            placed(ControlKind::Button, "按钮", 110, "戊"),
            {.kind = ControlKind::TabControl,
             .name = "选择夹",
             .left = 10,
             .top = 60,
             .width = 200,
             .height = 100,
             .tabs = {"一", "二", "三"},
             .events = {{EventKind::TabChanged, &note_tab_changed}}},
            placed(ControlKind::HtmlBrowserBox, "浏览框", 220),
            {.kind = ControlKind::EditBox,
             .name = event_box,
             .left = 400,
             .top = 0,
             .width = 100,
             .height = 20},
        },
};

// A case writes (a number, a text or nothing) and then reads the property back both ways.
struct Case {
    const char* control;  // "" the window itself
    Property property;
    std::optional<std::int64_t> write_number;
    const char* write_text;
    std::int64_t number;  // read_number afterwards
    const char* text;     // read_text afterwards; nullptr: the number's digits
    int member = whole_value;
};

Case reads(const char* control, Property property, std::int64_t number,
           const char* text = nullptr) {
    return {control, property, std::nullopt, nullptr, number, text};
}
Case writes(const char* control, Property property, std::int64_t value, std::int64_t number) {
    return {control, property, value, nullptr, number, nullptr};
}
Case writes_text(const char* control, Property property, const char* value, std::int64_t number,
                 const char* text = nullptr) {
    return {control, property, std::nullopt, value, number, text};
}
// The same case on one member of the property; its text is not read.
Case on_member(int member, Case c) {
    c.member = member;
    return c;
}

using P = Property;
constexpr int u = font_underline;
constexpr std::int64_t loopback = 2130706433;  // 127.0.0.1 as one number
constexpr const char* page = "http://127.0.0.1:18936/toolkit/browser.html";

const Case cases[] = {
    // The window itself: its size, caption and the flags; the control properties are none of its.
    reads("", P::width, 300),
    reads("", P::height, 200),
    reads("", P::visible, 1),
    reads("", P::disabled, 0),
    reads("", P::caption, 0, "契约"),
    writes_text("", P::caption, "契约窗口", 0, "契约窗口"),
    writes("", P::caption, 12, 12),
    writes_text("", P::caption, "契约", 0, "契约"),
    writes("", P::text_colour, white, 0),
    writes("", P::font, 1, 0),
    writes("", P::current_tab, 1, 0),
    writes("", P::check_state, 1, 0),

    // Place: parent client coordinates; width or height -1 keeps the side.
    reads("编辑框", P::left, 10),
    reads("编辑框", P::top, 10),
    reads("编辑框", P::width, 40),
    reads("编辑框", P::height, 20),
    writes("编辑框", P::left, 20, 20),
    writes_text("编辑框", P::top, "30", 30),
    writes("编辑框", P::width, 120, 120),
    writes("编辑框", P::width, -1, 120),
    writes("编辑框", P::height, -1, 20),
    writes("编辑框", P::left, 10, 10),
    writes("编辑框", P::top, 10, 10),
    writes("编辑框", P::width, 40, 40),
    // Content: a text read as a number gives its number, a number written gives its digits.
    reads("编辑框", content, 0, "甲"),
    writes("编辑框", content, 42, 42),
    writes_text("编辑框", content, "-7", -7),
    writes_text("编辑框", content, "", 0, ""),
    // Colour: unset reads as the system's window-text colour, black in the default scheme; the
    // no-colour value puts it back.
    reads("编辑框", P::text_colour, black),
    writes("编辑框", P::text_colour, white, white),
    writes_text("编辑框", P::text_colour, "255", 255),
    writes("编辑框", P::text_colour, no_colour, black),
    // The font's underline is its member 4 and its whole value; other members are none.
    on_member(u, reads("编辑框", P::font, 0)),
    on_member(u, writes("编辑框", P::font, 1, 1)),
    on_member(whole_value, reads("编辑框", P::font, 1)),
    on_member(whole_value, writes("编辑框", P::font, 0, 0)),
    on_member(0, writes("编辑框", P::font, 1, 0)),
    on_member(u, reads("编辑框", P::font, 0)),
    on_member(u, writes("编辑框", P::font, 5, 1)),
    on_member(u, writes("编辑框", P::font, 0, 0)),
    writes("编辑框", P::visible, 0, 0),
    writes("编辑框", P::visible, 3, 1),
    writes("编辑框", P::disabled, 1, 1),
    writes("编辑框", P::disabled, 0, 0),
    writes("编辑框", P::current_tab, 1, 0),
    writes("编辑框", P::check_state, 1, 0),

    writes("图片框", P::left, 70, 70),
    writes_text("图片框", P::caption, "图", 0, "图"),
    reads("标签", P::text_colour, white),
    reads("标签", P::caption, 0, "乙"),
    writes("透明标签", P::caption, 5, 5),
    on_member(u, writes("透明标签", P::font, 1, 1)),
    writes("分组框", P::width, 60, 60),
    writes("图形按钮", P::disabled, 1, 1),
    writes("图形按钮", P::disabled, 0, 0),
    reads("按钮", P::caption, 0, "戊"),
    writes("按钮", P::check_state, 1, 0),

    // Check state: 1 ticked; any other value unticks.
    reads("选择框", P::check_state, 1),
    writes("选择框", P::check_state, 0, 0),
    writes("选择框", P::check_state, 2, 0),
    writes_text("选择框", P::check_state, "1", 1),
    writes("选择框", P::check_state, -1, 0),

    // A timer: its interval in the caption; a negative one stops it as 0 does. It has no window:
    // no place of its own, never disabled.
    reads("时钟", interval, 0),
    writes("时钟", interval, 100000, 100000),
    writes("时钟", interval, -5, 0),
    writes_text("时钟", interval, "250000", 250000),
    writes("时钟", interval, 0, 0),
    writes("时钟", P::left, 30, 0),
    writes("时钟", P::width, 30, 0),
    writes("时钟", P::disabled, 1, 0),
    writes("时钟", P::text_colour, white, white),
    on_member(u, writes("时钟", P::font, 1, 1)),
    writes("时钟", P::visible, 0, 0),
    writes("时钟", P::visible, 1, 1),

    // Tabs: 0-based; an index out of range changes nothing, and no write raises TabChanged.
    reads("选择夹", P::current_tab, 0),
    writes("选择夹", P::current_tab, 2, 2),
    writes("选择夹", P::current_tab, 3, 2),
    writes("选择夹", P::current_tab, -1, 2),
    writes_text("选择夹", P::current_tab, "1", 1),
    writes("选择夹", P::current_tab, 0, 0),
    reads(event_box, content, 0, ""),

    // A browser box's property 11 is its address, kept as a text like a caption.
    reads("浏览框", address, 0, ""),
    writes_text("浏览框", address, page, 0, page),
    writes("浏览框", address, loopback, loopback),
    writes_text("浏览框", P::caption, "浏览", 0, "浏览"),
    writes_text("浏览框", P::caption, "", 0, ""),

    // A menu item is no control, and neither is a name the window lacks.
    reads("菜单项", P::visible, 0, ""),
    writes_text("菜单项", P::caption, "改", 0, ""),
    writes_text("没有", P::caption, "改", 0, ""),
};

std::string describe(const Case& c, std::size_t index) {
    std::string line = "case " + std::to_string(index) + " " + c.control + " " +
                       std::to_string(static_cast<int>(c.property));
    if (c.member != whole_value) line += "." + std::to_string(c.member);
    if (c.write_number) line += " <- " + std::to_string(*c.write_number);
    if (c.write_text) line += " <- \"" + std::string(c.write_text) + "\"";
    return line;
}

}  // namespace

const WindowDefinition& contract_window() { return window; }

std::size_t contract_case_count() { return std::size(cases); }

std::vector<std::string> run_contract(Toolkit& tk) {
    std::vector<std::string> failures;
    constexpr WindowId w = contract_window_id;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        if (c.write_number) tk.write_number(w, c.control, c.property, *c.write_number, c.member);
        if (c.write_text) tk.write_text(w, c.control, c.property, c.write_text);
        std::int64_t number = tk.read_number(w, c.control, c.property, c.member);
        GbkText text =
            c.member == whole_value ? tk.read_text(w, c.control, c.property) : to_text(number);
        GbkText expected_text = c.text ? GbkText(c.text) : to_text(c.number);
        if (number != c.number || text != expected_text) {
            failures.push_back(describe(c, i) + ": read " + std::to_string(number) + " \"" +
                               text.str() + "\", wanted " + std::to_string(c.number) + " \"" +
                               expected_text.str() + "\"");
        }
    }
    return failures;
}

}  // namespace mt::contract
