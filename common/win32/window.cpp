// Top-level windows: building them from definitions, their window procedure, the message loops,
// deferred destruction, message boxes and the end of the program.
#include <windows.h>
// The headers below need the types of windows.h.
#include <commctrl.h>
#include <ole2.h>
#include <windowsx.h>

#include <algorithm>
#include <cstring>

#include "common/win32/messages.h"
#include "common/win32/window_state.h"

namespace mt::win32 {
namespace {

ATOM window_atom = 0;

// A window without a control box has no system menu: neither Alt+Space nor its taskbar button
// opens one.
DWORD window_style(const WindowDefinition& def) {
    return WS_POPUP | WS_CLIPCHILDREN | (def.control_box ? WS_SYSMENU : 0);
}

HCURSOR cursor_of(Cursor cursor) {
    return LoadCursorA(nullptr, cursor == Cursor::Hand ? IDC_HAND : IDC_ARROW);
}

bool has_menu_bar(const WindowDefinition& def) {
    return std::any_of(def.menu.begin(), def.menu.end(), [](const MenuItemDefinition& item) {
        return item.level == 0 && !item.hidden;
    });
}

// Adds the items of [begin, end) to menu; an item followed by deeper ones becomes a submenu.
void fill_menu(HMENU menu, const std::vector<MenuItemDefinition>& items, std::size_t begin,
               std::size_t end) {
    std::size_t i = begin;
    while (i < end) {
        const MenuItemDefinition& item = items[i];
        std::size_t next = i + 1;
        while (next < end && items[next].level > item.level) ++next;
        if (!item.hidden) {
            if (next > i + 1) {
                HMENU sub = CreatePopupMenu();
                fill_menu(sub, items, i + 1, next);
                AppendMenuA(menu, MF_STRING | MF_POPUP, reinterpret_cast<UINT_PTR>(sub),
                            item.caption);
            } else {
                AppendMenuA(menu, MF_STRING, first_menu_command + i, item.caption);
            }
        }
        i = next;
    }
}

LRESULT CALLBACK window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

// The system-menu commands that a window takes, from the system menu, its keys or the taskbar.
bool takes_command(const WindowDefinition& def, WPARAM command) {
    switch (command & 0xFFF0) {
        case SC_SIZE:
        case SC_MINIMIZE:
        case SC_MAXIMIZE:
            return false;
        case SC_MOVE:
            return def.movable;
        default:
            return true;
    }
}

// The system menu offers only what the window takes; Restore goes too, as nothing is ever
// minimised or maximised, and so does a separator left at the top.
void trim_system_menu(HWND hwnd, const WindowDefinition& def) {
    HMENU menu = GetSystemMenu(hwnd, FALSE);
    if (!menu) return;
    for (UINT command : {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE}) {
        if (command == SC_RESTORE || !takes_command(def, command)) {
            DeleteMenu(menu, command, MF_BYCOMMAND);
        }
    }
    while (GetMenuItemCount(menu) > 0 && (GetMenuState(menu, 0, MF_BYPOSITION) & MF_SEPARATOR)) {
        DeleteMenu(menu, 0, MF_BYPOSITION);
    }
}

BOOL CALLBACK destroy_if_menu(HWND hwnd, LPARAM) {
    char name[8]{};
    if (GetClassNameA(hwnd, name, sizeof name) && std::strcmp(name, "#32768") == 0) {
        DestroyWindow(hwnd);
    }
    return TRUE;
}

// A wait that starts while a menu of this thread is open (a timer tick runs inside the menu's own
// loop) would find the menu holding the mouse and keys until that loop runs again, which is only
// after the wait: nothing could end the wait. EndMenu ends the loop when it next runs; the menu's
// windows go now, which lets the input go with them (Wine keeps it until then otherwise).
void close_menus() {
    EndMenu();
    EnumThreadWindows(GetCurrentThreadId(), destroy_if_menu, 0);
}

}  // namespace

WindowState* window_state_of(HWND hwnd) {
    if (!hwnd || static_cast<ATOM>(GetClassLongPtrA(hwnd, GCW_ATOM)) != window_atom) {
        return nullptr;
    }
    return reinterpret_cast<WindowState*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
}

// Builds the popup of the items below `item`: those after it with a higher level, up to the next
// item of its level or lower.
HMENU build_popup_menu(const WindowDefinition& def, std::size_t item) {
    std::size_t end = item + 1;
    while (end < def.menu.size() && def.menu[end].level > def.menu[item].level) ++end;
    HMENU menu = CreatePopupMenu();
    fill_menu(menu, def.menu, item + 1, end);
    return menu;
}

COLORREF ground_colour(const WindowState& window) {
    return window.def.background == no_colour ? GetSysColor(COLOR_BTNFACE) : window.def.background;
}

void render_ground(WindowState& window) {
    RECT client{};
    GetClientRect(window.hwnd, &client);
    SIZE size{std::max<LONG>(client.right, 1), std::max<LONG>(client.bottom, 1)};
    window.toolkit->take_preparation(window);
    if (window.ground && size.cx == window.ground_size.cx && size.cy == window.ground_size.cy) {
        return;
    }
    const Picture* picture = window.toolkit->picture(window.def.background_picture);
    HBITMAP bitmap =
        render_ground_bitmap(size, ground_colour(window), picture, window.def.picture_rule);
    if (!bitmap) return;
    if (window.ground) DeleteObject(window.ground);
    window.ground = bitmap;
    window.ground_size = size;
}

void paint_behind(Control& control, HDC dc, const RECT& area) {
    if (control.tab) {
        HBRUSH brush = CreateSolidBrush(page_ground(*control.tab));
        FillRect(dc, &area, brush);
        DeleteObject(brush);
        return;
    }
    WindowState& window = *control.window;
    HBRUSH brush = CreateSolidBrush(ground_colour(window));
    FillRect(dc, &area, brush);
    DeleteObject(brush);
    render_ground(window);
    if (!window.ground) return;
    // The control's area in the window's client coordinates, cut to the rendered ground.
    POINT origin{0, 0};
    MapWindowPoints(control.hwnd, window.hwnd, &origin, 1);
    RECT source{origin.x + area.left, origin.y + area.top, origin.x + area.right,
                origin.y + area.bottom};
    RECT ground{0, 0, window.ground_size.cx, window.ground_size.cy};
    RECT cut{};
    if (!IntersectRect(&cut, &source, &ground)) return;
    HDC ground_dc = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(ground_dc, window.ground);
    BitBlt(dc, cut.left - origin.x, cut.top - origin.y, cut.right - cut.left, cut.bottom - cut.top,
           ground_dc, cut.left, cut.top, SRCCOPY);
    SelectObject(ground_dc, old);
    DeleteDC(ground_dc);
}

namespace {

void paint_window(WindowState& window) {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window.hwnd, &paint);
    render_ground(window);
    HDC ground_dc = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(ground_dc, window.ground);
    const RECT& r = paint.rcPaint;
    BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, ground_dc, r.left, r.top,
           SRCCOPY);
    SelectObject(ground_dc, old);
    DeleteDC(ground_dc);
    EndPaint(window.hwnd, &paint);
}

// A press or move over the window's own surface, not over one of its controls.
bool on_own_surface(HWND hwnd, LPARAM lparam) {
    POINT point{mouse_x(lparam), mouse_y(lparam)};
    return ChildWindowFromPointEx(hwnd, point, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT) == hwnd;
}

bool is_mouse(Notification notification) {
    return notification == Notification::ButtonDown || notification == Notification::ButtonUp ||
           notification == Notification::MouseMove;
}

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

Control* child_control(WindowState& window, WPARAM id) {
    std::size_t index = static_cast<std::size_t>(LOWORD(id)) - first_control_id;
    if (LOWORD(id) < first_control_id || index >= window.controls.size()) return nullptr;
    return window.controls[index].get();
}

LRESULT CALLBACK window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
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
            if (header.code == static_cast<UINT>(TCN_SELCHANGE)) {
                if (Control* control = child_control(*window, header.idFrom)) {
                    tab_selection_changed(*control);
                }
            }
            break;
        }
        case WM_TIMER: {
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
            if (window->destroy_requested && !window->dead) DestroyWindow(hwnd);
            return 0;
        case WM_SYSCOMMAND:
            if (!takes_command(window->def, wparam)) return 0;
            break;
        case WM_CLOSE:
            DestroyWindow(hwnd);
            return 0;
        case WM_DESTROY:
            toolkit.window_destroyed(*window);
            return 0;
        case WM_NCDESTROY:
            SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
            window->hwnd = nullptr;
            break;
        case WM_LBUTTONDOWN: {
            if (!on_own_surface(hwnd, lparam)) break;
            EventResult result =
                toolkit.notify(*window, nullptr, Notification::ButtonDown, mouse_x(lparam),
                               mouse_y(lparam), static_cast<int>(wparam));
            if (result == EventResult::DropPress || window->dead) return 0;
            if (window->def.drag_anywhere) {
                // The system's own caption drag; answering WM_NCHITTEST with HTCAPTION instead
                // would turn every move over the surface into a non-client one.
                POINT cursor{};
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
            if (reinterpret_cast<HWND>(wparam) != hwnd) return FALSE;  // a control sets its own
            if (LOWORD(lparam) == HTCLIENT) {
                SetCursor(cursor_of(window->def.cursor));
                return TRUE;
            }
            break;
        case WM_ACTIVATE:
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

Win32Toolkit::Win32Toolkit(PictureDecoder png, PictureDecoder jpeg)
    : decode_png_(png), decode_jpeg_(jpeg) {}

Win32Toolkit::~Win32Toolkit() {
    for (auto& [name, font] : fonts_) DeleteObject(font);
    for (auto& [name, picture] : pictures_) {
        if (picture) free_picture(*picture);
    }
}

void Win32Toolkit::register_classes() {
    if (window_atom) return;
    WNDCLASSEXA window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = window_proc;
    window_class.hInstance = instance_;
    window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    window_class.hIcon = LoadIconA(instance_, MAKEINTRESOURCEA(1));
    window_class.lpszClassName = window_class_name;
    window_atom = RegisterClassExA(&window_class);

    // No CS_DBLCLKS: every press of a label or picture box is a press.
    WNDCLASSEXA surface_class{};
    surface_class.cbSize = sizeof surface_class;
    surface_class.lpfnWndProc = surface_proc;
    surface_class.hInstance = instance_;
    surface_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    surface_class.lpszClassName = surface_class_name;
    RegisterClassExA(&surface_class);
}

int Win32Toolkit::run(const WindowDefinition& start_window, void* context) {
    context_ = context;
    instance_ = GetModuleHandleA(nullptr);
    ole_ready_ = SUCCEEDED(OleInitialize(nullptr));

    char path[MAX_PATH + 1]{};
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (length > 0 && length < MAX_PATH) {
        if (char* slash = strrchr(path, '\\')) {
            slash[1] = '\0';
            SetCurrentDirectoryA(path);
        }
    }

    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
    InitCommonControlsEx(&controls);
    register_classes();
    taskbar_created_message_ = RegisterWindowMessageA("TaskbarCreated");

    int code = 1;
    if (load_window(start_window, false)) {
        MSG message{};
        for (;;) {
            BOOL got = GetMessageA(&message, nullptr, 0, 0);
            if (got == 0) {
                code = static_cast<int>(message.wParam);
                break;
            }
            if (got == -1) break;
            if (!filter_message(message)) {
                TranslateMessage(&message);
                DispatchMessageA(&message);
            }
            reap();
        }
    }
    std::vector<HWND> left_open;
    for (auto& [id, window] : windows_) left_open.push_back(window->hwnd);
    for (HWND hwnd : left_open) DestroyWindow(hwnd);
    dispatch_depth_ = 0;
    reap();
    if (ole_ready_) OleUninitialize();
    ole_ready_ = false;
    return code;
}

bool Win32Toolkit::filter_message(MSG& message) {
    if (message.message != WM_KEYDOWN || message.wParam != VK_ESCAPE || !message.hwnd) {
        return false;
    }
    HWND root = GetAncestor(message.hwnd, GA_ROOT);
    WindowState* window = window_state_of(root);
    if (!window || !window->def.esc_closes) return false;
    // A multi-line edit answers DLGC_WANTALLKEYS for Enter and Tab; the toolkit's own controls
    // never keep Esc, so only a window made by somebody else (the browser's) is asked.
    if (message.hwnd != root && !control_of(message.hwnd)) {
        LRESULT code = SendMessageA(message.hwnd, WM_GETDLGCODE, message.wParam,
                                    reinterpret_cast<LPARAM>(&message));
        if (code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) return false;
    }
    SendMessageA(root, WM_CLOSE, 0, 0);
    return true;
}

void Win32Toolkit::pump_until_gone(WindowId id) {
    MSG message{};
    while (window_exists(id)) {
        BOOL got = GetMessageA(&message, nullptr, 0, 0);
        if (got == 0) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        if (got == -1) return;
        if (!filter_message(message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
}

void Win32Toolkit::process_events() {
    MSG message{};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // Left for the loop that owns the program's end.
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        if (!filter_message(message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
}

void Win32Toolkit::reap() {
    if (dispatch_depth_ == 0) graveyard_.clear();
}

bool Win32Toolkit::load_window(const WindowDefinition& def, bool modal) {
    if (WindowState* open = find(def.id)) {
        if (IsIconic(open->hwnd)) ShowWindow(open->hwnd, SW_RESTORE);
        SetForegroundWindow(open->hwnd);
        BringWindowToTop(open->hwnd);
        return true;
    }
    if (modal) close_menus();
    register_classes();
    auto owned = std::make_unique<WindowState>();
    WindowState& window = *owned;
    window.toolkit = this;
    window.def = def;

    DWORD ex_style = def.taskbar ? WS_EX_APPWINDOW : WS_EX_TOOLWINDOW;
    RECT frame{0, 0, def.width, def.height};
    bool menu_bar = has_menu_bar(def);
    AdjustWindowRectEx(&frame, window_style(def), menu_bar, ex_style);
    int width = frame.right - frame.left;
    int height = frame.bottom - frame.top;
    int left = (GetSystemMetrics(SM_CXSCREEN) - def.width) / 2 + frame.left;
    int top = (GetSystemMetrics(SM_CYSCREEN) - def.height) / 2 + frame.top;
    WindowId id = def.id;
    windows_[id] = std::move(owned);
    HWND hwnd = CreateWindowExA(ex_style, window_class_name, def.caption, window_style(def), left, top,
                                width, height, nullptr, nullptr, instance_, &window);
    if (!hwnd) {
        windows_.erase(id);
        return false;
    }
    window.preparation = start_preparation(*this, def, decode_png_, decode_jpeg_);
    trim_system_menu(hwnd, def);
    if (menu_bar) {
        window.menu_bar = CreateMenu();
        fill_menu(window.menu_bar, def.menu, 0, def.menu.size());
        SetMenu(hwnd, window.menu_bar);
    }

    window.controls.reserve(window.def.controls.size());
    for (std::size_t i = 0; i < window.def.controls.size(); ++i) {
        auto control = std::make_unique<Control>();
        control->window = &window;
        control->def = &window.def.controls[i];
        control->index = i;
        window.by_name.emplace(control->name(), control.get());
        window.controls.push_back(std::move(control));
    }
    for (auto& control : window.controls) create_control(window, *control);
    // Tab controls and group boxes frame other controls: they go below all of them.
    for (auto it = window.controls.rbegin(); it != window.controls.rend(); ++it) {
        ControlKind kind = (*it)->def->kind;
        if ((*it)->hwnd && (kind == ControlKind::TabControl || kind == ControlKind::GroupBox)) {
            SetWindowPos((*it)->hwnd, HWND_BOTTOM, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
    }
    // Controls on tab pages find their tab once every control exists.
    for (auto& control : window.controls) {
        const ControlDefinition& cd = *control->def;
        if (!cd.parent || !control->hwnd) continue;
        auto tab = window.by_name.find(cd.parent);
        if (tab == window.by_name.end() || tab->second->def->kind != ControlKind::TabControl) {
            continue;
        }
        control->tab = tab->second;
        control->page = cd.page;
        tab->second->page_controls.push_back(control.get());
        layout_page_control(*control);
    }
    for (auto& control : window.controls) {
        if (!control->tab) refresh_shown(*control);
    }

    notify(window, nullptr, Notification::Created);
    if (window.dead) return true;  // closed by its own Created handler

    window.created = true;
    if (window.shown_when_created) {
        ShowWindow(hwnd, SW_SHOW);
        UpdateWindow(hwnd);
        SetForegroundWindow(hwnd);
    }
    if (modal) {
        // After the activation: disabling the active window would activate, and raise, another.
        for (auto& [other_id, other] : windows_) {
            if (other_id == id || other->dead || !other->hwnd) continue;
            window.disabled_others.emplace_back(other_id, IsWindowEnabled(other->hwnd) != FALSE);
            EnableWindow(other->hwnd, FALSE);
        }
        pump_until_gone(id);
    }
    return true;
}

void Win32Toolkit::window_destroyed(WindowState& window) {
    window.dead = true;
    remove_tray_icon(window);
    for (auto& control : window.controls) {
        if (control->def->kind == ControlKind::Timer) {
            KillTimer(window.hwnd, first_timer_id + control->index);
        }
        if (control->browser) {
            destroy_browser(control->browser);
            control->browser = nullptr;
        }
    }
    // The others come back before this window goes, so that one of them takes the activation.
    for (auto& [other_id, was_enabled] : window.disabled_others) {
        if (WindowState* other = find(other_id)) EnableWindow(other->hwnd, was_enabled);
    }
    window.disabled_others.clear();
    auto it = windows_.find(window.def.id);
    if (it != windows_.end() && it->second.get() == &window) {
        graveyard_.push_back(std::move(it->second));
        windows_.erase(it);
    }
    if (windows_.empty()) PostQuitMessage(0);
}

void Win32Toolkit::destroy_window(WindowId id) {
    WindowState* window = find(id);
    if (!window || window->destroy_requested) return;
    window->destroy_requested = true;
    PostMessageA(window->hwnd, WMAPP_DESTROY, 0, 0);
}

bool Win32Toolkit::window_exists(WindowId id) { return find(id) != nullptr; }

int Win32Toolkit::show_message(const GbkText& text, int buttons, const GbkText& title) {
    close_menus();
    int answer = MessageBoxA(nullptr, text.c_str(), title.c_str(),
                             MB_TASKMODAL | static_cast<UINT>(buttons));
    // IDOK .. IDNO are 1 .. 7, in the order of the toolkit's results.
    return answer >= IDOK && answer <= IDNO ? answer - IDOK : result_cancel;
}

void Win32Toolkit::end_program(int code) {
    for (auto& [id, window] : windows_) {
        remove_tray_icon(*window);
        for (auto& control : window->controls) {
            if (control->browser) {
                destroy_browser(control->browser);
                control->browser = nullptr;
            }
        }
    }
    if (ole_ready_) OleUninitialize();
    ole_ready_ = false;
    ExitProcess(static_cast<UINT>(code));
}

WindowState* Win32Toolkit::find(WindowId id) {
    auto it = windows_.find(id);
    return it == windows_.end() || it->second->dead ? nullptr : it->second.get();
}

Control* Win32Toolkit::find(WindowId id, std::string_view control) {
    WindowState* window = find(id);
    if (!window) return nullptr;
    auto it = window->by_name.find(control);
    return it == window->by_name.end() ? nullptr : it->second;
}

EventResult Win32Toolkit::notify(WindowState& window, Control* control, Notification notification,
                                 int x, int y, int keys, int tray_kind) {
    ControlKind kind = control ? control->def->kind : ControlKind::Window;
    std::optional<EventKind> event = event_for(notification, kind);
    if (!event) return EventResult::Default;
    const std::vector<Binding>& bindings = control ? control->def->events : window.def.events;
    for (const Binding& binding : bindings) {
        if (binding.event != *event || !binding.handler) continue;
        Event what{*this, *event, window.def.id, control ? control->name() : std::string_view{},
                   x,     y,      keys,          tray_kind};
        // A mouse event's handler finds the cursor where that event happened, not where the
        // pointer has gone since: moves queued behind it are their own events.
        std::optional<POINT> outer_cursor = event_cursor_;
        event_cursor_.reset();
        if (is_mouse(notification)) {
            DWORD at = GetMessagePos();
            event_cursor_ = POINT{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
        }
        ++dispatch_depth_;
        EventResult result = binding.handler(context_, what);
        --dispatch_depth_;
        event_cursor_ = outer_cursor;
        return result;
    }
    return EventResult::Default;
}

void Win32Toolkit::notify_menu_item(WindowState& window, std::size_t item) {
    if (item >= window.def.menu.size()) return;
    const MenuItemDefinition& menu_item = window.def.menu[item];
    std::optional<EventKind> event = event_for(Notification::MenuCommand, ControlKind::MenuItem);
    if (!event || !menu_item.selected) return;
    Event what{*this, *event, window.def.id, menu_item.name};
    ++dispatch_depth_;
    menu_item.selected(context_, what);
    --dispatch_depth_;
}

std::uint32_t Win32Toolkit::tick_count() { return GetTickCount(); }

}  // namespace mt::win32
