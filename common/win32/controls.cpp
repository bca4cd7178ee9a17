// Child controls: creation from their definitions through the kind's traits, the one subclass
// procedure that reports their mouse events and hands the kind its own messages, the window
// procedure of the toolkit's own surfaces, colours, fonts and showing.
#include <windows.h>
// The headers below need the types of windows.h.
#include <commctrl.h>

#include <string>

#include "common/win32/messages.h"
#include "common/win32/scoped_gdi.h"
#include "common/win32/window_state.h"

namespace mt::win32 {
namespace {

// Every control is a clipped child. The kind's fixed style comes first, then tab stop and disabled
// from the definition. The kind's styles hook, if any, has the last word: for example,
// push_button_styles swaps the button type bits for BS_OWNERDRAW when a picture is given.
DWORD style_of(const ControlDefinition& def) {
    const KindTraits& traits = traits_of(def.kind);
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | traits.style;
    if (def.tab_stop) style |= WS_TABSTOP;
    if (def.disabled) style |= WS_DISABLED;
    return traits.styles ? traits.styles(def, style) : style;
}

}  // namespace

// Draws the window's own text with the definition's alignment. Transparent labels, edit boxes and
// vertically centred controls get a single line, because DT_VCENTER works only with DT_SINGLELINE;
// all others wrap at words. DT_NOPREFIX keeps & literal, and the DC's previous font is restored
// afterwards.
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
    SetTextColor(dc, text_colour_of(control));
    HGDIOBJ old = SelectObject(dc, control.font_handle);
    RECT box = place;
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &box, format);
    SelectObject(dc, old);
}

// Renders the whole client area into a buffer of client size, then copies only the invalid
// rectangle to the screen, so draw callbacks never clip. With an empty client area nothing is
// drawn, but EndPaint still runs and the update region is validated.
void paint_buffered(Control& control, void (*draw)(Control& control, HDC dc, const RECT& client)) {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(control.hwnd, &paint);
    RECT client{};
    GetClientRect(control.hwnd, &client);
    if (client.right > 0 && client.bottom > 0) {
        BackBuffer memory(dc, client.right, client.bottom);
        draw(control, memory, client);
        const RECT& r = paint.rcPaint;  // the paint DC is clipped to it all the same
        BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, memory, r.left, r.top,
               SRCCOPY);
    }
    EndPaint(control.hwnd, &paint);
}

// With no back colour the control shows what lies behind it; otherwise it is filled with a brush
// that is created and deleted on each call.
void fill_back(Control& control, HDC dc, const RECT& client) {
    if (control.back_colour == no_colour) {
        paint_behind(control, dc, client);
        return;
    }
    HBRUSH brush = CreateSolidBrush(control.back_colour);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
}

COLORREF text_colour_of(const Control& control) {
    // no_colour falls back to the system window-text colour.
    return control.text_colour == no_colour ? GetSysColor(COLOR_WINDOWTEXT) : control.text_colour;
}

namespace {

// The single subclass shared by every windowed control; data is the Control registered in
// create_control. The kind's message hook runs first. It may consume the message, or rewrite it as
// button.cpp does with double clicks, before the mouse notifications below see it.
LRESULT CALLBACK control_subclass(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                  DWORD_PTR data) {
    Control& control = *reinterpret_cast<Control*>(data);
    WindowState& window = *control.window;
    Win32Toolkit& toolkit = *window.toolkit;
    // WM_NCDESTROY is the window's last message, so the subclass is unhooked here; the message
    // still falls through to DefSubclassProc.
    if (message == WM_NCDESTROY) RemoveWindowSubclass(hwnd, control_subclass, 0);
    const KindTraits& traits = traits_of(control.def->kind);
    LRESULT result = 0;
    // When the kind handles the message, its result is returned and neither the notifications nor
    // the default procedure run.
    if (traits.message && traits.message(control, message, wparam, lparam, result)) return result;
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            // Raised before the control sees the press, so that the handler can drop it.
            EventResult pressed =
                toolkit.notify(window, &control, Notification::ButtonDown, mouse_x(lparam),
                               mouse_y(lparam), static_cast<int>(wparam));
            // A handler may close the window during notify; once window.dead is set the message
            // goes no further. DropPress discards the press the same way.
            if (pressed == EventResult::DropPress || window.dead) return 0;
            if (control.def->press_hides_caret) HideCaret(hwnd);
            break;
        }
        case WM_LBUTTONUP:
            toolkit.notify(window, &control, Notification::ButtonUp, mouse_x(lparam),
                           mouse_y(lparam), static_cast<int>(wparam));
            if (window.dead) return 0;
            break;
        case WM_MOUSEMOVE:
            toolkit.notify(window, &control, Notification::MouseMove, mouse_x(lparam),
                           mouse_y(lparam), static_cast<int>(wparam));
            if (window.dead) return 0;
            break;
        case WM_CONTEXTMENU:
            if (control.def->no_context_menu) return 0;
            break;
        case WM_COPY:
            if (control.def->no_copy) return 0;
            break;
        case WM_SETCURSOR:
            // The hand is set only over the client area; over other hit-test areas default
            // processing chooses the cursor. TRUE ends cursor processing.
            if (control.def->cursor == Cursor::Hand && LOWORD(lparam) == HTCLIENT) {
                SetCursor(LoadCursorA(nullptr, IDC_HAND));
                return TRUE;
            }
            break;
        default:
            break;
    }
    return DefSubclassProc(hwnd, message, wparam, lparam);
}

}  // namespace

// The length is only a buffer size, so the result is cut to the count GetWindowTextA actually
// copied. Empty or failing reads give empty text.
GbkText window_text(HWND hwnd) {
    int length = GetWindowTextLengthA(hwnd);
    if (length <= 0) return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    int got = GetWindowTextA(hwnd, text.data(), length + 1);
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return GbkText(std::move(text));
}

// The Control pointer passed as CreateWindowExA's last argument arrives with WM_NCCREATE and is
// stored in GWLP_USERDATA. Messages that come before it find null there.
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
            // Kinds with a paint hook are double-buffered; kinds without one take default
            // processing.
            if (control && traits_of(control->def->kind).paint) {
                paint_buffered(*control, traits_of(control->def->kind).paint);
                return 0;
            }
            break;
        case WM_SETTEXT:
        // Default processing stores the new text or state first; a repaint follows because the
        // surface draws those itself.
        case WM_ENABLE: {
            LRESULT result = DefWindowProcA(hwnd, message, wparam, lparam);
            InvalidateRect(hwnd, nullptr, FALSE);
            return result;
        }
        case WM_NCDESTROY:
            // Cleared so that nothing reached after destruction can find the Control.
            SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
            break;
        default:
            break;
    }
    return DefWindowProcA(hwnd, message, wparam, lparam);
}

// Finds a child's Control by its dialog ID, which create_control sets to first_control_id + index.
// The id check runs before the index is used: an ID of 0 would wrap to a huge index. A slot whose
// control has a different hwnd yields null.
Control* control_of(HWND hwnd) {
    WindowState* window = window_state_of(GetParent(hwnd));
    if (!window) return nullptr;
    int id = GetDlgCtrlID(hwnd);
    std::size_t index = static_cast<std::size_t>(id - first_control_id);
    if (id < first_control_id || index >= window->controls.size()) return nullptr;
    Control* control = window->controls[index].get();
    return control->hwnd == hwnd ? control : nullptr;
}

// The font handle comes from the toolkit's cache and is not owned by the control. Surfaces draw
// their own text and only need a repaint, while system controls receive WM_SETFONT with redraw.
// Before the window exists only the handle is stored.
void apply_font(Control& control) {
    control.font_handle = control.window->toolkit->font(control.font);
    if (!control.hwnd) return;
    if (is_surface(control.def->kind)) {
        InvalidateRect(control.hwnd, nullptr, FALSE);
    } else {
        SendMessageA(control.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(control.font_handle), TRUE);
    }
}

// Copies the values that can change at runtime from the definition first. Kinds with no window
// class, such as the window and menu-item rows, get only their created hook.
bool create_control(WindowState& window, Control& control) {
    const ControlDefinition& def = *control.def;
    control.font = def.font;
    control.text_colour = def.text_colour;
    control.back_colour = def.back_colour;
    control.visible = def.visible;
    control.interval = def.interval;
    const KindTraits& traits = traits_of(def.kind);
    if (!traits.window_class) {
        if (traits.created) traits.created(control);
        return true;
    }
    // Page controls are placed on their page once every control exists.
    HWND hwnd = CreateWindowExA(
        traits.ex_style, traits.window_class, "", style_of(def), def.left, def.top, def.width,
        def.height, window.hwnd,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(first_control_id + control.index)),
        window.toolkit->instance(), &control);
    // On failure control.hwnd is left unset and the caller gets false.
    if (!hwnd) return false;
    control.hwnd = hwnd;
    // A new child goes below its siblings; the later control of a definition lies on top.
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // &control stays the subclass data for the window's whole life, so the Control must not move
    // while its window exists.
    SetWindowSubclass(hwnd, control_subclass, 0, reinterpret_cast<DWORD_PTR>(&control));
    apply_font(control);
    if (traits.created) traits.created(control);
    // Kinds whose sets_design_text is false, such as the browser box, never take the definition's
    // text as window text.
    if (traits.sets_design_text && def.text && *def.text) SetWindowTextA(hwnd, def.text);
    return true;
}

void set_control_text(Control& control, const GbkText& text) {
    const KindTraits& traits = traits_of(control.def->kind);
    if (traits.set_text) {
        traits.set_text(control, text);
    } else {
        SetWindowTextA(control.hwnd, text.c_str());
    }
}

// Answers WM_CTLCOLOR* with a background brush. With no back colour, non-edit controls draw
// transparently, while an edit box returns 0 for default colours unless a text colour is set. In
// that case it gets the system window colour. The brush is cached and remade only when the colour
// changes; switching from red to blue deletes the red brush.
LRESULT control_colours(Control& control, HDC dc) {
    ControlKind kind = control.def->kind;
    COLORREF back = control.back_colour;
    SetTextColor(dc, text_colour_of(control));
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

// A tab page's control shows only while its tab control is visible and its page is the current
// tab.
bool should_show(const Control& control) {
    if (!control.visible) return false;
    if (!control.tab) return true;
    return control.tab->visible && control.page == control.tab->current_tab;
}

// SW_SHOWNA shows without activating. The recursion hides or shows the controls on a tab's pages
// together with the tab.
void refresh_shown(Control& control) {
    if (!control.hwnd) return;
    bool show = should_show(control);
    if ((IsWindowVisible(control.hwnd) != FALSE) != show) {
        ShowWindow(control.hwnd, show ? SW_SHOWNA : SW_HIDE);
    }
    for (Control* page_control : control.page_controls) refresh_shown(*page_control);
}

// Starts from the default GUI font. It returns false when the spec asks for nothing beyond that
// font (no face, height 0, weight 400, no underline); charset alone does not count. lfWidth 0 lets
// the system match the width to the new height.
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

// Caches fonts by every field of the spec: Arial, -12, 700, charset 0, no underline gives the key
// "Arial|-12|700|0|0". The stock font, returned for a default spec or a failed creation, is never
// cached.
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
