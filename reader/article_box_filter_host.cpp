/*
 * Records each subclassed and each caret-hidden handle, in call order, in one static log for the
 * tests; the saved field is ignored.
 */
#include "reader/article_box_filter.h"

namespace mt::reader {

HostFilterLog& host_filter_log() {
    static HostFilterLog log;
    return log;
}

std::uintptr_t subclass_article_box(std::uintptr_t handle, const std::uintptr_t&) {
    host_filter_log().subclassed.push_back(handle);
    return host_edit_box_procedure;
}

void hide_caret(std::uintptr_t handle) { host_filter_log().carets_hidden.push_back(handle); }

}  // namespace mt::reader
