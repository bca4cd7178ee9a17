// PNG pictures through libpng's simplified API.
#include <png.h>

#include "common/win32/window_state.h"

namespace mt::win32 {

// Reads the header first, then asks libpng for BGRA bytes, the DIB's own byte order, written into
// the section's bits with a stride of width*4.
std::unique_ptr<Picture> decode_png(std::string_view bytes) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return nullptr;
    // The file's own alpha flag must be read before format is overwritten with the output format.
    bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_BGRA;
    int width = static_cast<int>(image.width);
    int height = static_cast<int>(image.height);
    void* bits = nullptr;
    // A zero width or height yields no bitmap and so a null result.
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
    // Premultiplies every pixel that is not opaque; for example B=200 with A=128 becomes
    // 200*128/255 = 100. Opaque pixels are left as they are.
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
    // has_alpha is set only if the file has alpha and some pixel is not opaque, so opaque PNGs
    // take draw_picture's copy or stretch path.
    picture->has_alpha = alpha && translucent;
    return picture;
}

}  // namespace mt::win32
