/*
 * Compresses an RGB pixel buffer to JPEG bytes in memory. EncodeSimJpeg checks the sizes and owns
 * the output buffer, while EncodeRaw drives libjpeg and turns its errors into a false result.
 */
#include "SimJpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

namespace {
struct ErrorManager {
    // Must stay the first member: libjpeg hands back a pointer to it, and OnJpegError casts that
    // pointer to the whole ErrorManager.
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return, and its default handler would end the process;
// the jump leads back to the setjmp in EncodeRaw.
[[noreturn]] void OnJpegError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// Only C objects live here, so the longjmp of a libjpeg error skips no destructor.
bool EncodeRaw(const unsigned char* rgb, int width, int height, int quality, unsigned char** out,
               unsigned long* size) {
    jpeg_compress_struct info;
    ErrorManager error;
    info.err = jpeg_std_error(&error.pub);
    error.pub.error_exit = OnJpegError;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    // With out null, libjpeg allocates the buffer itself and leaves it to the caller to release
    // with free.
    jpeg_mem_dest(&info, out, size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    const size_t stride = static_cast<size_t>(width) * 3;
    while (info.next_scanline < info.image_height) {
        // libjpeg advances next_scanline with each row written, which ends the loop. The cast is
        // needed because JSAMPROW is not const; the row is only read.
        JSAMPROW row = const_cast<unsigned char*>(rgb + info.next_scanline * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}
} // namespace

std::string EncodeSimJpeg(const std::vector<unsigned char>& rgb, int width, int height,
                          int quality) {
    if (width <= 0 || height <= 0 ||
        rgb.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 3)
        return {};
    unsigned char* out = nullptr;
    unsigned long size = 0;
    const bool ok = EncodeRaw(rgb.data(), width, height, quality, &out, &size);
    std::string bytes;
    if (ok && out)
        bytes.assign(reinterpret_cast<const char*>(out), size);
    std::free(out);
    return bytes;
}
