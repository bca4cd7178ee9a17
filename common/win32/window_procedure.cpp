// The window class of the toolkit's top-level windows and its window procedure: each message
// turned into a notification of the window or of one of its controls.
#include <windows.h>
// The header below needs the types of windows.h.
#include <commctrl.h>

#include "common/win32/messages.h"
#include "common/win32/window_state.h"

namespace mt::win32 {
namespace {

// Zero until register_classes succeeds; register_classes returns early once it is set, and
// window_state_of compares each window's class atom with it to recognise a toolkit window.
ATOM window_atom = 0;

// Hand gives the system hand cursor and every other value the arrow.
HCURSOR cursor_of(Cursor cursor) {
    return LoadCursorA(nullptr, cursor == Cursor::Hand ? IDC_HAND : IDC_ARROW);
}

// A press or move over the window's own surface, not over one of its controls.
bool on_own_surface(HWND hwnd, LPARAM lparam) {
    // The sign-extended client coordinates are what ChildWindowFromPointEx takes. Hidden and
    // transparent controls are skipped, so a press over a hidden control counts as the window's
    // own. A point outside the client area, as during capture, gives no window, so it is not the
    // surface.
    POINT point{mouse_x(lparam), mouse_y(lparam)};
    return ChildWindowFromPointEx(hwnd, point, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT) == hwnd;
}

// With a tray callback, lparam holds the mouse message. Here 1 is a left release, 2 a left double
// click and 3 a right release or context menu. 0 raises no event (see WMAPP_TRAY below).
int tray_kind_of(LPARAM mouse_message) {
    switch (static_cast<UINT>(mouse_message)) {
        case WM_LBUTTONUP:
            return 1;
        case WM_LBUTTONDBLCLK:
            return 2;
        case WM_RBUTTONUP:
        case WM_CONTEXTMENU:
            return 3;
        default:
            return 0;
    }
}

// Control ids are first_control_id plus the control's index in definition order: first_control_id
// + 2 gives controls[2]. Only the low word counts, so a WM_COMMAND wparam with its notification
// code in the high word works too. The first test catches the unsigned wrap of an id below the
// base.
Control* child_control(WindowState& window, WPARAM id) {
    std::size_t index = static_cast<std::size_t>(LOWORD(id)) - first_control_id;
    if (LOWORD(id) < first_control_id || index >= window.controls.size()) return nullptr;
    return window.controls[index].get();
}

LRESULT CALLBACK window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    // load_window passes its WindowState as the creation parameter. Storing it here, and setting
    // hwnd, lets messages sent during CreateWindowExA find their state. Messages before
    // WM_NCCREATE find no user data and get the default handling.
    if (message == WM_NCCREATE) {
        auto* window =
            static_cast<WindowState*>(reinterpret_cast<CREATESTRUCTA*>(lparam)->lpCreateParams);
        window->hwnd = hwnd;
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
        return DefWindowProcA(hwnd, message, wparam, lparam);
    }
    auto* window = reinterpret_cast<WindowState*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!window) return DefWindowProcA(hwnd, message, wparam, lparam);
    Win32Toolkit& toolkit = *window->toolkit;

    switch (message) {
        // Nothing is erased here; WM_PAINT covers the client area, and erasing first would
        // flicker.
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
            paint_window(*window);
            return 0;
        case WM_SIZE:
            // The ground of the new size is made at the next paint.
            InvalidateRect(hwnd, nullptr, FALSE);
            break;
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            if (Control* control = control_of(reinterpret_cast<HWND>(lparam))) {
                if (LRESULT brush = control_colours(*control, reinterpret_cast<HDC>(wparam))) {
                    return brush;
                }
            }
            break;
        case WM_DRAWITEM: {
            const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
            if (Control* control = child_control(*window, item.CtlID)) {
                draw_owner_button(*control, item);
                return TRUE;
            }
            break;
        }
        case WM_COMMAND:
            // lparam 0 with high word 0 marks a menu command; its item index is the id minus
            // first_menu_command. notify_menu_item ignores indexes past the menu's end.
            if (lparam == 0 && HIWORD(wparam) == 0 && LOWORD(wparam) >= first_menu_command) {
                toolkit.notify_menu_item(*window, LOWORD(wparam) - first_menu_command);
                return 0;
            }
            if (HIWORD(wparam) == BN_CLICKED) {
                if (Control* control = child_control(*window, wparam)) {
                    toolkit.notify(*window, control, Notification::ButtonClicked);
                    return 0;
                }
            }
            break;
        case WM_NOTIFY: {
            const auto& header = *reinterpret_cast<const NMHDR*>(lparam);
            // TCN_SELCHANGE is a negative constant, so it is cast to compare with the unsigned
            // code.
            if (header.code == static_cast<UINT>(TCN_SELCHANGE)) {
                if (Control* control = child_control(*window, header.idFrom)) {
                    tab_selection_changed(*control);
                }
            }
            break;
        }
        case WM_TIMER: {
            // Timer ids are first_timer_id plus the timer control's index; an id below the base
            // wraps and is caught by the first test.
            std::size_t index = wparam - first_timer_id;
            if (wparam >= first_timer_id && index < window->controls.size()) {
                toolkit.notify(*window, window->controls[index].get(), Notification::TimerFired);
                return 0;
            }
            break;
        }
        case WMAPP_TRAY:
            if (int kind = tray_kind_of(lparam)) {
                toolkit.notify(*window, nullptr, Notification::TrayMessage, 0, 0, 0, kind);
            }
            return 0;
        case WMAPP_DESTROY:
            // destroy_window posts this, so the window goes only after the current dispatch has
            // returned. The flags skip a window that has already been destroyed.
            if (window->destroy_requested && !window->dead) DestroyWindow(hwnd);
            return 0;
        case WM_SYSCOMMAND:
            // System commands the definition does not take are swallowed here.
            if (!takes_command(window->def, wparam)) return 0;
            break;
        case WM_CLOSE:
            // Closing destroys at once; no event is raised for it.
            DestroyWindow(hwnd);
            return 0;
        case WM_DESTROY:
            // window_destroyed moves the state into graveyard_, so the pointer in GWLP_USERDATA
            // stays valid for WM_NCDESTROY.
            toolkit.window_destroyed(*window);
            return 0;
        case WM_NCDESTROY:
            // This is the last message, so the user data and hwnd are cleared for any later
            // lookup.
            SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
            window->hwnd = nullptr;
            break;
        case WM_LBUTTONDOWN: {
            if (!on_own_surface(hwnd, lparam)) break;
            EventResult result =
                toolkit.notify(*window, nullptr, Notification::ButtonDown, mouse_x(lparam),
                               mouse_y(lparam), static_cast<int>(wparam));
            // A handler may drop the press, or close the window inside its handler.
            if (result == EventResult::DropPress || window->dead) return 0;
            if (window->def.drag_anywhere) {
                // The system's own caption drag; answering WM_NCHITTEST with HTCAPTION instead
                // would turn every move over the surface into a non-client one.
                POINT cursor{};
                // WM_NCLBUTTONDOWN wants screen coordinates. Capture is released so the system's
                // move loop can take the mouse, and SendMessageA returns only when the drag ends.
                GetCursorPos(&cursor);
                ReleaseCapture();
                SendMessageA(hwnd, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(cursor.x, cursor.y));
            }
            return 0;
        }
        case WM_LBUTTONUP:
            if (!on_own_surface(hwnd, lparam)) break;
            toolkit.notify(*window, nullptr, Notification::ButtonUp, mouse_x(lparam),
                           mouse_y(lparam), static_cast<int>(wparam));
            return 0;
        case WM_MOUSEMOVE:
            if (!on_own_surface(hwnd, lparam)) break;
            toolkit.notify(*window, nullptr, Notification::MouseMove, mouse_x(lparam),
                           mouse_y(lparam), static_cast<int>(wparam));
            return 0;
        case WM_SETCURSOR:
            // The child under the cursor keeps its own cursor, because FALSE lets its default
            // handling go on.
            if (reinterpret_cast<HWND>(wparam) != hwnd) return FALSE;  // a control sets its own
            // Other hit codes, such as borders, keep the system's cursors.
            if (LOWORD(lparam) == HTCLIENT) {
                SetCursor(cursor_of(window->def.cursor));
                return TRUE;
            }
            break;
        case WM_ACTIVATE:
            // The focused child is kept on deactivation and given focus again on activation, if it
            // still exists, is visible and is a child. Returning 0 skips the default, which would
            // focus the window itself.
            if (LOWORD(wparam) == WA_INACTIVE) {
                HWND focus = GetFocus();
                if (focus && IsChild(hwnd, focus)) window->last_focus = focus;
            } else if (window->last_focus && IsWindow(window->last_focus) &&
                       IsWindowVisible(window->last_focus) && IsChild(hwnd, window->last_focus)) {
                SetFocus(window->last_focus);
                return 0;
            }
            break;
        default:
            // The TaskbarCreated message comes to every top-level window; only one whose icon was
            // added answers it.
            if (message == toolkit.taskbar_created_message() && window->tray_added) {
                // Explorer came back: the icon has to be added again.
                window->tray_added = false;
                toolkit.set_tray_icon(window->def.id, {}, window->tray_tip);
                return 0;
            }
            break;
    }
    return DefWindowProcA(hwnd, message, wparam, lparam);
}

}  // namespace

WindowState* window_state_of(HWND hwnd) {
    // Only windows of this module's class carry a WindowState in their user data.
    if (!hwnd || static_cast<ATOM>(GetClassLongPtrA(hwnd, GCW_ATOM)) != window_atom) {
        return nullptr;
    }
    return reinterpret_cast<WindowState*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
}

void Win32Toolkit::register_classes() {
    if (window_atom) return;
    WNDCLASSEXA window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = window_proc;
    window_class.hInstance = instance_;
    window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // The program's icon resource with id 1.
    window_class.hIcon = LoadIconA(instance_, MAKEINTRESOURCEA(1));
    window_class.lpszClassName = window_class_name;
    window_atom = RegisterClassExA(&window_class);

    // No CS_DBLCLKS: every press of a label or picture box is a press.
    WNDCLASSEXA surface_class{};
    surface_class.cbSize = sizeof surface_class;
    // Labels, picture boxes and browser boxes all share the surface procedure.
    surface_class.lpfnWndProc = surface_proc;
    surface_class.hInstance = instance_;
    surface_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    surface_class.lpszClassName = surface_class_name;
    RegisterClassExA(&surface_class);
}

}  // namespace mt::win32
