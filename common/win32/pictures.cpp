// Pictures of the program's binary resources, decoded by the PNG and JPEG decoders that the
// program carries (png_picture.cpp, jpeg_picture.cpp) into 32-bit DIB sections that the toolkit
// caches by name.
#include <utility>

#include "common/win32/window_state.h"

namespace mt::win32 {

// A top-down 32-bit DIB section; bits receives its pixels (B, G, R, A bytes).
HBITMAP create_dib(int width, int height, void** bits) {
    // Builds the header for a 32-bit DIB section. Its rows need no padding: a width of 3 gives 12
    // bytes per row.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes the section top-down, so row 0 of bits is the top row, the order
    // both decoders write in.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

// Picks the decoder by the leading bytes. A format whose decoder is null gives null, just as
// unknown, empty or short input does.
std::unique_ptr<Picture> decode_picture(std::string_view bytes, Win32Toolkit::PictureDecoder png,
                                        Win32Toolkit::PictureDecoder jpeg) {
    constexpr std::string_view png_signature{"\x89PNG\r\n\x1a\n", 8};
    if (bytes.starts_with(png_signature)) return png ? png(bytes) : nullptr;
    // A JPEG is recognised by its first two bytes alone.
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xD8) {
        return jpeg ? jpeg(bytes) : nullptr;
    }
    return nullptr;
}

// Nulls the handle after deleting it, so a second call does nothing.
void free_picture(Picture& picture) {
    if (picture.bitmap) DeleteObject(picture.bitmap);
    picture.bitmap = nullptr;
}

// Draws picture scaled into place. It takes one of three paths: alpha blending for translucent
// pictures, a plain copy when the sizes match, and a halftone stretch otherwise.
void draw_picture(HDC dc, const Picture& picture, const RECT& place) {
    int width = place.right - place.left;
    int height = place.bottom - place.top;
    // An empty or inverted rectangle draws nothing.
    if (width <= 0 || height <= 0) return;
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, picture.bitmap);
    // AlphaBlend with AC_SRC_ALPHA uses each pixel's own alpha and expects premultiplied colours,
    // which decode_png provides; 255 is the constant opacity.
    if (picture.has_alpha) {
        BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        AlphaBlend(dc, place.left, place.top, width, height, source, 0, 0, picture.width,
                   picture.height, blend);
    } else if (width == picture.width && height == picture.height) {
        BitBlt(dc, place.left, place.top, width, height, source, 0, 0, SRCCOPY);
    } else {
        // HALFTONE gives a smoother stretch; the brush origin is reset after choosing it, as Win32
        // requires for that mode.
        SetStretchBltMode(dc, HALFTONE);
        SetBrushOrgEx(dc, 0, 0, nullptr);
        StretchBlt(dc, place.left, place.top, width, height, source, 0, 0, picture.width,
                   picture.height, SRCCOPY);
    }
    // Restores the memory DC's old bitmap before deleting the DC, so the picture's bitmap is no
    // longer selected there and can be selected elsewhere.
    SelectObject(source, old);
    DeleteDC(source);
}

// Repeats the picture at its natural size from area's top-left corner. With an area 100 wide and a
// picture 40 wide, tiles start at x = 0, 40 and 80, and the last one runs past area.right.
void draw_picture_tiled(HDC dc, const Picture& picture, const RECT& area) {
    // A zero step would loop forever, so empty pictures draw nothing.
    if (picture.width <= 0 || picture.height <= 0) return;
    for (LONG y = area.top; y < area.bottom; y += picture.height) {
        for (LONG x = area.left; x < area.right; x += picture.width) {
            RECT place{x, y, x + picture.width, y + picture.height};
            draw_picture(dc, picture, place);
        }
    }
}

// Renders a window's ground into a new bitmap owned by the caller: the colour over the whole size,
// then the picture by rule. Natural places it once at the top-left and leaves the rest in the
// colour. Preparation calls this off the UI thread.
HBITMAP render_ground_bitmap(SIZE size, COLORREF colour, const Picture* picture, PictureRule rule) {
    void* bits = nullptr;
    HBITMAP bitmap = create_dib(size.cx, size.cy, &bits);
    if (!bitmap) return nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, size.cx, size.cy};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    if (picture) {
        switch (rule) {
            case PictureRule::Stretch:
                draw_picture(dc, *picture, all);
                break;
            case PictureRule::Tile:
                draw_picture_tiled(dc, *picture, all);
                break;
            case PictureRule::Natural: {
                RECT place{0, 0, picture->width, picture->height};
                draw_picture(dc, *picture, place);
                break;
            }
        }
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    return bitmap;
}

// Also true for a name whose decode failed, since that is cached as a null entry.
bool Win32Toolkit::has_picture(std::string_view name) const {
    return pictures_.find(std::string(name)) != pictures_.end();
}

const Picture* Win32Toolkit::picture(const char* name) {
    if (!name || !*name) return nullptr;
    // First absorbs every window's pending preparation. This blocks until its pool work is done,
    // so a picture already decoded there is not decoded again here.
    for (auto& [id, window] : windows_) take_preparation(*window);
    auto it = pictures_.find(name);
    if (it == pictures_.end()) {
        // A missing or broken picture is remembered too, so that it is looked up once.
        it = pictures_
                 .emplace(name, decode_picture(program_resource(name), decode_png_, decode_jpeg_))
                 .first;
    }
    return it->second.get();
}

// Waits for the window's preparation, then adopts its results. The job is moved out, so this runs
// once per preparation; whatever is not adopted is freed by the job's destructor when job goes out
// of scope here.
void Win32Toolkit::take_preparation(WindowState& window) {
    if (!window.preparation) return;
    std::unique_ptr<Preparation> job = std::move(window.preparation);
    job->finish();
    for (std::size_t i = 0; i < job->pictures.size() && i < job->decoded.size(); ++i) {
        // try_emplace keeps an entry the cache already has; the unused decoded copy stays in
        // job->decoded and is freed with the job.
        pictures_.try_emplace(job->pictures[i].first, std::move(job->decoded[i]));
    }
    RECT client{};
    GetClientRect(window.hwnd, &client);
    // The rendered ground is kept only if the window has none and its client size is still the one
    // rendered. A 400x300 ground fits a 400x300 client; a client resized since is drawn without
    // it.
    if (!window.ground && job->ground && client.right == job->ground_size.cx &&
        client.bottom == job->ground_size.cy) {
        // exchange leaves the job's pointer null, so the destructor does not delete the bitmap
        // that the window now owns.
        window.ground = std::exchange(job->ground, nullptr);
        window.ground_size = job->ground_size;
    }
}

std::string_view Win32Toolkit::program_resource(std::string_view name) {
    return find_program_resource(name);
}

// Looks the name up as an RCDATA resource of the program's own module. It returns a view straight
// into the loaded resource, or an empty view when not found or not loadable.
std::string_view find_program_resource(std::string_view name) {
    std::string key(name);
    HRSRC found = FindResourceA(nullptr, key.c_str(), MAKEINTRESOURCEA(10));  // RT_RCDATA
    if (!found) return {};
    HGLOBAL loaded = LoadResource(nullptr, found);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) return {};
    return {static_cast<const char*>(bytes), SizeofResource(nullptr, found)};
}

}  // namespace mt::win32
