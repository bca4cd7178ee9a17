// What the toolkit keeps of each open window and control, and the routines the toolkit's source
// files share.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/text.h"
#include "common/win32/system_services.h"
#include "common/win32/win32_toolkit.h"
#include "common/window_definition.h"

namespace mt::win32 {

// A decoded picture: a top-down 32-bit DIB section, premultiplied when it has alpha.
struct Picture {
    HBITMAP bitmap = nullptr;
    int width = 0;
    int height = 0;
    bool has_alpha = false;
};

struct Control {
    WindowState* window = nullptr;
    const ControlDefinition* def = nullptr;
    std::size_t index = 0;
    HWND hwnd = nullptr;  // none for timers
    FontSpec font{};
    HFONT font_handle = nullptr;
    Colour text_colour = no_colour;
    Colour back_colour = no_colour;
    HBRUSH back_brush = nullptr;  // of the colour behind, for WM_CTLCOLOR*
    COLORREF brush_colour = 0;
    bool visible = true;  // the property; a page control shows only on its page
    int interval = 0;
    bool hover = false;
    const char* face = nullptr;  // picture buttons: the picture drawn last
    // Controls on a tab page
    Control* tab = nullptr;
    int page = -1;
    // Tab controls
    int current_tab = 0;
    std::vector<Control*> page_controls;
    // Browser boxes
    BrowserHost* browser = nullptr;
    GbkText address;

    std::string_view name() const { return def->name; }
    ~Control() {
        if (back_brush) DeleteObject(back_brush);
    }
};

// preparation.cpp: a window's pictures, ground and fonts, made ready by the system's thread pool
// while the window is built.
struct Preparation {
    // What to make, set before the work is handed to the pool
    Win32Toolkit::PictureDecoder png = nullptr;
    Win32Toolkit::PictureDecoder jpeg = nullptr;
    std::vector<std::pair<std::string, std::string_view>> pictures;  // name and resource bytes
    std::vector<LOGFONTA> fonts;
    SIZE ground_size{};
    COLORREF ground_colour = 0;
    std::string ground_picture;
    PictureRule rule = PictureRule::Stretch;
    // What the work made; read after finish()
    std::vector<std::unique_ptr<Picture>> decoded;  // in the order of pictures
    HBITMAP ground = nullptr;
    HANDLE done = nullptr;  // set when the work has ended

    Preparation() = default;
    Preparation(const Preparation&) = delete;
    Preparation& operator=(const Preparation&) = delete;
    ~Preparation();
    void finish();  // waits for the work to end
};
// nullptr when the pool takes no work: the window's first paint then makes what it needs.
std::unique_ptr<Preparation> start_preparation(const Win32Toolkit& toolkit,
                                               const WindowDefinition& def,
                                               Win32Toolkit::PictureDecoder png,
                                               Win32Toolkit::PictureDecoder jpeg);

struct WindowState {
    Win32Toolkit* toolkit = nullptr;
    WindowDefinition def;
    HWND hwnd = nullptr;
    std::vector<std::unique_ptr<Control>> controls;  // in definition order
    std::unordered_map<std::string_view, Control*> by_name;
    HMENU menu_bar = nullptr;
    // The client area's ground (colour and background picture), rendered once per size, at the
    // first paint or by the preparation.
    HBITMAP ground = nullptr;
    SIZE ground_size{};
    std::unique_ptr<Preparation> preparation;
    // Until Created has returned, a written visible only says whether the window is shown then
    // (a handler waiting inside Created may hide it: the network watch's notice).
    bool created = false;
    bool shown_when_created = true;
    bool destroy_requested = false;
    bool dead = false;
    HWND last_focus = nullptr;
    // Modal windows: the other windows they disabled, with their former enabled state.
    std::vector<std::pair<WindowId, bool>> disabled_others;
    // Notification-area icon
    bool tray_added = false;
    HICON tray_icon = nullptr;
    GbkText tray_tip;

    ~WindowState() {
        if (ground) DeleteObject(ground);
    }
};

inline constexpr const char* window_class_name = "MtWindow";
// Labels, transparent labels, picture boxes and browser boxes: drawn by the toolkit itself.
inline constexpr const char* surface_class_name = "MtSurface";

// One control kind on Win32, each in its own file: its window class and styles, what follows
// its creation, the messages of its subclass and, for a surface, its painting. Every field may
// be left empty.
struct KindTraits {
    ControlKind kind;
    const char* window_class = nullptr;  // nullptr: the kind has no window of its own
    DWORD style = 0;
    DWORD ex_style = 0;
    // Styles the definition adds or changes.
    DWORD (*styles)(const ControlDefinition& def, DWORD style) = nullptr;
    // After the window exists, before its text is set; also for a kind without a window.
    void (*created)(Control& control) = nullptr;
    // A message of the control's subclass, before the toolkit's own handling of the mouse: true
    // when the kind answered it with `result`. It may turn the message into another.
    bool (*message)(Control& control, UINT& message, WPARAM wparam, LPARAM lparam,
                    LRESULT& result) = nullptr;
    // Surfaces: the whole client area into a memory DC.
    void (*paint)(Control& control, HDC dc, const RECT& client) = nullptr;
    // Writing the caption or content; nullptr: SetWindowTextA.
    void (*set_text)(Control& control, const GbkText& text) = nullptr;
    bool sets_design_text = true;  // the definition's text is the window's text at creation
    bool frames_others = false;    // lies below every other control of its window
    bool holds_pages = false;      // other controls name it as their parent, each on a page
    // What the control gives back when its window goes or the program ends.
    void (*released)(Control& control) = nullptr;
};
const KindTraits& traits_of(ControlKind kind);
// Drawn by the toolkit itself, as a window of surface_class_name.
bool is_surface(ControlKind kind);

// What a window procedure saw; event_for names the event it means for a kind of control.
enum class Notification : int {
    Created,
    ButtonDown,
    ButtonUp,
    MouseMove,
    ButtonClicked,
    TimerFired,
    TrayMessage,
    TabSelected,
    MenuCommand,
};
std::optional<EventKind> event_for(Notification notification, ControlKind kind);

// controls.cpp
bool create_control(WindowState& window, Control& control);
// Writes the caption or content of a control with a window, as its kind does it.
void set_control_text(Control& control, const GbkText& text);
LRESULT CALLBACK surface_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
// Colours of an edit box, label or check box: WM_CTLCOLOR* answer, 0 for the default.
LRESULT control_colours(Control& control, HDC dc);
// Paints a control through a memory bitmap of its client size, so that it never flickers.
void paint_buffered(Control& control, void (*draw)(Control& control, HDC dc, const RECT& client));
// The control's own colour, or else what lies behind it.
void fill_back(Control& control, HDC dc, const RECT& client);
// A label's text, or a disabled edit box's, in its font, colour and alignment.
void draw_label_text(Control& control, HDC dc, const RECT& place);
// The text colour to draw with: the control's own, or the system's.
COLORREF text_colour_of(const Control& control);

// button.cpp
void draw_owner_button(Control& control, const DRAWITEMSTRUCT& item);

// timer.cpp
void set_interval(Control& timer, std::int64_t interval);
void apply_font(Control& control);
Control* control_of(HWND hwnd);  // nullptr unless a toolkit control
GbkText window_text(HWND hwnd);
bool should_show(const Control& control);
// Shows or hides the control (and a tab's page controls) after its visible flag or page changed.
void refresh_shown(Control& control);

// window_procedure.cpp
WindowState* window_state_of(HWND hwnd);  // nullptr unless a toolkit window

// menus.cpp
bool has_menu_bar(const WindowDefinition& def);
void set_menu_bar(WindowState& window);
HMENU build_popup_menu(const WindowDefinition& def, std::size_t item);
// The system-menu commands that a window takes, from the system menu, its keys or the taskbar.
bool takes_command(const WindowDefinition& def, WPARAM command);
void trim_system_menu(HWND hwnd, const WindowDefinition& def);
void close_menus();

// ground.cpp
COLORREF ground_colour(const WindowState& window);
// Paints what lies behind `area` of the control (in the control's client coordinates) into dc.
void paint_behind(Control& control, HDC dc, const RECT& area);
// Makes the ground of the window's present client size, if it has none of that size.
void render_ground(WindowState& window);
void paint_window(WindowState& window);

// tab_control.cpp
void layout_page_control(Control& control);
void show_page(Control& tab, int page);
void tab_selection_changed(Control& tab);
COLORREF page_ground(const Control& tab);
// The page's area in the tab's parent's client coordinates.
RECT page_area(const Control& tab);

// pictures.cpp
HBITMAP create_dib(int width, int height, void** bits);
std::string_view find_program_resource(std::string_view name);  // empty when there is none
std::unique_ptr<Picture> decode_picture(std::string_view bytes, Win32Toolkit::PictureDecoder png,
                                        Win32Toolkit::PictureDecoder jpeg);
// The ground colour with the picture over it by the rule, as a DIB section of `size`.
HBITMAP render_ground_bitmap(SIZE size, COLORREF colour, const Picture* picture, PictureRule rule);
// The LOGFONT of a font spec; false for the system's stock GUI font unchanged.
bool font_of(const FontSpec& spec, LOGFONTA& logfont);
void free_picture(Picture& picture);
// Draws the picture stretched to `place`, blending its alpha over what dc already holds.
void draw_picture(HDC dc, const Picture& picture, const RECT& place);
void draw_picture_tiled(HDC dc, const Picture& picture, const RECT& area);
// png_picture.cpp and jpeg_picture.cpp
std::unique_ptr<Picture> decode_png(std::string_view bytes);
std::unique_ptr<Picture> decode_jpeg(std::string_view bytes);

// Mouse coordinates of a mouse message.
inline int mouse_x(LPARAM lparam) { return static_cast<short>(LOWORD(lparam)); }
inline int mouse_y(LPARAM lparam) { return static_cast<short>(HIWORD(lparam)); }

}  // namespace mt::win32
