/*
 * Puts a filter procedure in front of an edit box that swallows WM_CONTEXTMENU and WM_COPY. It
 * forwards every other message to the former procedure, found through the address kept in a window
 * property.
 */
#include <windows.h>

#include "reader/article_box_filter.h"

namespace mt::reader {
namespace {

// Where each box finds the saved former procedure: the app's field, stored with the box.
constexpr const char* saved_proc_property = "MtReaderSavedWindowProc";

LRESULT CALLBACK article_box_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_CONTEXTMENU || message == WM_COPY) return 0;
    // The property is read before WM_NCDESTROY removes it, so the box's last message still reaches
    // the former procedure.
    auto* saved = static_cast<const std::uintptr_t*>(GetPropA(window, saved_proc_property));
    if (message == WM_NCDESTROY) RemovePropA(window, saved_proc_property);
    // Until the caller stores the returned former procedure in its field, that field reads zero
    // and messages go to DefWindowProcA.
    if (!saved || !*saved) return DefWindowProcA(window, message, wparam, lparam);
    return CallWindowProcA(reinterpret_cast<WNDPROC>(*saved), window, message, wparam, lparam);
}

}  // namespace

std::uintptr_t subclass_article_box(std::uintptr_t handle,
                                    const std::uintptr_t& saved_window_proc) {
    HWND window = reinterpret_cast<HWND>(handle);
    if (!window) return 0;
    // The property holds the field's address, not its value, so the caller's later write to the
    // field is seen by the filter.
    SetPropA(window, saved_proc_property,
             const_cast<void*>(static_cast<const void*>(&saved_window_proc)));
    return static_cast<std::uintptr_t>(SetWindowLongPtrA(
        window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&article_box_window_proc)));
}

void hide_caret(std::uintptr_t handle) { HideCaret(reinterpret_cast<HWND>(handle)); }

}  // namespace mt::reader
