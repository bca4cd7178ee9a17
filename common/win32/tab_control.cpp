// Tab controls: the tab strip and page area painted from the control's palette, and the controls
// of each page, shown only while their page is selected.
#include <windows.h>
// The headers below need the types of windows.h.
#include <commctrl.h>

#include <string>

#include "common/win32/scoped_gdi.h"
#include "common/win32/window_state.h"

namespace mt::win32 {
namespace {

enum PaletteEntry { ground = 0, text = 1, border = 2, other_ground = 3 };
constexpr Colour fallback_palette[4] = {theme_blue, white, black, rgb(236, 236, 236)};

COLORREF palette_colour(const Control& tab, PaletteEntry entry) {
    Colour colour = tab.def->palette[entry];
    return colour == no_colour ? fallback_palette[entry] : colour;
}

void fill(HDC dc, const RECT& area, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &area, brush);
    DeleteObject(brush);
}

void frame(HDC dc, const RECT& area, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FrameRect(dc, &area, brush);
    DeleteObject(brush);
}

// The strip of tabs and the page's ground, into the memory DC of the tab's client size.
void draw_tabs(Control& tab, HDC memory, const RECT& client) {
    paint_behind(tab, memory, client);
    int count = static_cast<int>(SendMessageA(tab.hwnd, TCM_GETITEMCOUNT, 0, 0));
    RECT first{};
    LONG strip_bottom = 0;
    if (count > 0 && SendMessageA(tab.hwnd, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first))) {
        strip_bottom = first.bottom;
    }
    RECT page{client.left, strip_bottom, client.right, client.bottom};
    fill(memory, page, palette_colour(tab, ground));

    Selection font(memory, tab.font_handle);
    SetBkMode(memory, TRANSPARENT);
    int selected = static_cast<int>(SendMessageA(tab.hwnd, TCM_GETCURSEL, 0, 0));
    for (int i = 0; i < count; ++i) {
        RECT item{};
        if (!SendMessageA(tab.hwnd, TCM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&item))) continue;
        char caption[256]{};
        TCITEMA query{};
        query.mask = TCIF_TEXT;
        query.pszText = caption;
        query.cchTextMax = sizeof caption;
        SendMessageA(tab.hwnd, TCM_GETITEMA, i, reinterpret_cast<LPARAM>(&query));
        if (i == selected) {
            // The selected tab stands a little higher and runs into the page.
            RECT raised{item.left, item.top > 2 ? item.top - 2 : 0, item.right, strip_bottom};
            fill(memory, raised, palette_colour(tab, ground));
            SetTextColor(memory, palette_colour(tab, text));
            DrawTextA(memory, caption, -1, &raised,
                      DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        } else {
            RECT face{item.left, item.top, item.right, strip_bottom};
            fill(memory, face, palette_colour(tab, other_ground));
            RECT edge{face.left, face.top, face.right + 1, face.bottom};
            frame(memory, edge, palette_colour(tab, border));
            SetTextColor(memory, palette_colour(tab, border));
            DrawTextA(memory, caption, -1, &face,
                      DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
    }
}

}  // namespace

COLORREF page_ground(const Control& tab) { return palette_colour(tab, ground); }

// The page runs below the strip across the whole width: the tab is painted without a frame, and
// a page control as wide as the tab would otherwise stick out on the right.
RECT page_area(const Control& tab) {
    RECT area{};
    GetClientRect(tab.hwnd, &area);
    RECT inner = area;
    SendMessageA(tab.hwnd, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&inner));
    area.top = inner.top;
    MapWindowPoints(tab.hwnd, GetParent(tab.hwnd), reinterpret_cast<POINT*>(&area), 2);
    return area;
}

void layout_page_control(Control& control) {
    if (!control.tab || !control.hwnd) return;
    RECT area = page_area(*control.tab);
    RECT place{};
    GetWindowRect(control.hwnd, &place);
    int width = place.right - place.left;
    int height = place.bottom - place.top;
    // Right above the tab (and the page controls placed before), below the controls that the
    // definition puts after the tab.
    const auto& placed = control.tab->page_controls;
    HWND below = placed.size() > 1 ? placed[placed.size() - 2]->hwnd : control.tab->hwnd;
    HWND after = GetWindow(below, GW_HWNDPREV);
    if (after == control.hwnd) after = GetWindow(after, GW_HWNDPREV);
    SetWindowPos(control.hwnd, after ? after : HWND_TOP, area.left + control.def->left,
                 area.top + control.def->top, width, height, SWP_NOACTIVATE);
}

void show_page(Control& tab, int page) {
    tab.current_tab = page;
    // Hide the old page first, so that the two never overlap on the screen.
    for (Control* control : tab.page_controls) {
        if (!should_show(*control)) refresh_shown(*control);
    }
    for (Control* control : tab.page_controls) {
        if (should_show(*control)) refresh_shown(*control);
    }
}

void tab_selection_changed(Control& tab) {
    int selected = static_cast<int>(SendMessageA(tab.hwnd, TCM_GETCURSEL, 0, 0));
    if (selected < 0 || selected == tab.current_tab) return;
    show_page(tab, selected);
    tab.window->toolkit->notify(*tab.window, &tab, Notification::TabSelected);
}

namespace {

bool message(Control& tab, UINT& message, WPARAM, LPARAM, LRESULT& result) {
    switch (message) {
        case WM_ERASEBKGND:
            result = 1;
            return true;
        case WM_PAINT:
            paint_buffered(tab, draw_tabs);
            result = 0;
            return true;
        default:
            return false;
    }
}

void created(Control& tab) {
    const std::vector<const char*>& tabs = tab.def->tabs;
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>(tabs[i]);
        SendMessageA(tab.hwnd, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
    }
}

}  // namespace

extern const KindTraits tab_control_kind{.kind = ControlKind::TabControl,
                                         .window_class = WC_TABCONTROLA,
                                         .style = TCS_SINGLELINE | TCS_FOCUSNEVER,
                                         .created = created,
                                         .message = message,
                                         .frames_others = true,
                                         .holds_pages = true};

}  // namespace mt::win32
