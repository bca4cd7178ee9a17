// Picture boxes: surfaces that draw their picture stretched over what lies behind them.
#include <windows.h>

#include "common/win32/window_state.h"

namespace mt::win32 {
namespace {

void paint(Control& control, HDC dc, const RECT& client) {
    paint_behind(control, dc, client);
    if (const Picture* picture = control.window->toolkit->picture(control.def->picture)) {
        draw_picture(dc, *picture, client);
    }
}

}  // namespace

extern const KindTraits picture_box_kind{
    .kind = ControlKind::PictureBox, .window_class = surface_class_name, .paint = paint};

}  // namespace mt::win32
