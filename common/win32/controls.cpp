// Child controls: creation from their definitions, the one subclass procedure that reports their
// mouse events, the toolkit's own surfaces (labels, picture boxes, browser boxes), colours and
// picture faces.
#include <windows.h>
// The headers below need the types of windows.h.
#include <commctrl.h>

#include <string>

#include "common/win32/messages.h"
#include "common/win32/scoped_gdi.h"
#include "common/win32/window_state.h"

namespace mt::win32 {
namespace {

bool has_picture_face(const Control& control) {
    ControlKind kind = control.def->kind;
    return kind == ControlKind::PictureButton ||
           (kind == ControlKind::Button && control.def->picture);
}

DWORD style_of(const ControlDefinition& def) {
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | traits_of(def.kind).style;
    if (def.tab_stop) style |= WS_TABSTOP;
    if (def.disabled) style |= WS_DISABLED;
    switch (def.kind) {
        case ControlKind::EditBox:
            style |= def.multi_line ? ES_MULTILINE | ES_AUTOVSCROLL : ES_AUTOHSCROLL;
            if (def.vertical_scroll) style |= WS_VSCROLL;
            if (def.read_only) style |= ES_READONLY;
            if (def.border) style |= WS_BORDER;
            if (!def.hide_selection) style |= ES_NOHIDESEL;
            if (def.align == Align::Centre) style |= ES_CENTER;
            if (def.align == Align::Right) style |= ES_RIGHT;
            break;
        case ControlKind::Button:
            if (def.picture) style = (style & ~BS_TYPEMASK) | BS_OWNERDRAW;
            break;
        case ControlKind::CheckBox:
            if (def.align == Align::Right) style |= BS_RIGHT;
            break;
        default:
            break;
    }
    return style;
}

void draw_label_text(Control& control, HDC dc, const RECT& place) {
    GbkText text = window_text(control.hwnd);
    if (text.empty()) return;
    UINT format = DT_NOPREFIX;
    switch (control.def->align) {
        case Align::Left:
            format |= DT_LEFT;
            break;
        case Align::Centre:
            format |= DT_CENTER;
            break;
        case Align::Right:
            format |= DT_RIGHT;
            break;
    }
    ControlKind kind = control.def->kind;
    if (kind == ControlKind::TransparentLabel || kind == ControlKind::EditBox ||
        control.def->vertical_centre) {
        format |= DT_SINGLELINE;
        if (control.def->vertical_centre) format |= DT_VCENTER;
    } else {
        format |= DT_WORDBREAK;
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(
        dc, control.text_colour == no_colour ? GetSysColor(COLOR_WINDOWTEXT) : control.text_colour);
    HGDIOBJ old = SelectObject(dc, control.font_handle);
    RECT box = place;
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &box, format);
    SelectObject(dc, old);
}

// Paints a control through a memory bitmap of its client size, so that it never flickers.
template <class Draw>
void paint_buffered(Control& control, Draw draw) {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(control.hwnd, &paint);
    RECT client{};
    GetClientRect(control.hwnd, &client);
    if (client.right > 0 && client.bottom > 0) {
        BackBuffer memory(dc, client.right, client.bottom);
        draw(memory, client);
        BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
    }
    EndPaint(control.hwnd, &paint);
}

// The picture a picture button shows in a state.
const char* face_of(const Control& control, bool disabled, bool pressed) {
    const ControlDefinition& def = *control.def;
    if (disabled && def.picture_disabled) return def.picture_disabled;
    if (disabled) return def.picture;
    if (pressed && def.picture_pressed) return def.picture_pressed;
    if (!pressed && control.hover && def.picture_hover) return def.picture_hover;
    return def.picture;
}

// The same picture, by the bytes of its name.
bool same_face(const char* a, const char* b) {
    return std::string_view(a ? a : "") == std::string_view(b ? b : "");
}

// Labels, transparent labels, picture boxes and browser boxes.
void paint_surface(Control& control) {
    paint_buffered(control, [&](HDC memory, const RECT& client) {
        ControlKind kind = control.def->kind;
        if (kind == ControlKind::Label && control.back_colour != no_colour) {
            HBRUSH brush = CreateSolidBrush(control.back_colour);
            FillRect(memory, &client, brush);
            DeleteObject(brush);
        } else {
            paint_behind(control, memory, client);
        }
        if (kind == ControlKind::PictureBox) {
            if (const Picture* picture = control.window->toolkit->picture(control.def->picture)) {
                draw_picture(memory, *picture, client);
            }
        } else if (kind == ControlKind::Label || kind == ControlKind::TransparentLabel) {
            draw_label_text(control, memory, client);
        }
    });
}

// A disabled edit box draws its text grey whatever colour WM_CTLCOLORSTATIC selects. A one-line
// box whose text has a colour of its own is drawn here instead while it is disabled: it takes no
// input then, so its text alone is what it shows, in the formatting rectangle the box would use.
bool paints_disabled_text(const Control& control) {
    return control.def->kind == ControlKind::EditBox && !control.def->multi_line &&
           control.text_colour != no_colour && !IsWindowEnabled(control.hwnd);
}

void paint_disabled_text(Control& control) {
    paint_buffered(control, [&](HDC memory, const RECT& client) {
        if (control.back_colour != no_colour) {
            HBRUSH brush = CreateSolidBrush(control.back_colour);
            FillRect(memory, &client, brush);
            DeleteObject(brush);
        } else {
            paint_behind(control, memory, client);
        }
        RECT format = client;
        SendMessageA(control.hwnd, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
        draw_label_text(control, memory, format);
    });
}

// Check boxes and group boxes leave parts of themselves unpainted (a group box its inside): they
// are drawn over what lies behind them, through WM_PRINTCLIENT.
bool paints_over_ground(const Control& control) {
    ControlKind kind = control.def->kind;
    return kind == ControlKind::CheckBox || kind == ControlKind::GroupBox;
}

void paint_over_ground(Control& control) {
    paint_buffered(control, [&](HDC memory, const RECT& client) {
        paint_behind(control, memory, client);
        DefSubclassProc(control.hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
    });
}

LRESULT CALLBACK control_subclass(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                  DWORD_PTR data) {
    Control& control = *reinterpret_cast<Control*>(data);
    WindowState& window = *control.window;
    Win32Toolkit& toolkit = *window.toolkit;
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            // Raised before the control sees the press, so that the handler can drop it.
            EventResult result =
                toolkit.notify(window, &control, Notification::ButtonDown, mouse_x(lparam),
                               mouse_y(lparam), static_cast<int>(wparam));
            if (result == EventResult::DropPress || window.dead) return 0;
            if (control.def->press_hides_caret) HideCaret(hwnd);
            // An owner-drawn button takes the second press of a double click for BN_DOUBLECLICKED
            // and would lose that click.
            if (message == WM_LBUTTONDBLCLK && has_picture_face(control)) message = WM_LBUTTONDOWN;
            break;
        }
        case WM_LBUTTONUP:
            toolkit.notify(window, &control, Notification::ButtonUp, mouse_x(lparam),
                           mouse_y(lparam), static_cast<int>(wparam));
            if (window.dead) return 0;
            break;
        case WM_MOUSEMOVE:
            if (has_picture_face(control) && !control.hover) {
                control.hover = true;
                TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd, 0};
                TrackMouseEvent(&track);
                InvalidateRect(hwnd, nullptr, FALSE);
            }
            toolkit.notify(window, &control, Notification::MouseMove, mouse_x(lparam),
                           mouse_y(lparam), static_cast<int>(wparam));
            if (window.dead) return 0;
            break;
        case WM_MOUSELEAVE:
            if (control.hover) {
                control.hover = false;
                InvalidateRect(hwnd, nullptr, FALSE);
            }
            break;
        case WM_CONTEXTMENU:
            if (control.def->no_context_menu) return 0;
            break;
        case WM_COPY:
            if (control.def->no_copy) return 0;
            break;
        case WM_SETCURSOR:
            if (control.def->cursor == Cursor::Hand && LOWORD(lparam) == HTCLIENT) {
                SetCursor(LoadCursorA(nullptr, IDC_HAND));
                return TRUE;
            }
            break;
        case WM_ENABLE:
            // The button would repaint itself at once; a picture face is repainted only when it
            // changes, and then at the next paint.
            if (has_picture_face(control)) {
                bool pressed = (SendMessageA(hwnd, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
                if (!same_face(face_of(control, !wparam, pressed), control.face)) {
                    InvalidateRect(hwnd, nullptr, FALSE);
                }
                return 0;
            }
            break;
        case WM_ERASEBKGND:
            if (has_picture_face(control) || paints_over_ground(control) ||
                paints_disabled_text(control)) {
                return 1;
            }
            break;
        case WM_PAINT:
            if (paints_over_ground(control)) {
                paint_over_ground(control);
                return 0;
            }
            if (paints_disabled_text(control)) {
                paint_disabled_text(control);
                return 0;
            }
            break;
        case WM_NCDESTROY:
            RemoveWindowSubclass(hwnd, control_subclass, 0);
            break;
        default:
            break;
    }
    if (control.def->kind == ControlKind::TabControl) {
        LRESULT result = 0;
        if (tab_subclass_message(control, message, wparam, lparam, result)) return result;
    }
    return DefSubclassProc(hwnd, message, wparam, lparam);
}

}  // namespace

GbkText window_text(HWND hwnd) {
    int length = GetWindowTextLengthA(hwnd);
    if (length <= 0) return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    int got = GetWindowTextA(hwnd, text.data(), length + 1);
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return GbkText(std::move(text));
}

LRESULT CALLBACK surface_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lparam);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* control = reinterpret_cast<Control*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    switch (message) {
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
            if (control) {
                paint_surface(*control);
                return 0;
            }
            break;
        case WM_SETTEXT:
        case WM_ENABLE: {
            LRESULT result = DefWindowProcA(hwnd, message, wparam, lparam);
            InvalidateRect(hwnd, nullptr, FALSE);
            return result;
        }
        case WM_NCDESTROY:
            SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
            break;
        default:
            break;
    }
    return DefWindowProcA(hwnd, message, wparam, lparam);
}

Control* control_of(HWND hwnd) {
    WindowState* window = window_state_of(GetParent(hwnd));
    if (!window) return nullptr;
    int id = GetDlgCtrlID(hwnd);
    std::size_t index = static_cast<std::size_t>(id - first_control_id);
    if (id < first_control_id || index >= window->controls.size()) return nullptr;
    Control* control = window->controls[index].get();
    return control->hwnd == hwnd ? control : nullptr;
}

void apply_font(Control& control) {
    control.font_handle = control.window->toolkit->font(control.font);
    if (!control.hwnd) return;
    if (is_surface(control.def->kind)) {
        InvalidateRect(control.hwnd, nullptr, FALSE);
    } else {
        SendMessageA(control.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(control.font_handle), TRUE);
    }
}

bool create_control(WindowState& window, Control& control) {
    const ControlDefinition& def = *control.def;
    control.font = def.font;
    control.text_colour = def.text_colour;
    control.back_colour = def.back_colour;
    control.visible = def.visible;
    control.interval = def.interval;
    if (def.kind == ControlKind::Timer) {
        if (control.interval > 0) {
            SetTimer(window.hwnd, first_timer_id + control.index,
                     static_cast<UINT>(control.interval), nullptr);
        }
        return true;
    }
    const KindTraits& traits = traits_of(def.kind);
    if (!traits.window_class) return true;
    // Page controls are placed on their page once every control exists.
    HWND hwnd = CreateWindowExA(
        traits.ex_style, traits.window_class, "", style_of(def), def.left, def.top, def.width,
        def.height, window.hwnd,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(first_control_id + control.index)),
        window.toolkit->instance(), &control);
    if (!hwnd) return false;
    control.hwnd = hwnd;
    // A new child goes below its siblings; the later control of a definition lies on top.
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowSubclass(hwnd, control_subclass, 0, reinterpret_cast<DWORD_PTR>(&control));
    apply_font(control);
    switch (def.kind) {
        case ControlKind::EditBox:
            SendMessageA(hwnd, EM_LIMITTEXT, 0, 0);  // 0: no limit, so that long articles fit
            break;
        case ControlKind::CheckBox:
            SendMessageA(hwnd, BM_SETCHECK, def.check_state ? BST_CHECKED : BST_UNCHECKED, 0);
            break;
        case ControlKind::TabControl:
            for (std::size_t i = 0; i < def.tabs.size(); ++i) {
                TCITEMA item{};
                item.mask = TCIF_TEXT;
                item.pszText = const_cast<char*>(def.tabs[i]);
                SendMessageA(hwnd, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
            }
            break;
        case ControlKind::HtmlBrowserBox: {
            RECT place{0, 0, def.width, def.height};
            control.browser = create_browser(hwnd, place);
            break;
        }
        default:
            break;
    }
    if (def.text && *def.text && def.kind != ControlKind::HtmlBrowserBox) {
        SetWindowTextA(hwnd, def.text);
    }
    return true;
}

LRESULT control_colours(Control& control, HDC dc) {
    ControlKind kind = control.def->kind;
    COLORREF back = control.back_colour;
    SetTextColor(
        dc, control.text_colour == no_colour ? GetSysColor(COLOR_WINDOWTEXT) : control.text_colour);
    if (back == no_colour) {
        if (kind != ControlKind::EditBox) {
            // Drawn over the ground already painted behind it (paint_over_ground).
            SetBkMode(dc, TRANSPARENT);
            return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
        }
        if (control.text_colour == no_colour) return 0;
        back = GetSysColor(COLOR_WINDOW);
    }
    SetBkColor(dc, back);
    if (!control.back_brush || control.brush_colour != back) {
        if (control.back_brush) DeleteObject(control.back_brush);
        control.back_brush = CreateSolidBrush(back);
        control.brush_colour = back;
    }
    return reinterpret_cast<LRESULT>(control.back_brush);
}

void draw_owner_button(Control& control, const DRAWITEMSTRUCT& item) {
    const char* name = face_of(control, (item.itemState & ODS_DISABLED) != 0,
                               (item.itemState & ODS_SELECTED) != 0);
    // A press, release or focus change that shows the same picture leaves every pixel as it is.
    if (item.itemAction != ODA_DRAWENTIRE && same_face(name, control.face)) return;
    control.face = name;
    const RECT& place = item.rcItem;
    int width = place.right - place.left;
    int height = place.bottom - place.top;
    if (width <= 0 || height <= 0) return;
    BackBuffer memory(item.hDC, width, height);
    RECT all{0, 0, width, height};
    paint_behind(control, memory, all);

    Win32Toolkit& toolkit = *control.window->toolkit;
    const Picture* picture = toolkit.picture(name);
    if (!picture) picture = toolkit.picture(control.def->picture);
    if (picture) draw_picture(memory, *picture, all);

    BitBlt(item.hDC, place.left, place.top, width, height, memory, 0, 0, SRCCOPY);
}

bool should_show(const Control& control) {
    if (!control.visible) return false;
    if (!control.tab) return true;
    return control.tab->visible && control.page == control.tab->current_tab;
}

void refresh_shown(Control& control) {
    if (!control.hwnd) return;
    bool show = should_show(control);
    if ((IsWindowVisible(control.hwnd) != FALSE) != show) {
        ShowWindow(control.hwnd, show ? SW_SHOWNA : SW_HIDE);
    }
    for (Control* page_control : control.page_controls) refresh_shown(*page_control);
}

bool font_of(const FontSpec& spec, LOGFONTA& logfont) {
    GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof logfont, &logfont);
    if (!spec.face && spec.height == 0 && spec.weight == 400 && !spec.underline) return false;
    if (spec.face) lstrcpynA(logfont.lfFaceName, spec.face, LF_FACESIZE);
    if (spec.height != 0) {
        logfont.lfHeight = spec.height;
        logfont.lfWidth = 0;
    }
    logfont.lfWeight = spec.weight;
    logfont.lfUnderline = spec.underline ? TRUE : FALSE;
    logfont.lfCharSet = static_cast<BYTE>(spec.charset);
    return true;
}

HFONT Win32Toolkit::font(const FontSpec& spec) {
    std::string key = spec.face ? spec.face : "";
    key += '|' + std::to_string(spec.height) + '|' + std::to_string(spec.weight) + '|' +
           std::to_string(spec.charset) + '|' + (spec.underline ? '1' : '0');
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    auto* stock = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    LOGFONTA logfont{};
    if (!font_of(spec, logfont)) return stock;
    HFONT font = CreateFontIndirectA(&logfont);
    if (!font) return stock;
    fonts_.emplace(std::move(key), font);
    return font;
}

}  // namespace mt::win32
