// The article file: its title and how it is shown in an article box.
#pragma once

#include "common/text.h"

namespace mt::reader {

inline constexpr const char* paragraph_mark = "<be>";
// A blank line and an indent of two ideographic spaces before every paragraph.
inline constexpr const char* paragraph_break = "\r\n\r\n　　";

// The bytes between the first start marker and the first end marker; with the empty start
// marker, everything before the first end marker.
GbkText extract_article_title(const GbkText& text, const GbkText& start_marker,
                              const GbkText& end_marker);

// Every mark becomes a paragraph break, then every title followed by a blank line goes.
GbkText render_article_text(const GbkText& raw_text, const GbkText& title);

}  // namespace mt::reader
