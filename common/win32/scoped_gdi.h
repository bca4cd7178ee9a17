// Scoped GDI handles: each gives back what it took when it goes out of scope, in reverse order of
// declaration, so that an object is selected out of its DC before either is deleted.
#pragma once

#include <windows.h>

namespace mt::win32 {

// A GDI object owned here and deleted at the end (a bitmap, a brush).
template <class Handle>
class GdiObject {
public:
    explicit GdiObject(Handle handle) : handle_(handle) {}
    ~GdiObject() {
        if (handle_) DeleteObject(handle_);
    }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    operator Handle() const { return handle_; }

private:
    Handle handle_;
};
using OwnedBitmap = GdiObject<HBITMAP>;
using OwnedBrush = GdiObject<HBRUSH>;

// A memory DC compatible with `like` (nullptr: the screen).
class MemoryDc {
public:
    explicit MemoryDc(HDC like) : dc_(CreateCompatibleDC(like)) {}
    ~MemoryDc() {
        if (dc_) DeleteDC(dc_);
    }
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;
    operator HDC() const { return dc_; }

private:
    HDC dc_;
};

// An object selected into a DC; the one it replaced is selected back at the end.
class Selection {
public:
    Selection(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
    ~Selection() { SelectObject(dc_, old_); }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};

// Double buffering: a bitmap of width × height compatible with `like`, selected into a memory DC
// that the drawing goes to before one copy to the screen.
class BackBuffer {
public:
    BackBuffer(HDC like, int width, int height)
        : dc_(like),
          bitmap_(CreateCompatibleBitmap(like, width, height)),
          selection_(dc_, bitmap_) {}
    operator HDC() const { return dc_; }

private:
    MemoryDc dc_;
    OwnedBitmap bitmap_;
    Selection selection_;
};

}  // namespace mt::win32
