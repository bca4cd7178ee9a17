/*
 * Implements the GBK byte-text operations declared in text.h, plus the full-width folding of
 * text_chars.h. A byte of 0x80 or above is taken with the next byte as one character, so next_char
 * is the only way these functions step. find_text, replace_text and split_text all search through
 * find_match, which accepts a match only at a character start and only where it ends on a
 * character end. clamp_start turns public 1-based starts into 0-based offsets. parse_integer and
 * to_integer(double) saturate at the 64-bit range instead of overflowing.
 */
#include "common/text.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "common/text_chars.h"

namespace mt {
namespace {

constexpr std::size_t npos = std::string_view::npos;

bool is_lead(unsigned char c) { return c >= 0x80; }

// The offset of the character after the one that starts at p; a lone lead byte at the end is a
// character of its own.
std::size_t next_char(std::string_view t, std::size_t p) {
    // E.g. in "A\xB0\xA1", next_char at 1 gives 3; a lead byte as the last byte gives p + 1, the
    // size.
    return is_lead(static_cast<unsigned char>(t[p])) && p + 1 < t.size() ? p + 2 : p + 1;
}

// The first character start at or after offset p.
std::size_t char_start_at_or_after(std::string_view t, std::size_t p) {
    // Walks from offset 0 because a trail byte can look like a lead or ASCII byte, so character
    // starts cannot be found by stepping backwards; e.g. in "\xB0\x41", p = 1 gives 2, so the
    // trail 'A' is never a start.
    std::size_t q = 0;
    while (q < p && q < t.size()) q = next_char(t, q);
    return q;
}

unsigned char fold(unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

// Does sought stand at character start p, ending at a character end? Only single-byte characters
// of the text fold with ignore_case, never a trail byte.
bool matches_at(std::string_view t, std::size_t p, std::string_view s, bool ignore_case) {
    // p is at most the size here, so the subtraction cannot wrap.
    if (s.size() > t.size() - p) return false;
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(t[p + i]);
        auto d = static_cast<unsigned char>(s[i]);
        if (is_lead(c)) {
            if (c != d) return false;
            if (p + i + 1 < t.size()) {
                // Sought must hold both bytes of the text's character; a sought text ending on the
                // lead alone would split it.
                if (i + 1 == s.size() || t[p + i + 1] != s[i + 1]) return false;
                i += 2;
            } else {
                ++i;
            }
        } else {
            if (ignore_case ? fold(c) != fold(d) : c != d) return false;
            ++i;
        }
    }
    return true;
}

// The first match of a non-empty sought text at a character start at or after the character
// start `from`, or npos.
std::size_t find_match(std::string_view t, std::string_view s, std::size_t from, bool ignore_case) {
    if (ignore_case) {
        // Tries each character start in turn; it stops once fewer bytes are left than sought has.
        for (std::size_t p = from; p < t.size() && s.size() <= t.size() - p; p = next_char(t, p)) {
            if (matches_at(t, p, s, true)) return p;
        }
        return npos;
    }
    std::size_t cursor = from;
    for (;;) {
        // A raw byte match may start on a trail byte: the cursor is advanced by characters up to
        // q, and if it steps past q the search resumes from the cursor.
        std::size_t q = t.find(s, cursor);
        if (q == npos) return npos;
        while (cursor < q) cursor = next_char(t, cursor);
        if (cursor == q) {
            if (matches_at(t, q, s, false)) return q;
            cursor = next_char(t, cursor);
        }
    }
}

// The 0-based offset of a 1-based start, at most the text's size (64-bit starts on 32-bit hosts).
std::size_t clamp_start(std::int64_t start, std::size_t size) {
    if (start < 1) return 0;
    // Compared as 64-bit so a large start is not narrowed on a 32-bit host; e.g. start 9 on a
    // 3-byte text gives 3, which callers treat as past the end.
    return static_cast<std::uint64_t>(start - 1) < size ? static_cast<std::size_t>(start - 1)
                                                        : size;
}

}  // namespace

std::string fold_full_width(std::string_view t) {
    std::string out;
    out.reserve(t.size());
    for (std::size_t p = 0; p < t.size();) {
        std::size_t q = next_char(t, p);
        // Only a complete double-byte character is considered for folding.
        if (q == p + 2) {
            auto lead = static_cast<unsigned char>(t[p]);
            auto trail = static_cast<unsigned char>(t[p + 1]);
            if (lead == 0xA3 && trail >= 0xA1 && trail <= 0xFE) {
                // Row A3 trails 0xA1 to 0xFE map to ASCII 0x21 to 0x7E; e.g. A3 B1 becomes '1'.
                out += static_cast<char>(trail - 0x80);
            } else if (lead == 0xA1 && trail == 0xA1) {
                out += ' ';
            } else {
                out.append(t.substr(p, 2));
            }
        } else {
            out += t[p];
        }
        p = q;
    }
    return out;
}

namespace {

std::int64_t parse_integer(std::string_view t) {
    std::size_t p = 0;
    while (p < t.size() && is_blank(static_cast<unsigned char>(t[p]))) ++p;
    bool negative = false;
    if (p < t.size() && (t[p] == '+' || t[p] == '-')) negative = t[p++] == '-';
    // Accumulated as a negative number, which reaches the lowest value too.
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0;
    bool saturated = false;
    for (; p < t.size() && is_digit(static_cast<unsigned char>(t[p])); ++p) {
        int digit = t[p] - '0';
        // Equivalent to value * 10 - digit >= lowest without overflowing; division truncating
        // toward zero rounds the negative bound up, which keeps it exact.
        if (value < (lowest + digit) / 10) {
            saturated = true;
            break;
        }
        value = value * 10 - digit;
    }
    // Later digits are ignored once the range is left.
    if (saturated) return negative ? lowest : std::numeric_limits<std::int64_t>::max();
    if (negative) return value;
    // Unsigned "9223372036854775808" reaches lowest exactly and saturates to the maximum; a lone
    // sign gives 0.
    return value == lowest ? std::numeric_limits<std::int64_t>::max() : -value;
}

}  // namespace

GbkText to_text(const ByteBlock& block) { return GbkText(block.view()); }

GbkText to_text(std::int64_t value) {
    char digits[24];
    // 24 bytes hold the longest result, the 20 characters of the lowest value, so to_chars cannot
    // fail here.
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    return GbkText(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

ByteBlock to_bytes(const GbkText& text) { return ByteBlock(text.str()); }

std::int64_t to_integer(const GbkText& text) { return parse_integer(text.view()); }

std::int64_t to_integer(double value) {
    if (std::isnan(value)) return 0;
    // 2^63 is exact as a double; the range check runs before the conversion.
    constexpr double limit = 9223372036854775808.0;
    // Converting a double outside the range is undefined behaviour in C++, so the limits are
    // returned directly.
    if (value >= limit) return std::numeric_limits<std::int64_t>::max();
    if (value <= -limit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

std::int64_t text_length(const GbkText& text) { return static_cast<std::int64_t>(text.size()); }

GbkText mid_text(const GbkText& text, std::int64_t start, std::int64_t length) {
    std::int64_t p = start - 1;
    std::int64_t size = text_length(text);
    // Unlike find_text, a start below 1 gives an empty text. E.g. mid_text("abc", 2, 10): p = 1, n
    // = 2, giving "bc".
    if (p < 0 || p >= size || length <= 0) return GbkText();
    std::int64_t n = length < size - p ? length : size - p;
    return GbkText(text.view().substr(static_cast<std::size_t>(p), static_cast<std::size_t>(n)));
}

GbkText text_left(const GbkText& text, std::int64_t n) {
    if (n <= 0) return GbkText();
    std::size_t size = text.size();
    // Counts bytes, so the result may end on the lead byte of a double-byte character.
    std::size_t k = static_cast<std::uint64_t>(n) < size ? static_cast<std::size_t>(n) : size;
    return GbkText(text.view().substr(0, k));
}

GbkText text_right(const GbkText& text, std::int64_t n) {
    if (n <= 0) return GbkText();
    std::size_t size = text.size();
    std::size_t k = static_cast<std::uint64_t>(n) < size ? static_cast<std::size_t>(n) : size;
    return GbkText(text.view().substr(size - k));
}

std::int64_t find_text(const GbkText& text, const GbkText& sought, std::int64_t start,
                       bool ignore_case) {
    std::string_view t = text.view();
    std::size_t from = clamp_start(start, t.size());
    // A start past the end gives -1 even for an empty sought text.
    if (from >= t.size()) return -1;
    // The clamped start is returned as is, even if it falls on a trail byte.
    if (sought.empty()) return static_cast<std::int64_t>(from) + 1;
    std::size_t p = find_match(t, sought.view(), char_start_at_or_after(t, from), ignore_case);
    return p == npos ? -1 : static_cast<std::int64_t>(p) + 1;
}

GbkText replace_text(const GbkText& text, const GbkText& sought, const GbkText& replacement,
                     std::int64_t start, std::int64_t count, bool case_sensitive) {
    std::string_view t = text.view();
    std::string_view s = sought.view();
    std::size_t from = clamp_start(start, t.size());
    if (s.empty() || count == 0 || from >= t.size()) return text;

    std::string out;
    out.reserve(t.size());
    // The bytes before the first character start at or after `from` are copied unchanged.
    std::size_t cursor = char_start_at_or_after(t, from);
    out.append(t.substr(0, cursor));
    for (std::int64_t done = 0; count < 0 || done < count; ++done) {
        std::size_t p = find_match(t, s, cursor, !case_sensitive);
        if (p == npos) break;
        out.append(t.substr(cursor, p - cursor));
        out.append(replacement.view());
        // The search resumes after the replaced bytes, so matches never overlap: "aaa" with sought
        // "aa" becomes "Xa".
        cursor = p + s.size();
    }
    out.append(t.substr(cursor));
    return GbkText(std::move(out));
}

std::vector<GbkText> split_text(const GbkText& text, const GbkText& delimiter,
                                std::optional<std::int64_t> maximum) {
    std::vector<GbkText> items;
    std::string_view t = text.view();
    std::string_view d = delimiter.view();
    // An empty text gives no item, even with an empty delimiter.
    if (t.empty() || (maximum && *maximum <= 0)) return items;
    if (d.empty()) {
        items.emplace_back(t);
        return items;
    }
    std::size_t cursor = 0;
    while (!maximum || static_cast<std::int64_t>(items.size()) < *maximum) {
        std::size_t p = find_match(t, d, cursor, false);
        if (p == npos) break;
        items.emplace_back(t.substr(cursor, p - cursor));
        cursor = p + d.size();
    }
    bool stopped = maximum && static_cast<std::int64_t>(items.size()) >= *maximum;
    // After the last delimiter, the rest becomes one more item only if the maximum was not reached
    // and the rest is non-empty: "a,b," gives a and b, and "a,b,c" with maximum 2 also gives a and
    // b.
    if (!stopped && cursor < t.size()) items.emplace_back(t.substr(cursor));
    return items;
}

}  // namespace mt
