// Picking an image out of an ICO file and cutting the tray tip (common/win32/icon_file.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "common/win32/icon_file.h"

namespace mt::win32 {
namespace {

// One directory record for ico(); all its numbers are written little-endian.
struct Entry {
    int width;  // 256 is stored as 0
    int bit_count;
    // size is the image data length in bytes, and offset is where that data starts in the file.
    unsigned size;
    unsigned offset;
};

// Appends the low `bytes` bytes of value, lowest byte first.
void put(std::string& out, unsigned value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// An icon directory with these entries, padded with zero bytes to `total`.
std::string ico(std::initializer_list<Entry> entries, std::size_t total) {
    std::string out;
    // This 6-byte header holds the reserved word, type 1 for an icon, and the entry count. Each
    // entry that follows is 16 bytes.
    put(out, 0, 2);
    put(out, 1, 2);
    put(out, static_cast<unsigned>(entries.size()), 2);
    for (const Entry& e : entries) {
        // Width and height are written alike, so every image is square.
        put(out, e.width == 256 ? 0 : static_cast<unsigned>(e.width), 1);
        put(out, e.width == 256 ? 0 : static_cast<unsigned>(e.width), 1);
        // These 2 bytes hold the colour count and the reserved byte, and the 1 after them is the
        // plane count.
        put(out, 0, 2);
        put(out, 1, 2);
        put(out, static_cast<unsigned>(e.bit_count), 2);
        put(out, e.size, 4);
        put(out, e.offset, 4);
    }
    // The padding lets the tests place image data inside the file, or leave it past the end.
    out.resize(std::max(out.size(), total), '\0');
    return out;
}

struct PickCase {
    const char* what;
    std::string file;
    int wanted;
    // A width of 0 expects no image to be picked, and offset is then not checked.
    int width;  // 0: nothing picked
    unsigned offset;
};

// The smallest width at least as large as wanted is picked; if none is that large, the widest is
// picked. Among equal widths, more bits per pixel wins. With two entries the data begins at 6 +
// 2×16 = 38. An entry at 38 with 100 bytes would need 138 bytes of a 48-byte file, so it is
// skipped. The directory cut to 15 bytes is shorter than 22, and a header with type 2 is rejected.
TEST(PickIconImage, ChoosesTheSmallestThatFitsElseTheWidest) {
    const PickCase cases[] = {
        {"one 64 entry for a 16 icon", ico({{64, 32, 100, 22}}, 122), 16, 64, 22},
        {"16 and 32, 16 wanted", ico({{32, 32, 10, 38}, {16, 32, 10, 48}}, 58), 16, 16, 48},
        {"16 and 32, 20 wanted", ico({{16, 32, 10, 38}, {32, 32, 10, 48}}, 58), 20, 32, 48},
        {"only smaller ones: the widest", ico({{16, 32, 10, 38}, {24, 32, 10, 48}}, 58), 48, 24,
         48},
        {"equal sizes: more colours", ico({{16, 8, 10, 38}, {16, 32, 10, 48}}, 58), 16, 16, 48},
        {"256 stored as 0", ico({{256, 32, 10, 22}}, 32), 16, 256, 22},
        {"bytes past the end skipped", ico({{16, 32, 100, 38}, {32, 32, 10, 38}}, 48), 16, 32, 38},
        {"offset past the end skipped", ico({{16, 32, 1, 4000}}, 40), 16, 0, 0},
        {"not an icon (type 2, a cursor)", std::string("\0\0\2\0\1\0", 6), 16, 0, 0},
        {"directory cut short", ico({{16, 32, 10, 22}}, 32).substr(0, 15), 16, 0, 0},
        {"empty", std::string(), 16, 0, 0},
    };
    for (const PickCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto picked = pick_icon_image(c.file, c.wanted);
        if (c.width == 0) {
            EXPECT_FALSE(picked.has_value());
            continue;
        }
        // ASSERT stops this case before picked is dereferenced when nothing was chosen.
        ASSERT_TRUE(picked.has_value());
        EXPECT_EQ(picked->width, c.width);
        EXPECT_EQ(picked->offset, c.offset);
    }
}

// Only whole characters are kept. With limit 4, "a" plus one 墨 ends at byte 3, and the second
// would end at 5, so it is left out. Forty 2-byte characters under a limit of 62 keep 31. A lone
// lead byte at the end is kept when it fits.
TEST(CutGbk, KeepsWholeCharactersWithinTheLimit) {
    const std::string han = "\xC4\xAB";  // 墨
    const struct {
        const char* what;
        std::string text;
        std::size_t limit;
        std::string kept;
    } cases[] = {
        {"short text whole", "abc", 62, "abc"},
        {"ASCII cut at the limit", std::string(70, 'a'), 62, std::string(62, 'a')},
        {"31 characters fill 62 bytes",
         [&] {
             std::string s;
             for (int i = 0; i < 40; ++i) s += han;
             return s;
         }(),
         62,
         [&] {
             std::string s;
             for (int i = 0; i < 31; ++i) s += han;
             return s;
         }()},
        {"a character across the limit is left out", "a" + han + han, 4, "a" + han},
        {"trail byte 0x5C is not a character of its own",
         "\x81\x5C"
         "b",
         2, "\x81\x5C"},
        {"lone lead byte at the end", "ab\xC4", 62, "ab\xC4"},
        {"zero limit", "abc", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(std::string(cut_gbk(c.text, c.limit)), c.kept);
    }
}

}  // namespace
}  // namespace mt::win32
