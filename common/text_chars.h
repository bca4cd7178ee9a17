// Character tests and the full-width folding that the text operations' source files share.
#pragma once

#include <string>
#include <string_view>

namespace mt {

inline bool is_blank(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

// Full-width characters of row A3 and the ideographic space as ASCII; other characters unchanged.
std::string fold_full_width(std::string_view t);

}  // namespace mt
