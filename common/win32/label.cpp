// Labels and transparent labels: surfaces that draw their text, a label over its own colour, a
// transparent label on one line over what lies behind it.
#include <windows.h>

#include "common/win32/window_state.h"

namespace mt::win32 {
namespace {

void paint_label(Control& control, HDC dc, const RECT& client) {
    fill_back(control, dc, client);
    draw_label_text(control, dc, client);
}

void paint_transparent_label(Control& control, HDC dc, const RECT& client) {
    paint_behind(control, dc, client);
    draw_label_text(control, dc, client);
}

}  // namespace

extern const KindTraits label_kind{
    .kind = ControlKind::Label, .window_class = surface_class_name, .paint = paint_label};

extern const KindTraits transparent_label_kind{.kind = ControlKind::TransparentLabel,
                                               .window_class = surface_class_name,
                                               .paint = paint_transparent_label};

}  // namespace mt::win32
