// Browser boxes: a surface that holds the WebBrowser control (browser_host.cpp); its address is
// what it shows, not its text.
#include <windows.h>

#include "common/win32/window_state.h"

namespace mt::win32 {
namespace {

void created(Control& control) {
    RECT place{0, 0, control.def->width, control.def->height};
    control.browser = create_browser(control.hwnd, place);
}

void released(Control& control) {
    destroy_browser(control.browser);
    control.browser = nullptr;
}

}  // namespace

extern const KindTraits browser_box_kind{.kind = ControlKind::HtmlBrowserBox,
                                         .window_class = surface_class_name,
                                         .created = created,
                                         .paint = paint_behind,
                                         .sets_design_text = false,
                                         .released = released};

}  // namespace mt::win32
