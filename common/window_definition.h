// The design data of a window: its settings, its controls and the handlers bound to their events.
// Definitions are plain constant data owned by each program; the toolkit builds windows from them.
#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>
#include <vector>

namespace mt {

class Toolkit;

using WindowId = std::uint32_t;

// COLORREF layout: 0x00BBGGRR.
using Colour = std::uint32_t;
constexpr Colour rgb(unsigned r, unsigned g, unsigned b) { return r | (g << 8) | (b << 16); }
inline constexpr Colour theme_blue = rgb(106, 186, 223);
inline constexpr Colour white = rgb(255, 255, 255);
inline constexpr Colour black = rgb(0, 0, 0);
inline constexpr Colour no_colour = 0xFFFFFFFFu;  // the system's default for the control

enum class ControlKind {
    Window,
    MenuItem,
    EditBox,
    PictureBox,
    Label,
    TransparentLabel,
    CheckBox,
    GroupBox,
    Timer,
    PictureButton,
    Button,
    TabControl,
    HtmlBrowserBox,
};
inline constexpr int control_kind_count = 13;

enum class EventKind {
    Created,
    LeftButtonPressed,
    LeftButtonReleased,
    MouseMoved,
    Clicked,
    TimerTick,
    TrayIconEvent,
    TabChanged,
    MenuItemSelected,
};

// What a handler hands back to the toolkit: mouse-press handlers may drop the press.
enum class EventResult { Default, DropPress };

struct Event {
    Toolkit& toolkit;
    EventKind kind;
    WindowId window;
    std::string_view control;  // "" for the window itself; the item's name for MenuItemSelected
    int x = 0;                 // mouse events: position in the control's client area
    int y = 0;
    int keys = 0;       // mouse events: MK_* key state
    int tray_kind = 0;  // TrayIconEvent: 1 left released, 2 left double click, 3 right
};

using HandlerFn = EventResult (*)(void* context, const Event& event);

namespace detail {
template <class F>
struct HandlerTraits;
template <class R, class App>
struct HandlerTraits<R (*)(App&, const Event&)> {
    using app = App;
    using result = R;
};
template <auto F>
EventResult call_handler(void* context, const Event& event) {
    using Traits = HandlerTraits<decltype(F)>;
    auto& app = *static_cast<typename Traits::app*>(context);
    if constexpr (std::is_void_v<typename Traits::result>) {
        F(app, event);
        return EventResult::Default;
    } else {
        return F(app, event) ? EventResult::Default : EventResult::DropPress;
    }
}
}  // namespace detail

// handler<&on_x> binds a plain routine `void on_x(App&, const Event&)` (or one returning bool,
// false dropping a mouse press) with the program's context, given to the toolkit at start.
template <auto F>
inline constexpr HandlerFn handler = &detail::call_handler<F>;

struct Binding {
    EventKind event;
    HandlerFn handler;
};

enum class Cursor { Arrow, Hand };
enum class PictureRule { Stretch, Tile, Natural };  // Natural: drawn at the window's size
enum class Align { Left, Centre, Right };

struct FontSpec {
    const char* face = nullptr;  // nullptr: the system's default face
    int height = 0;              // LOGFONT height: negative is the character height in pixels
    int weight = 400;
    int charset = 1;  // DEFAULT_CHARSET; 134 is GB2312_CHARSET
    bool underline = false;
};
inline constexpr int gb2312_charset = 134;

// One control. Every field has a default, so a definition names only what differs.
struct ControlDefinition {
    ControlKind kind = ControlKind::Label;
    const char* name = "";  // the design name, e.g. 按钮2 (GBK at run time)
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool visible = true;
    bool disabled = false;
    bool tab_stop = false;
    Cursor cursor = Cursor::Arrow;
    const char* text = "";  // caption or content
    FontSpec font{};
    Colour text_colour = no_colour;
    Colour back_colour = no_colour;
    Align align = Align::Left;
    bool vertical_centre = false;
    // Pictures name binary resources of the program (PNG or JPEG). Missing states fall back to
    // the normal picture.
    const char* picture = nullptr;
    const char* picture_hover = nullptr;
    const char* picture_pressed = nullptr;
    const char* picture_disabled = nullptr;
    // EditBox
    bool multi_line = false;
    bool read_only = false;
    bool vertical_scroll = false;
    bool border = false;
    bool hide_selection = true;
    // What the box refuses its user: its context menu (right click, Shift+F10) and the copy
    // command (Ctrl+C as well); and a press that reaches the box hides its caret first, which
    // works only once the box owns the caret.
    bool no_context_menu = false;
    bool no_copy = false;
    bool press_hides_caret = false;
    // Timer interval in ms (0 stopped), CheckBox state (1 ticked)
    int interval = 0;
    int check_state = 0;
    // TabControl: captions of its tabs and its palette (ground, text, border, other tab ground)
    std::vector<const char*> tabs{};
    Colour palette[4] = {no_colour, no_colour, no_colour, no_colour};
    // A control on a tab page names its tab control and page; its place is within the page.
    const char* parent = nullptr;
    int page = -1;
    std::vector<Binding> events{};
};

struct MenuItemDefinition {
    const char* name = "";
    const char* caption = "";
    int level = 0;
    bool hidden = false;
    HandlerFn selected = nullptr;  // MenuItemSelected
};

struct WindowDefinition {
    WindowId id = 0;
    const char* caption = "";
    int width = 0;  // client size
    int height = 0;
    bool esc_closes = false;
    // The system may move it: the system menu's Move and drag anywhere. No window is sized,
    // minimised or maximised by the system: none has a frame or system buttons.
    bool movable = false;
    bool drag_anywhere = false;
    bool taskbar = true;
    bool control_box = true;        // the system menu, of Alt+Space and the taskbar button
    Colour background = no_colour;  // no_colour: the system's button face
    const char* background_picture = nullptr;
    PictureRule picture_rule = PictureRule::Stretch;
    Cursor cursor = Cursor::Arrow;
    std::vector<MenuItemDefinition> menu{};
    std::vector<Binding> events{};
    std::vector<ControlDefinition> controls{};
};

}  // namespace mt
