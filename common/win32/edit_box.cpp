// Edit boxes: the system's EDIT control, with no length limit, and with the text of a disabled
// one-line box drawn by the toolkit in the box's own colour.
#include <windows.h>

#include "common/win32/window_state.h"

namespace mt::win32 {
namespace {

DWORD styles(const ControlDefinition& def, DWORD style) {
    style |= def.multi_line ? ES_MULTILINE | ES_AUTOVSCROLL : ES_AUTOHSCROLL;
    if (def.vertical_scroll) style |= WS_VSCROLL;
    if (def.read_only) style |= ES_READONLY;
    if (def.border) style |= WS_BORDER;
    if (!def.hide_selection) style |= ES_NOHIDESEL;
    if (def.align == Align::Centre) style |= ES_CENTER;
    if (def.align == Align::Right) style |= ES_RIGHT;
    return style;
}

void created(Control& control) {
    SendMessageA(control.hwnd, EM_LIMITTEXT, 0, 0);  // 0: no limit, so that long articles fit
}

// A disabled edit box draws its text grey whatever colour WM_CTLCOLORSTATIC selects. A one-line
// box whose text has a colour of its own is drawn here instead while it is disabled: it takes no
// input then, so its text alone is what it shows, in the formatting rectangle the box would use.
bool paints_disabled_text(const Control& control) {
    return !control.def->multi_line && control.text_colour != no_colour &&
           !IsWindowEnabled(control.hwnd);
}

void paint_disabled_text(Control& control, HDC dc, const RECT& client) {
    fill_back(control, dc, client);
    RECT format = client;
    SendMessageA(control.hwnd, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    draw_label_text(control, dc, format);
}

bool message(Control& control, UINT& message, WPARAM, LPARAM, LRESULT& result) {
    if (message != WM_ERASEBKGND && message != WM_PAINT) return false;
    if (!paints_disabled_text(control)) return false;
    if (message == WM_PAINT) paint_buffered(control, paint_disabled_text);
    result = message == WM_ERASEBKGND ? 1 : 0;
    return true;
}

// Wine's edit box lays a long text out several times slower while it shows its scroll bar than
// while it is hidden. Hidden for the call and shown again without drawing, it is repainted whole at
// the next pump; nothing behind it is repainted. A box with the focus is left as it is, so that it
// keeps the focus.
void set_text(Control& control, const GbkText& value) {
    HWND hwnd = control.hwnd;
    bool hide = control.def->vertical_scroll && IsWindowVisible(hwnd) && GetFocus() != hwnd;
    constexpr UINT quietly = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW;
    if (hide) SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, quietly | SWP_HIDEWINDOW);
    SetWindowTextA(hwnd, value.c_str());
    if (hide) {
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, quietly | SWP_SHOWWINDOW);
        RedrawWindow(hwnd, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE);
    }
}

}  // namespace

extern const KindTraits edit_box_kind{.kind = ControlKind::EditBox,
                                      .window_class = "EDIT",
                                      .style = ES_LEFT,
                                      .styles = styles,
                                      .created = created,
                                      .message = message,
                                      .set_text = set_text};

}  // namespace mt::win32
