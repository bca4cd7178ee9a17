// Input: four parameter bytes (start, count, maximum, flags), then NUL-separated fields: text,
// sought, replacement, delimiter. A GbkText holds no NUL, so NUL is a free separator.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/random.h"
#include "common/text.h"
#include "reader/article_text.h"

namespace {

// abort turns a failed check into a crash the fuzzer records, after the condition text is printed;
// do-while(0) lets CHECK stand as one statement after an if.
#define CHECK(condition)                                                                       \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (0)

using mt::GbkText;

// Walks GBK characters from byte 0. A byte of 0x80 or more with a following byte makes a 2-byte
// character, and anything else takes 1. For bytes D6 D0 61, the walk visits offsets 0, 2 and 3, so
// offset 1 is not a start.
bool is_char_start(std::string_view t, std::size_t offset) {
    std::size_t p = 0;
    while (p < offset) p += static_cast<unsigned char>(t[p]) >= 0x80 && p + 1 < t.size() ? 2 : 1;
    return p == offset;
}

// Folds ASCII letters only, so bytes of 0x80 and up, including GBK bytes, must match exactly.
char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}

// Non-overlapping matches, counted through find_text.
std::int64_t count_matches(const GbkText& text, const GbkText& sought, std::int64_t start) {
    std::int64_t n = 0;
    for (std::int64_t p = mt::find_text(text, sought, start); p != -1;
         p = mt::find_text(text, sought, p + mt::text_length(sought))) {
        ++n;
    }
    return n;
}

// A start below 1 counts as 1. With an empty sought and a text length of 3, a start of -5 must
// give 1 and a start of 4 must give -1.
void check_find(const GbkText& text, const GbkText& sought, std::int64_t start, bool ignore_case) {
    std::int64_t len = mt::text_length(text);
    std::int64_t from = start < 1 ? 1 : start;
    std::int64_t found = mt::find_text(text, sought, start, ignore_case);
    if (sought.empty()) {
        CHECK(found == (from <= len ? from : -1));
        return;
    }
    if (found == -1) return;
    // Because text length equals byte count (see check_slices), found - 1 is the byte offset of
    // the match.
    CHECK(found >= from && found <= len);
    CHECK(found - 1 + mt::text_length(sought) <= len);
    CHECK(is_char_start(text.view(), static_cast<std::size_t>(found - 1)));
    std::string_view at = text.view().substr(static_cast<std::size_t>(found - 1), sought.size());
    CHECK(ignore_case ? equal_ignoring_case(at, sought.view()) : at == sought.view());
    // Any case-sensitive match is also a case-insensitive one, so the loose search must succeed at
    // the same place or earlier.
    if (!ignore_case) {
        std::int64_t loose = mt::find_text(text, sought, start, true);
        CHECK(loose != -1 && loose <= found);
    }
}

void check_replace(const GbkText& text, const GbkText& sought, const GbkText& replacement,
                   std::int64_t start, std::int64_t count, bool case_sensitive) {
    // A sought one byte longer than text never matches, a count of 0 replaces nothing, and
    // replacing sought with itself changes nothing; all three must return text unchanged.
    GbkText longer = text + "x";
    CHECK(mt::replace_text(text, longer, replacement, start, count, case_sensitive) == text);
    CHECK(mt::replace_text(text, sought, replacement, start, 0, case_sensitive) == text);
    CHECK(mt::replace_text(text, sought, sought, start, count, true) == text);

    // From here on, replacements are case-sensitive, to agree with count_matches, which calls
    // find_text without a case argument.
    GbkText all = mt::replace_text(text, sought, replacement, start, -1, true);
    if (sought.empty()) {
        CHECK(all == text);
        return;
    }
    std::int64_t n = count_matches(text, sought, start);
    // Each replacement changes the length by the difference in lengths. For "abab", "ab" and
    // "xyz", with n = 2, the result is 4 + 2 * 1 = 6.
    CHECK(mt::text_length(all) ==
          mt::text_length(text) + n * (mt::text_length(replacement) - mt::text_length(sought)));
    if (count >= 0 && count < n) {
        GbkText some = mt::replace_text(text, sought, replacement, start, count, true);
        CHECK(mt::text_length(some) ==
              mt::text_length(text) +
                  count * (mt::text_length(replacement) - mt::text_length(sought)));
    }
    // Bytes before start never change.
    std::int64_t keep = start <= 1 ? 0 : std::min<std::int64_t>(start - 1, mt::text_length(text));
    CHECK(mt::text_left(all, keep) == mt::text_left(text, keep));
}

void check_split(const GbkText& text, const GbkText& delimiter, std::int64_t maximum) {
    std::vector<GbkText> items = mt::split_text(text, delimiter);
    // Empty text gives no items, and an empty delimiter gives the whole text as a single item.
    if (text.empty()) {
        CHECK(items.empty());
    } else if (delimiter.empty()) {
        CHECK(items.size() == 1 && items[0] == text);
    } else {
        GbkText joined;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i > 0) joined += delimiter;
            joined += items[i];
            CHECK(mt::find_text(items[i], delimiter) == -1);
        }
        // Only a delimiter at the very end is lost, since it leaves no last item.
        if (joined != text) {
            CHECK(text.view().ends_with(delimiter.view()));
            CHECK(joined + delimiter == text);
        }
        // For "a,b," with ",", the items are "a" and "b", and there are 2 matches; the trailing
        // delimiter adds no third item.
        CHECK(static_cast<std::int64_t>(items.size()) ==
              count_matches(text, delimiter, 1) + (joined == text ? 1 : 0));
    }
    std::vector<GbkText> capped = mt::split_text(text, delimiter, maximum);
    // A maximum of 0 or less must give no items at all rather than an unlimited split; otherwise
    // the capped split is the leading part of the full one.
    std::size_t expected = maximum <= 0 ? 0 : std::min<std::size_t>(maximum, items.size());
    CHECK(capped.size() == expected);
    for (std::size_t i = 0; i < capped.size(); ++i) CHECK(capped[i] == items[i]);
}

void check_slices(const GbkText& text, std::int64_t a, std::int64_t b) {
    std::int64_t len = mt::text_length(text);
    CHECK(len == static_cast<std::int64_t>(text.size()));
    std::int64_t left = mt::text_length(mt::text_left(text, a));
    std::int64_t right = mt::text_length(mt::text_right(text, a));
    // Lengths outside 0..len are clamped, so text_left and text_right of -3 are both empty.
    std::int64_t clamped = a <= 0 ? 0 : std::min(a, len);
    CHECK(left == clamped && right == clamped);
    // The step 1 + len/8 tests at most about nine cut points, each of which must rebuild the text.
    for (std::int64_t k = 0; k <= len; k += 1 + len / 8) {
        CHECK(mt::text_left(text, k) + mt::text_right(text, len - k) == text);
    }
    GbkText mid = mt::mid_text(text, a, b);
    std::int64_t p = a - 1;
    // a is a 1-based start and b a count. With len 5, a 4 and b 10: p = 3, and the expected length
    // is min(10, 2) = 2.
    std::int64_t expected = p < 0 || p >= len || b <= 0 ? 0 : std::min(b, len - p);
    CHECK(mt::text_length(mid) == expected);
    if (expected > 0) {
        CHECK(mid.view() ==
              text.view().substr(static_cast<std::size_t>(p), static_cast<std::size_t>(expected)));
    }
}

void check_numbers(const GbkText& text) {
    double number = mt::to_number(text);
    std::int64_t truncated = mt::to_integer(number);
    std::int64_t integer = mt::to_integer(text);
    // The integer and the integer taken from the double must both survive a round trip through
    // to_text.
    CHECK(mt::to_integer(mt::to_text(integer)) == integer);
    CHECK(mt::to_integer(mt::to_text(truncated)) == truncated);
    // Plain ASCII decimal texts read as strtod reads them (the fuzzer runs in the C locale).
    if (text.view().find_first_not_of(" \t\n\v\f\r+-.0123456789eE") == std::string_view::npos) {
        double expected = std::strtod(text.c_str(), nullptr);
        // The second clause treats two NaN results as equal, since NaN is unequal to itself.
        CHECK(number == expected || (number != number && expected != expected));
    }
}

void check_random(std::int64_t a, std::int64_t b, unsigned char seed) {
    mt::RandomGenerator generator;
    mt::seed_random(generator, seed);
    // Negative bounds become 0 and the pair is put in order, so (-3, 5) allows 0..5 and (9, 2)
    // allows 2..9.
    std::int64_t lo = a < 0 ? 0 : a;
    std::int64_t hi = b < 0 ? 0 : b;
    if (lo > hi) std::swap(lo, hi);
    std::uint32_t before = generator.state;
    std::int64_t r = mt::random_between(generator, a, b);
    CHECK(r >= lo && r <= hi);
    // The generator state must change exactly when there is a range to draw from; for (7, 7) or
    // (-3, 0) it must stay the same.
    CHECK((lo == hi) == (generator.state == before));
}

// The reader's article text: the title is what stands before the first mark, and rendering
// only grows by the four bytes that each mark gains.
void check_article(const GbkText& text, const GbkText& title, const GbkText& start_marker,
                   const GbkText& end_marker) {
    std::int64_t mark = mt::find_text(text, "<be>");
    GbkText extracted = mt::reader::extract_article_title(text, "", "<be>");
    // With an empty start marker, the title is everything before the first "<be>", and a mark at
    // position 1 gives an empty title.
    CHECK(extracted == (mark > 1 ? mt::text_left(text, mark - 1) : GbkText()));

    std::int64_t marks = count_matches(text, "<be>", 1);
    std::int64_t len = mt::text_length(text);
    GbkText rendered = mt::reader::render_article_text(text, title);
    CHECK(mt::text_length(rendered) <= len + 4 * marks);
    CHECK(mt::text_length(mt::reader::render_article_text(text, "\r\n\r\n")) <= len + 4 * marks);
    // With no mark in the text, rendering with an empty title is the same as removing every
    // "\r\n\r\n".
    if (mark == -1) {
        CHECK(mt::reader::render_article_text(text, "") == mt::replace_text(text, "\r\n\r\n", ""));
    }

    GbkText between = mt::reader::extract_article_title(text, start_marker, end_marker);
    if (!between.empty()) {
        // For "x[ab]y" with "[" and "]": p = 2 + 1 = 3, between "ab" sits at byte offset 2, and
        // the first "]" is at 3 + 2 = 5.
        std::int64_t p = mt::find_text(text, start_marker) + mt::text_length(start_marker);
        CHECK(between.view() ==
              text.view().substr(static_cast<std::size_t>(p - 1), between.size()));
        CHECK(mt::find_text(text, end_marker) == p + mt::text_length(between));
    }
}

}  // namespace

// Parameter bytes are read as signed, giving -128..127, so negative starts, counts and maxima are
// tested.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    auto start = static_cast<std::int64_t>(static_cast<std::int8_t>(data[0]));
    auto count = static_cast<std::int64_t>(static_cast<std::int8_t>(data[1]));
    auto maximum = static_cast<std::int64_t>(static_cast<std::int8_t>(data[2]));
    unsigned flags = data[3];
    std::string_view rest(reinterpret_cast<const char*>(data + 4), size - 4);

    std::vector<GbkText> fields;
    // Missing fields come out empty once the input runs out; the fourth field takes whatever
    // remains.
    while (fields.size() < 3) {
        std::size_t nul = rest.find('\0');
        fields.emplace_back(rest.substr(0, nul));
        rest = nul == std::string_view::npos ? std::string_view() : rest.substr(nul + 1);
    }
    fields.emplace_back(rest);
    const GbkText& text = fields[0];
    const GbkText& sought = fields[1];
    const GbkText& replacement = fields[2];
    const GbkText& delimiter = fields[3];

    // to_text of the raw bytes must stop at the first NUL, giving the same text as the first
    // field.
    CHECK(mt::to_text(mt::ByteBlock(data + 4, size - 4)) == text);
    // Flag bit 0 makes find ignore case, bit 1 makes the first replace checks case-insensitive,
    // and the whole flag byte seeds the generator.
    check_find(text, sought, start, flags & 1);
    check_replace(text, sought, replacement, start, count, !(flags & 2));
    check_split(text, delimiter, maximum);
    check_slices(text, start, count);
    check_numbers(text);
    check_numbers(sought);
    check_random(start, count, static_cast<unsigned char>(flags));
    // The article check reuses the fields: sought as the title, replacement as the start marker
    // and delimiter as the end marker.
    check_article(text, sought, replacement, delimiter);
    return 0;
}
