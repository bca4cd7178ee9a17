// Byte literals: sources compile with -fexec-charset=GBK, so "情感" is C7 E9 B8 D0. Characters
// chosen for their trail bytes: 丄 81 41 ('A'), 乤 81 61 ('a'), 乗 81 5C ('\').
#include "common/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace mt {
namespace {

// The int64 limits test starts and lengths at their extremes and the saturating conversions below.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// The full-width space is the two bytes A1 A1, and the replacement tests below rely on this.
TEST(TextLiterals, AreGbkBytes) {
    EXPECT_EQ(GbkText("情感").str(), std::string("\xC7\xE9\xB8\xD0"));
    EXPECT_EQ(GbkText("　").str(), std::string("\xA1\xA1"));
}

// start and expected are 1-based byte positions, and -1 means no match.
struct FindCase {
    const char* text;
    const char* sought;
    std::int64_t start;
    bool ignore_case;
    std::int64_t expected;
};

// A start below 1 acts as 1, and a start past the last byte gives -1. An empty sought text is
// found at the start while that start lies within the text. Case folding covers ASCII letters
// only. A match may begin only at a character start and may not end inside a character. A start
// inside a character moves on to the next character start. A lone lead byte at the end counts as a
// character of its own.
TEST(FindText, Table) {
    const FindCase cases[] = {
        {"abcabc", "bc", 1, false, 2},
        {"abcabc", "bc", 3, false, 5},
        {"abcabc", "bc", 0, false, 2},
        {"abcabc", "bc", -7, false, 2},
        {"abcabc", "bc", 6, false, -1},
        {"abcabc", "c", 6, false, 6},
        {"abcabc", "c", 7, false, -1},
        {"abc", "abcd", 1, false, -1},
        {"abc", "x", 1, false, -1},
        {"abc", "a", 4294967297, false, -1},  // not wrapped to 1 on 32-bit targets
        {"abc", "", kMax, false, -1},
        {"", "a", 1, false, -1},
        // The empty sought text.
        {"abc", "", 1, false, 1},
        {"abc", "", 3, false, 3},
        {"abc", "", 0, false, 1},
        {"abc", "", 4, false, -1},
        {"", "", 1, false, -1},
        // Case: ASCII letters only.
        {"Setup.EXE", "exe", 1, false, -1},
        {"Setup.EXE", "exe", 1, true, 7},
        {"墨桐轩美文.EXE", "墨桐轩美文.exe", 1, true, 1},
        {"\x81\x61", "\x81\x41", 1, true, -1},  // 乤 is not 丄 in another case
        {"\x81\x41", "\x81\x41", 1, true, 1},
        // A trail byte is never a match start.
        {"\x81\x41", "A", 1, false, -1},
        {"\x81\x41", "a", 1, true, -1},
        {"\x81\x41"
         "A",
         "A", 1, false, 3},
        {"\x81\x5C\\", "\\", 1, false, 3},
        {"a\x81\x5C", "\\", 1, false, -1},
        {"情感", "\xE9\xB8", 1, false, -1},  // straddles two characters
        {"情感", "感", 2, false, 3},         // start inside 情: the next character start
        {"情感", "情", 2, false, -1},
        // A match does not split a character.
        {"情感", "\xC7", 1, false, -1},
        {"情a", "情", 1, false, 1},
        // A lone lead byte at the end.
        {"ab\x81", "\x81", 1, false, 3},
        {"ab\x81", "b\x81", 1, false, 2},
        {"ab\x81", "\x81\x40", 1, false, -1},
        {"ab\x81", "\x81", 4, false, -1},
        {"\x81", "\x81", 1, true, 1},
    };
    for (const auto& c : cases) {
        // The message repeats the whole case, because the table has no SCOPED_TRACE.
        EXPECT_EQ(find_text(c.text, c.sought, c.start, c.ignore_case), c.expected)
            << "text \"" << c.text << "\" sought \"" << c.sought << "\" start " << c.start
            << (c.ignore_case ? " ignoring case" : "");
    }
}

// own is 14 bytes and begins after the 5 bytes of "a.exe", so first is 6. It ends at 19, and
// "b.exe" fills 20 to 24. The second copy, written in upper case, is found at 25.
TEST(FindText, SecondOccurrenceAfterFirst) {
    // The single-instance test looks again from first + 2.
    GbkText own = "墨桐轩美文.exe";
    GbkText one = "a.exe墨桐轩美文.exeb.exe";
    GbkText two = "a.exe墨桐轩美文.exeb.exe墨桐轩美文.EXE";
    std::int64_t first = find_text(one, own, 1, true);
    EXPECT_EQ(first, 6);
    EXPECT_EQ(find_text(one, own, first + 2, true), -1);
    EXPECT_EQ(find_text(two, own, first + 2, true), 25);
    GbkText overlapping = "aaa";
    // Searching from position 2 finds "aa" at 2, which overlaps the earlier match at 1.
    EXPECT_EQ(find_text(overlapping, "aa", 2), 2);
}

// count -1 replaces every match and 0 replaces none. The flag here is case_sensitive, the reverse
// of FindCase's ignore_case.
struct ReplaceCase {
    const char* text;
    const char* sought;
    const char* replacement;
    std::int64_t start;
    std::int64_t count;
    bool case_sensitive;
    const char* expected;
};

// Matches are taken left to right without overlapping, so "aaa" becomes "ba". The replacement text
// is never searched again. The start is clamped as in find_text, and a start past the end leaves
// the text unchanged. The rules on trail bytes and split characters are the same as for find_text.
TEST(ReplaceText, Table) {
    const ReplaceCase cases[] = {
        {"aaa", "aa", "b", 1, -1, true, "ba"},
        {"aaaa", "aa", "b", 1, -1, true, "bb"},
        {"abcabc", "b", "XY", 1, -1, true, "aXYcaXYc"},
        {"abcabc", "b", "XY", 1, 1, true, "aXYcabc"},
        {"abcabc", "b", "XY", 1, 0, true, "abcabc"},
        {"abcabc", "b", "X", 3, -1, true, "abcaXc"},
        {"abcabc", "b", "X", 0, -1, true, "aXcaXc"},
        {"abcabc", "b", "X", 7, -1, true, "abcabc"},
        {"abcabc", "b", "X", 4294967297, -1, true, "abcabc"},
        {"abcabc", "", "X", 1, -1, true, "abcabc"},
        {"", "a", "X", 1, -1, true, ""},
        {"a,b,c", ",", "", 1, -1, true, "abc"},
        {"aa", "a", "aa", 1, -1, true, "aaaa"},  // the replacement is not searched again
        {"aBcAbC", "b", "-", 1, -1, false, "a-cA-C"},
        {"aBcAbC", "b", "-", 1, -1, true, "aBcA-C"},
        {"T<be>P1<be>P2", "<be>", "\r\n\r\n　　", 1, -1, true,
         "T\r\n\r\n\xA1\xA1\xA1\xA1P1\r\n\r\n\xA1\xA1\xA1\xA1P2"},
        {"T<BE>P1", "<be>", "|", 1, -1, true, "T<BE>P1"},
        {"\r\n\r\n　　P1\r\n\r\n　　P2", "\r\n\r\n", "", 1, -1, true, "　　P1　　P2"},
        // Trail bytes and straddling pairs are not matches.
        {"\x81\x5C\\", "\\", "/", 1, -1, true, "\x81\x5C/"},
        {"\x81\x41"
         "A",
         "a", "-", 1, -1, false, "\x81\x41-"},
        {"情感", "\xE9\xB8", "X", 1, -1, true, "情感"},
        {"情感", "感", "X", 2, -1, true, "情X"},
        {"情感", "\xC7", "X", 1, -1, true, "情感"},
        {"ab\x81", "\x81", "X", 1, -1, true, "abX"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            replace_text(c.text, c.sought, c.replacement, c.start, c.count, c.case_sensitive).str(),
            std::string(c.expected))
            << "text \"" << c.text << "\" sought \"" << c.sought << "\" start " << c.start
            << " count " << c.count;
    }
}

// Each step adds 100 bytes after the 5-byte title. The loop stops at 1,000,005 bytes, after 10,000
// <be> markers, and every marker must be replaced.
TEST(ReplaceText, LargeArticle) {
    std::string raw = "Title";
    std::string expected = "Title";
    const std::string paragraph(96, 'x');
    while (raw.size() < 1'000'000) {
        raw += "<be>" + paragraph;
        expected += "\r\n\r\n\xA1\xA1\xA1\xA1" + paragraph;
    }
    // Without a start or count, replace_text replaces every match from the first byte.
    EXPECT_EQ(replace_text(GbkText(raw), "<be>", "\r\n\r\n　　").str(), expected);
}

struct SplitCase {
    const char* text;
    const char* delimiter;
    // An empty maximum puts no limit on the number of items.
    std::optional<std::int64_t> maximum;
    std::vector<std::string> expected;
};

// Empty text gives no items. A trailing delimiter adds no final empty item, so "," gives one empty
// item. An empty delimiter returns the whole text. A maximum of 0 or below gives no items. A lead
// byte takes the next byte as its trail, even when that byte is the delimiter.
TEST(SplitText, Table) {
    const SplitCase cases[] = {
        {"", ",", {}, {}},
        {"1", ",", {}, {"1"}},
        {"1,2,3", ",", {}, {"1", "2", "3"}},
        {"1,,3", ",", {}, {"1", "", "3"}},
        {",1", ",", {}, {"", "1"}},
        {"1,2,", ",", {}, {"1", "2"}},
        {",", ",", {}, {""}},
        {",,", ",", {}, {"", ""}},
        {"1, 2\r\n", ",", {}, {"1", " 2\r\n"}},
        {"情感,爱情", ",", {}, {"情感", "爱情"}},
        {"a<be>b<be>", "<be>", {}, {"a", "b"}},
        {"1,2", "", {}, {"1,2"}},
        {"", "", {}, {}},
        // Maximum.
        {"1,2,3", ",", 2, {"1", "2"}},
        {"1,2", ",", 2, {"1", "2"}},
        {"1,2", ",", 3, {"1", "2"}},
        {",1", ",", 1, {""}},
        {"1,2", ",", 0, {}},
        {"1,2", ",", -1, {}},
        {"1,2", "", 1, {"1,2"}},
        // Characters taken whole.
        {"\x81\x5C\\x", "\\", {}, {"\x81\x5C", "x"}},
        {"\x81\x5C\\", "\\", {}, {"\x81\x5C"}},
        {"\x81,2", ",", {}, {"\x81,2"}},  // a lead byte takes the comma as its trail
        {"1,\x81", ",", {}, {"1", "\x81"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> got;
        for (const auto& item : split_text(c.text, c.delimiter, c.maximum))
            got.push_back(item.str());
        // -99 stands in the message for an empty maximum.
        EXPECT_EQ(got, c.expected) << "text \"" << c.text << "\" delimiter \"" << c.delimiter
                                   << "\" maximum " << c.maximum.value_or(-99);
    }
}

// Without a delimiter or maximum, split_text splits at commas with no limit.
TEST(SplitText, DefaultsToCommaWithoutMaximum) { EXPECT_EQ(split_text("1,2,3").size(), 3u); }

// Leading spaces, tabs, line breaks and the full-width space are skipped. Full-width digits,
// signs, point and exponent are read like ASCII ones. Reading stops at the first byte that does
// not fit, and an incomplete exponent is dropped ("1e+" gives 1). Hex, inf and nan give 0.
// Overflow gives ±infinity, underflow gives 0, and a zero mantissa stays 0 even with a huge
// exponent.
TEST(ToNumber, Table) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {"86", 86},
        {"86.9", 86.9},
        {"８６", 86},
        {"\xA3\xB8\xA3\xB6", 86},
        {"abc", 0},
        {"", 0},
        {" -1.5e2x", -150},
        {"－１．５ｅ２", -150},
        {"　86", 86},
        {"\t\r\n+3", 3},
        {"86\r\n", 86},
        {"8 6", 8},
        {"1e", 1},
        {"1e+", 1},
        {"2E-1", 0.2},
        {".5", 0.5},
        {"5.", 5},
        {".", 0},
        {"-", 0},
        {"+-1", 0},
        {"0x10", 0},
        {"inf", 0},
        {"nan", 0},
        {"情86", 0},
        {"８ａ", 8},
        {"\xA3", 0},
        {"8\xA3", 8},
        {"1e400", inf},
        {"-1e400", -inf},
        {"1e-400", 0},
        {"0.000e999999999999999999999", 0},
        {"1e99999999999999999999999", inf},
        {"0.001e-99999999999999999999", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(to_number(c.text), c.expected) << "text \"" << c.text << "\"";
    }
}

// The fraction is cut toward zero, so -86.9 becomes -86.
TEST(ToNumber, TruncatedToInteger) {
    const struct {
        const char* text;
        std::int64_t expected;
    } cases[] = {{"86", 86}, {"86.9", 86}, {"-86.9", -86}, {"８６", 86}, {"", 0}, {"abc", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(to_integer(to_number(c.text)), c.expected) << "text \"" << c.text << "\"";
    }
}

// Unlike to_number, full-width digits give 0 here, and a sign followed by a space gives 0. Values
// past the int64 range saturate at kMax or kMin.
TEST(ToInteger, FromText) {
    const struct {
        const char* text;
        std::int64_t expected;
    } cases[] = {
        {"123", 123},
        {"  -42abc", -42},
        {"+7", 7},
        {"007", 7},
        {"\r\n5", 5},
        {"abc", 0},
        {"", 0},
        {"- 5", 0},
        {"1.9", 1},
        {"８６", 0},
        {"9223372036854775807", kMax},
        {"9223372036854775808", kMax},
        {"-9223372036854775808", kMin},
        {"-99999999999999999999", kMin},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(to_integer(GbkText(c.text)), c.expected) << "text \"" << c.text << "\"";
    }
}

// Out-of-range values and infinity saturate, and NaN gives 0.
TEST(ToInteger, FromReal) {
    const struct {
        double value;
        std::int64_t expected;
    } cases[] = {
        {86.9, 86},        {-86.9, -86},   {0.0, 0},
        {1e300, kMax},     {-1e300, kMin}, {std::numeric_limits<double>::infinity(), kMax},
        {std::nan(""), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(to_integer(c.value), c.expected) << c.value;
}

// kMin must print in full, with no overflow when it is negated.
TEST(ToText, Integers) {
    const struct {
        std::int64_t value;
        const char* expected;
    } cases[] = {{0, "0"}, {56, "56"}, {-3, "-3"}, {kMin, "-9223372036854775808"}};
    for (const auto& c : cases) EXPECT_EQ(to_text(c.value).str(), c.expected);
}

// Bytes after the first NUL are dropped, so a block that starts with NUL gives empty text.
TEST(ToText, BlockEndsAtFirstNul) {
    EXPECT_EQ(to_text(ByteBlock("ab\0cd", 5)).str(), "ab");
    EXPECT_EQ(to_text(ByteBlock("\0ab", 3)).str(), "");
    EXPECT_EQ(to_text(ByteBlock("情感", 4)).str(), "情感");
    EXPECT_EQ(to_text(ByteBlock()).str(), "");
}

// No NUL terminator is added: "a情" gives exactly three bytes.
TEST(ToBytes, TextWithoutNul) {
    ByteBlock block = to_bytes("a情");
    EXPECT_EQ(block.size(), 3u);
    EXPECT_EQ(block, ByteBlock("a\xC7\xE9", 3));
    EXPECT_TRUE(to_bytes("").empty());
}

// Lengths count bytes, so a GBK character counts as 2.
TEST(TextLength, CountsBytes) {
    EXPECT_EQ(text_length(""), 0);
    EXPECT_EQ(text_length("a情"), 3);
}

// Positions are 1-based bytes, and a start below 1 gives empty text rather than being clamped as
// in find_text. The slice may split a character, as 情感 from 2 for 2 shows. A length past the end
// is clipped.
TEST(MidText, Table) {
    const struct {
        const char* text;
        std::int64_t start;
        std::int64_t length;
        const char* expected;
    } cases[] = {
        {"abcdef", 2, 3, "bcd"}, {"abcdef", 1, 6, "abcdef"},
        {"abcdef", 6, 5, "f"},   {"abcdef", 4, kMax, "def"},
        {"abcdef", 0, 3, ""},    {"abcdef", -1, 3, ""},
        {"abcdef", 7, 1, ""},    {"abcdef", kMax, 1, ""},
        {"abcdef", 1, 0, ""},    {"abcdef", 1, -1, ""},
        {"", 1, 1, ""},          {"情感", 2, 2, "\xE9\xB8"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mid_text(c.text, c.start, c.length).str(), c.expected)
            << "\"" << c.text << "\" " << c.start << " " << c.length;
    }
}

// n counts bytes and may split a character. An n past the length gives the whole text, and
// 4294967296 is not wrapped to 0. n of 0 or below gives empty text.
TEST(TextLeftRight, Table) {
    const struct {
        const char* text;
        std::int64_t n;
        const char* left;
        const char* right;
    } cases[] = {
        {"abc", 1, "a", "c"},     {"abc", 2, "ab", "bc"},      {"abc", 3, "abc", "abc"},
        {"abc", 9, "abc", "abc"}, {"abc", kMax, "abc", "abc"}, {"abc", 4294967296, "abc", "abc"},
        {"abc", 0, "", ""},       {"abc", -1, "", ""},         {"abc", kMin, "", ""},
        {"", 1, "", ""},          {"情感", 1, "\xC7", "\xD0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text_left(c.text, c.n).str(), c.left) << "\"" << c.text << "\" " << c.n;
        EXPECT_EQ(text_right(c.text, c.n).str(), c.right) << "\"" << c.text << "\" " << c.n;
    }
}

}  // namespace
}  // namespace mt
