// The portable parts of the notification-area icon: picking an image out of an ICO file and
// cutting the tip. No <windows.h>, so that the host tests can check them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace mt::win32 {

struct IconImage {
    std::size_t offset = 0;  // of the image's bytes (a BMP without file header, or a PNG)
    std::size_t size = 0;
    int width = 0;
    int bit_count = 0;
};

namespace detail {
inline unsigned read_le(std::string_view bytes, std::size_t at, int count) {
    unsigned value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return value;
}
}  // namespace detail

// The entry of the icon directory that suits a `wanted`-pixel icon best: the smallest at least
// that wide, else the widest; more colours win between equals. Entries whose bytes lie outside
// the file are skipped.
inline std::optional<IconImage> pick_icon_image(std::string_view ico, int wanted) {
    if (ico.size() < 6 || detail::read_le(ico, 0, 2) != 0 || detail::read_le(ico, 2, 2) != 1) {
        return std::nullopt;
    }
    unsigned count = detail::read_le(ico, 4, 2);
    std::optional<IconImage> best;
    for (unsigned i = 0; i < count; ++i) {
        std::size_t entry = 6 + 16 * static_cast<std::size_t>(i);
        if (entry + 16 > ico.size()) break;
        IconImage image;
        image.width = static_cast<unsigned char>(ico[entry]);
        if (image.width == 0) image.width = 256;
        image.bit_count = static_cast<int>(detail::read_le(ico, entry + 6, 2));
        image.size = detail::read_le(ico, entry + 8, 4);
        image.offset = detail::read_le(ico, entry + 12, 4);
        if (image.size == 0 || image.offset > ico.size() ||
            image.size > ico.size() - image.offset) {
            continue;
        }
        auto better = [wanted](const IconImage& a, const IconImage& b) {
            bool a_fits = a.width >= wanted;
            bool b_fits = b.width >= wanted;
            if (a_fits != b_fits) return a_fits;
            if (a.width != b.width) return a_fits ? a.width < b.width : a.width > b.width;
            return a.bit_count > b.bit_count;
        };
        if (!best || better(image, *best)) best = image;
    }
    return best;
}

// The longest start of a GBK text that fits in `limit` bytes without splitting a double-byte
// character; a byte of 0x80 or above opens one.
inline std::string_view cut_gbk(std::string_view text, std::size_t limit) {
    std::size_t end = 0;
    while (end < text.size()) {
        std::size_t step = static_cast<unsigned char>(text[end]) >= 0x80 ? 2 : 1;
        if (end + step > text.size()) step = text.size() - end;  // a lone lead byte at the end
        if (end + step > limit) break;
        end += step;
    }
    return text.substr(0, end);
}

// The tip of the notification-area icon keeps at most this many bytes.
inline constexpr std::size_t tray_tip_limit = 62;

}  // namespace mt::win32
