// The program's run and its three message loops: the program's own, a modal window's, and
// process_events. Each takes one message at a time through dispatch.
#include <windows.h>
// The headers below need the types of windows.h.
#include <commctrl.h>
#include <ole2.h>

#include <cstring>

#include "common/win32/window_state.h"

namespace mt::win32 {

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
            dispatch(message);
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

void Win32Toolkit::dispatch(MSG& message) {
    if (filter_message(message)) return;
    TranslateMessage(&message);
    DispatchMessageA(&message);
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
        dispatch(message);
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
        dispatch(message);
    }
}

void Win32Toolkit::reap() {
    if (dispatch_depth_ == 0) graveyard_.clear();
}

}  // namespace mt::win32
