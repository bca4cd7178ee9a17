// Push buttons and picture buttons. A picture button, and a push button given a picture, is
// owner-drawn with the picture of its state: normal, hovered, pressed or disabled.
#include <windows.h>

#include <string_view>

#include "common/win32/scoped_gdi.h"
#include "common/win32/window_state.h"

namespace mt::win32 {
namespace {

bool has_picture_face(const Control& control) {
    return control.def->kind == ControlKind::PictureButton || control.def->picture;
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

DWORD push_button_styles(const ControlDefinition& def, DWORD style) {
    return def.picture ? (style & ~BS_TYPEMASK) | BS_OWNERDRAW : style;
}

bool message(Control& control, UINT& message, WPARAM wparam, LPARAM, LRESULT& result) {
    if (!has_picture_face(control)) return false;
    HWND hwnd = control.hwnd;
    switch (message) {
        case WM_LBUTTONDBLCLK:
            // An owner-drawn button takes the second press of a double click for
            // BN_DOUBLECLICKED and would lose that click.
            message = WM_LBUTTONDOWN;
            return false;
        case WM_MOUSEMOVE:
            if (!control.hover) {
                control.hover = true;
                TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd, 0};
                TrackMouseEvent(&track);
                InvalidateRect(hwnd, nullptr, FALSE);
            }
            return false;
        case WM_MOUSELEAVE:
            if (control.hover) {
                control.hover = false;
                InvalidateRect(hwnd, nullptr, FALSE);
            }
            return false;
        case WM_ENABLE: {
            // The button would repaint itself at once; a picture face is repainted only when it
            // changes, and then at the next paint.
            bool pressed = (SendMessageA(hwnd, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
            if (!same_face(face_of(control, !wparam, pressed), control.face)) {
                InvalidateRect(hwnd, nullptr, FALSE);
            }
            result = 0;
            return true;
        }
        case WM_ERASEBKGND:
            result = 1;
            return true;
        default:
            return false;
    }
}

}  // namespace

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

extern const KindTraits picture_button_kind{.kind = ControlKind::PictureButton,
                                            .window_class = "BUTTON",
                                            .style = BS_OWNERDRAW,
                                            .message = message};

extern const KindTraits button_kind{.kind = ControlKind::Button,
                                    .window_class = "BUTTON",
                                    .style = BS_PUSHBUTTON,
                                    .styles = push_button_styles,
                                    .message = message};

}  // namespace mt::win32
