// Timers: no window of their own, a timer of the window they belong to.
#include <windows.h>

#include "common/property_rules.h"
#include "common/win32/messages.h"
#include "common/win32/window_state.h"

namespace mt::win32 {
namespace {

void start(Control& timer) {
    if (timer.interval > 0) {
        SetTimer(timer.window->hwnd, first_timer_id + timer.index,
                 static_cast<UINT>(timer.interval), nullptr);
    }
}

void stop(Control& timer) { KillTimer(timer.window->hwnd, first_timer_id + timer.index); }

}  // namespace

void set_interval(Control& timer, std::int64_t interval) {
    KillTimer(timer.window->hwnd, first_timer_id + timer.index);
    timer.interval = kept_interval(interval);
    start(timer);
}

extern const KindTraits timer_kind{.kind = ControlKind::Timer, .created = start, .released = stop};

}  // namespace mt::win32
