// JPEG pictures through the libjpeg 6b interface.
#include <csetjmp>
#include <cstdio>
#include <cstring>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include "common/win32/window_state.h"

namespace mt::win32 {
namespace {

// Holds libjpeg's error manager as the first member, so the err pointer that libjpeg passes back
// can be cast to the whole struct to reach the jump buffer.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// Called by libjpeg on any fatal error and never returns to it: it jumps back to the setjmp in
// decode_jpeg_bitmap, which cleans up and returns null.
void jpeg_failed(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// These four stand in for the standard manager's message handling; they print nothing, and
// format_message yields an empty text.
void jpeg_quiet(j_common_ptr, int) {}
void jpeg_no_output(j_common_ptr) {}
void jpeg_no_text(j_common_ptr, char* buffer) { buffer[0] = '\0'; }
void jpeg_reset(j_common_ptr info) {
    info->err->num_warnings = 0;
    info->err->msg_code = 0;
}

// Only plain C data lives in this frame, so the jump out of libjpeg skips no destructor.
HBITMAP decode_jpeg_bitmap(const unsigned char* data, unsigned long size, int* width, int* height) {
    jpeg_decompress_struct info{};
    JpegError error{};
    // Set only after create_dib succeeds, so the error path deletes a bitmap only if one was made.
    HBITMAP volatile bitmap = nullptr;  // read again after a longjmp
    // An error manager of its own, silent: libjpeg's standard one brings its message texts and
    // the C library's printf.
    error.manager.error_exit = jpeg_failed;
    error.manager.emit_message = jpeg_quiet;
    error.manager.output_message = jpeg_no_output;
    error.manager.format_message = jpeg_no_text;
    error.manager.reset_error_mgr = jpeg_reset;
    info.err = &error.manager;
    // setjmp returns 0 on the first pass. It returns nonzero after jpeg_failed, at any later
    // libjpeg call, including mid-scanline.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        if (bitmap) DeleteObject(bitmap);
        return nullptr;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, const_cast<unsigned char*>(data), size);
    jpeg_read_header(&info, TRUE);
    // Asks libjpeg for RGB output, so grayscale and YCbCr files also arrive as three bytes per
    // pixel.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    void* bits = nullptr;
    bitmap = create_dib(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                        &bits);
    // Anything but three components would not match the three-byte step of the copy loop below, so
    // it is refused.
    if (!bitmap || info.output_components != 3) {
        jpeg_destroy_decompress(&info);
        if (bitmap) DeleteObject(bitmap);
        return nullptr;
    }
    // One row of width*3 bytes from libjpeg's image pool, which libjpeg releases with the
    // decompressor.
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               info.output_width * 3, 1);
    auto* out = static_cast<unsigned char*>(bits);
    while (info.output_scanline < info.output_height) {
        jpeg_read_scanlines(&info, row, 1);
        const unsigned char* in = row[0];
        // Turns each RGB triple into a BGRA pixel of the DIB, fully opaque. For example, in
        // 10,20,30 becomes out 30,20,10,255.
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
    // Flushes GDI's batch before the bitmap written through its bits is handed to GDI for drawing.
    GdiFlush();
    return bitmap;
}

}  // namespace

// Owns the result: the bitmap's handle moves into the Picture, and null comes back for any failed
// decode.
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

}  // namespace mt::win32
