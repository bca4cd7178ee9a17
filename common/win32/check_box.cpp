// Check boxes and group boxes: the system's BUTTON control. Both leave parts of themselves
// unpainted (a group box its inside), so they are drawn over what lies behind them, through
// WM_PRINTCLIENT.
#include <windows.h>
// The headers below need the types of windows.h.
#include <commctrl.h>

#include "common/win32/window_state.h"

namespace mt::win32 {
namespace {

void paint_over_ground(Control& control, HDC dc, const RECT& client) {
    paint_behind(control, dc, client);
    DefSubclassProc(control.hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
}

bool message(Control& control, UINT& message, WPARAM, LPARAM, LRESULT& result) {
    switch (message) {
        case WM_ERASEBKGND:
            result = 1;
            return true;
        case WM_PAINT:
            paint_buffered(control, paint_over_ground);
            result = 0;
            return true;
        default:
            return false;
    }
}

DWORD check_box_styles(const ControlDefinition& def, DWORD style) {
    return def.align == Align::Right ? style | BS_RIGHT : style;
}

void check_box_created(Control& control) {
    SendMessageA(control.hwnd, BM_SETCHECK, control.def->check_state ? BST_CHECKED : BST_UNCHECKED,
                 0);
}

}  // namespace

extern const KindTraits check_box_kind{.kind = ControlKind::CheckBox,
                                       .window_class = "BUTTON",
                                       .style = BS_AUTOCHECKBOX | BS_VCENTER,
                                       .styles = check_box_styles,
                                       .created = check_box_created,
                                       .message = message};

extern const KindTraits group_box_kind{.kind = ControlKind::GroupBox,
                                       .window_class = "BUTTON",
                                       .style = BS_GROUPBOX,
                                       .message = message,
                                       .frames_others = true};

}  // namespace mt::win32
