// Byte texts in code page 936 (GBK) and the operations the programs apply to them.
// Positions are 1-based byte positions, -1 when absent; lengths are in bytes. A byte of 0x80 or
// above opens a double-byte character; operations that step over characters take it whole, and a
// lone lead byte at the very end never makes them read past the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mt {

// A counted block of bytes: HTTP bodies, embedded programs, file contents.
class ByteBlock {
public:
    ByteBlock() = default;
    explicit ByteBlock(std::string bytes) : bytes_(std::move(bytes)) {}
    ByteBlock(const void* data, std::size_t size) : bytes_(static_cast<const char*>(data), size) {}

    const char* data() const { return bytes_.data(); }
    std::size_t size() const { return bytes_.size(); }
    bool empty() const { return bytes_.empty(); }
    std::string_view view() const { return bytes_; }
    void append(const void* data, std::size_t size) {
        bytes_.append(static_cast<const char*>(data), size);
    }
    friend bool operator==(const ByteBlock&, const ByteBlock&) = default;

private:
    std::string bytes_;
};

// A byte text that ends at its first NUL: it never holds a NUL byte.
class GbkText {
public:
    GbkText() = default;
    GbkText(const char* text) : bytes_(text ? text : "") {}  // NOLINT: literals convert freely
    // Takes the bytes up to the first NUL.
    explicit GbkText(std::string_view bytes) : bytes_(bytes.substr(0, bytes.find('\0'))) {}
    explicit GbkText(std::string&& bytes) : bytes_(std::move(bytes)) {
        if (auto nul = bytes_.find('\0'); nul != std::string::npos) bytes_.resize(nul);
    }

    const char* c_str() const { return bytes_.c_str(); }
    std::size_t size() const { return bytes_.size(); }
    bool empty() const { return bytes_.empty(); }
    std::string_view view() const { return bytes_; }
    const std::string& str() const { return bytes_; }

    GbkText& operator+=(const GbkText& other) {
        bytes_ += other.bytes_;
        return *this;
    }
    friend GbkText operator+(GbkText a, const GbkText& b) { return a += b; }
    friend bool operator==(const GbkText&, const GbkText&) = default;

private:
    std::string bytes_;
};

// The bytes of a block up to its first NUL (all when none).
GbkText to_text(const ByteBlock& block);
// Decimal digits of an integer, no leading zeros or separators.
GbkText to_text(std::int64_t value);
// The text's bytes without its NUL.
ByteBlock to_bytes(const GbkText& text);

// Leading decimal number: leading blanks and a sign allowed, 0 when none. Saturates at the
// 64-bit range.
std::int64_t to_integer(const GbkText& text);
// A real truncated toward zero.
std::int64_t to_integer(double value);
// Full-width characters of GBK row A3 and the ideographic space fold to ASCII, then the leading
// number is read as atof reads it; 0 when there is none.
double to_number(const GbkText& text);

std::int64_t text_length(const GbkText& text);
// Bytes from 1-based start; counts bytes, not characters.
GbkText mid_text(const GbkText& text, std::int64_t start, std::int64_t length);
GbkText text_left(const GbkText& text, std::int64_t n);
GbkText text_right(const GbkText& text, std::int64_t n);

// First occurrence at or after start (1-based; values below 1 count as 1), -1 when absent.
// With ignore_case, ASCII letters only compare without case. The empty sought text is found at
// start inside a non-empty text.
std::int64_t find_text(const GbkText& text, const GbkText& sought, std::int64_t start = 1,
                       bool ignore_case = false);

// Replaces occurrences left to right without overlap, from start (1-based), at most count of
// them (negative: all). An empty sought text replaces nothing.
GbkText replace_text(const GbkText& text, const GbkText& sought, const GbkText& replacement,
                     std::int64_t start = 1, std::int64_t count = -1, bool case_sensitive = true);

// Items between delimiters; no empty last item; an empty delimiter gives the whole text as one
// item. A maximum stops once that many items were taken at delimiters; 0 or less gives no item.
std::vector<GbkText> split_text(const GbkText& text, const GbkText& delimiter = ",",
                                std::optional<std::int64_t> maximum = {});

}  // namespace mt
