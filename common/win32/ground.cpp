// The ground of a window: its background colour with its picture over it, rendered once per size,
// painted into the window and behind each control that lets it show through.
#include <windows.h>

#include <algorithm>

#include "common/win32/scoped_gdi.h"
#include "common/win32/window_state.h"

namespace mt::win32 {

// A background of no_colour means the system's button-face colour, so an unset background matches
// ordinary dialogs.
COLORREF ground_colour(const WindowState& window) {
    return window.def.background == no_colour ? GetSysColor(COLOR_BTNFACE) : window.def.background;
}

// The bitmap is rendered again only when the client size differs from the cached size, but
// take_preparation runs on every call. Each side is at least 1, so an empty client area still gets
// a one-pixel ground.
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
    // On failure the old bitmap and its size stay, so the next call tries again. The old bitmap is
    // deleted only once its successor exists.
    if (!bitmap) return;
    if (window.ground) DeleteObject(window.ground);
    window.ground = bitmap;
    window.ground_size = size;
}

// A control on a tab gets its page's flat colour. Any other control is filled with the window
// colour first, so whatever the bitmap leaves uncovered stays plain.
void paint_behind(Control& control, HDC dc, const RECT& area) {
    if (control.tab) {
        OwnedBrush brush(CreateSolidBrush(page_ground(*control.tab)));
        FillRect(dc, &area, brush);
        return;
    }
    WindowState& window = *control.window;
    {
        OwnedBrush brush(CreateSolidBrush(ground_colour(window)));
        FillRect(dc, &area, brush);
    }
    render_ground(window);
    if (!window.ground) return;
    // The control's area in the window's client coordinates, cut to the rendered ground.
    POINT origin{0, 0};
    MapWindowPoints(control.hwnd, window.hwnd, &origin, 1);
    // With the control at (10, 20) in the window and area (0, 0, 50, 30), source is (10, 20, 60,
    // 50). The cut is drawn back in control coordinates by subtracting the origin.
    RECT source{origin.x + area.left, origin.y + area.top, origin.x + area.right,
                origin.y + area.bottom};
    RECT ground{0, 0, window.ground_size.cx, window.ground_size.cy};
    RECT cut{};
    if (!IntersectRect(&cut, &source, &ground)) return;
    MemoryDc ground_dc(dc);
    Selection selected(ground_dc, window.ground);
    BitBlt(dc, cut.left - origin.x, cut.top - origin.y, cut.right - cut.left, cut.bottom - cut.top,
           ground_dc, cut.left, cut.top, SRCCOPY);
}

void paint_window(WindowState& window) {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window.hwnd, &paint);
    render_ground(window);
    {
        MemoryDc ground_dc(dc);
        Selection selected(ground_dc, window.ground);
        // Only the invalid rectangle is copied, because the bitmap's coordinates are the client's
        // own.
        const RECT& r = paint.rcPaint;
        BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, ground_dc, r.left, r.top,
               SRCCOPY);
    }
    EndPaint(window.hwnd, &paint);
}

}  // namespace mt::win32
