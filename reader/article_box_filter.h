// The article boxes refuse their context menu and the copy command, and a press hides the caret.
// Direct user32 calls on Windows; on the host the calls are recorded for the tests.
#pragma once

#include <cstdint>
#include <vector>

namespace mt::reader {

// Puts article_box_window_proc in front of the box's procedure and gives back the former one.
// The filter forwards what it does not refuse to the procedure held in `saved_window_proc`,
// which must outlive the box.
std::uintptr_t subclass_article_box(std::uintptr_t handle, const std::uintptr_t& saved_window_proc);
void hide_caret(std::uintptr_t handle);

#ifndef _WIN32
struct HostFilterLog {
    std::vector<std::uintptr_t> subclassed;  // in call order
    std::vector<std::uintptr_t> carets_hidden;
};
// The former procedure that every box reports on the host.
inline constexpr std::uintptr_t host_edit_box_procedure = 0xED17B0C5;
HostFilterLog& host_filter_log();
#endif

}  // namespace mt::reader
