// Pictures of the program's binary resources: PNG through libpng's simplified API, JPEG through
// the libjpeg 6b interface, both into 32-bit DIB sections that the toolkit caches by name.
#include <csetjmp>
#include <cstdio>
#include <cstring>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>
#include <png.h>

#include "common/win32/window_state.h"

namespace mt::win32 {
namespace {

// A top-down 32-bit DIB section; bits receives its pixels (B, G, R, A bytes).
HBITMAP create_dib(int width, int height, void** bits) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

bool is_png(std::string_view bytes) {
    return bytes.size() >= 8 &&
           png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) == 0;
}

std::unique_ptr<Picture> decode_png(std::string_view bytes) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return nullptr;
    bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_BGRA;
    int width = static_cast<int>(image.width);
    int height = static_cast<int>(image.height);
    void* bits = nullptr;
    HBITMAP bitmap = width > 0 && height > 0 ? create_dib(width, height, &bits) : nullptr;
    if (!bitmap) {
        png_image_free(&image);
        return nullptr;
    }
    if (!png_image_finish_read(&image, nullptr, bits, width * 4, nullptr)) {
        png_image_free(&image);
        DeleteObject(bitmap);
        return nullptr;
    }
    GdiFlush();
    // AlphaBlend wants premultiplied colours.
    auto* pixel = static_cast<unsigned char*>(bits);
    bool translucent = false;
    for (std::size_t i = 0, n = static_cast<std::size_t>(width) * height; i < n; ++i, pixel += 4) {
        unsigned a = pixel[3];
        if (a == 255) continue;
        translucent = true;
        pixel[0] = static_cast<unsigned char>(pixel[0] * a / 255);
        pixel[1] = static_cast<unsigned char>(pixel[1] * a / 255);
        pixel[2] = static_cast<unsigned char>(pixel[2] * a / 255);
    }
    auto picture = std::make_unique<Picture>();
    picture->bitmap = bitmap;
    picture->width = width;
    picture->height = height;
    picture->has_alpha = alpha && translucent;
    return picture;
}

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void jpeg_failed(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

void jpeg_quiet(j_common_ptr, int) {}

// Only plain C data lives in this frame, so the jump out of libjpeg skips no destructor.
HBITMAP decode_jpeg_bitmap(const unsigned char* data, unsigned long size, int* width, int* height) {
    jpeg_decompress_struct info{};
    JpegError error{};
    HBITMAP volatile bitmap = nullptr;  // read again after a longjmp
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpeg_failed;
    error.manager.emit_message = jpeg_quiet;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        if (bitmap) DeleteObject(bitmap);
        return nullptr;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, const_cast<unsigned char*>(data), size);
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    void* bits = nullptr;
    bitmap = create_dib(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                        &bits);
    if (!bitmap || info.output_components != 3) {
        jpeg_destroy_decompress(&info);
        if (bitmap) DeleteObject(bitmap);
        return nullptr;
    }
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               info.output_width * 3, 1);
    auto* out = static_cast<unsigned char*>(bits);
    while (info.output_scanline < info.output_height) {
        jpeg_read_scanlines(&info, row, 1);
        const unsigned char* in = row[0];
        for (JDIMENSION x = 0; x < info.output_width; ++x, in += 3, out += 4) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = 255;
        }
    }
    *width = static_cast<int>(info.output_width);
    *height = static_cast<int>(info.output_height);
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    GdiFlush();
    return bitmap;
}

std::unique_ptr<Picture> decode_jpeg(std::string_view bytes) {
    int width = 0;
    int height = 0;
    HBITMAP bitmap = decode_jpeg_bitmap(reinterpret_cast<const unsigned char*>(bytes.data()),
                                        static_cast<unsigned long>(bytes.size()), &width, &height);
    if (!bitmap) return nullptr;
    auto picture = std::make_unique<Picture>();
    picture->bitmap = bitmap;
    picture->width = width;
    picture->height = height;
    return picture;
}

}  // namespace

std::unique_ptr<Picture> decode_picture(std::string_view bytes) {
    if (is_png(bytes)) return decode_png(bytes);
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xD8) {
        return decode_jpeg(bytes);
    }
    return nullptr;
}

void free_picture(Picture& picture) {
    if (picture.bitmap) DeleteObject(picture.bitmap);
    picture.bitmap = nullptr;
}

void draw_picture(HDC dc, const Picture& picture, const RECT& place) {
    int width = place.right - place.left;
    int height = place.bottom - place.top;
    if (width <= 0 || height <= 0) return;
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, picture.bitmap);
    if (picture.has_alpha) {
        BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        AlphaBlend(dc, place.left, place.top, width, height, source, 0, 0, picture.width,
                   picture.height, blend);
    } else if (width == picture.width && height == picture.height) {
        BitBlt(dc, place.left, place.top, width, height, source, 0, 0, SRCCOPY);
    } else {
        SetStretchBltMode(dc, HALFTONE);
        SetBrushOrgEx(dc, 0, 0, nullptr);
        StretchBlt(dc, place.left, place.top, width, height, source, 0, 0, picture.width,
                   picture.height, SRCCOPY);
    }
    SelectObject(source, old);
    DeleteDC(source);
}

void draw_picture_tiled(HDC dc, const Picture& picture, const RECT& area) {
    if (picture.width <= 0 || picture.height <= 0) return;
    for (LONG y = area.top; y < area.bottom; y += picture.height) {
        for (LONG x = area.left; x < area.right; x += picture.width) {
            RECT place{x, y, x + picture.width, y + picture.height};
            draw_picture(dc, picture, place);
        }
    }
}

const Picture* Win32Toolkit::picture(const char* name) {
    if (!name || !*name) return nullptr;
    auto it = pictures_.find(name);
    if (it == pictures_.end()) {
        // A missing or broken picture is remembered too, so that it is looked up once.
        it = pictures_.emplace(name, decode_picture(program_resource(name))).first;
    }
    return it->second.get();
}

std::string_view Win32Toolkit::program_resource(std::string_view name) {
    std::string key(name);
    HRSRC found = FindResourceA(nullptr, key.c_str(), MAKEINTRESOURCEA(10));  // RT_RCDATA
    if (!found) return {};
    HGLOBAL loaded = LoadResource(nullptr, found);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) return {};
    return {static_cast<const char*>(bytes), SizeofResource(nullptr, found)};
}

}  // namespace mt::win32
