/*
 * Pulls an article's title out of its raw file text, and turns the raw text into what an article
 * box shows.
 */
#include "reader/article_text.h"

namespace mt::reader {

GbkText extract_article_title(const GbkText& text, const GbkText& start_marker,
                              const GbkText& end_marker) {
    std::int64_t ps = find_text(text, start_marker);
    std::int64_t ls = text_length(start_marker);
    std::int64_t pe = find_text(text, end_marker);
    // The start is just past the start marker and the length is the gap up to the end marker: a
    // start marker at p and an end marker at p+4, with a one-byte start marker, give 3 bytes.
    return mid_text(text, ps + ls, pe - ps - ls);
}

GbkText render_article_text(const GbkText& raw_text, const GbkText& title) {
    GbkText rendered = replace_text(raw_text, paragraph_mark, paragraph_break);
    // After the first replacement, a title followed by a mark reads title, blank line, indent, so
    // this drops the title and blank line and keeps the indent.
    return replace_text(rendered, title + "\r\n\r\n", "");
}

}  // namespace mt::reader
