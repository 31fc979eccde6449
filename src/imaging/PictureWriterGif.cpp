/*
 * Encodes a picture as a GIF held in memory. The pixels are brought to RGB888, split into one
 * plane per colour, reduced by giflib to palette indices and written row by row through a callback
 * that appends to a byte array. giflib's objects sit in unique_ptrs, so an early return releases
 * them. The caller's array is assigned only after the encoder has closed without an error.
 */
#include "imaging/PictureWriterGif.h"

#include <gif_lib.h>

#include <memory>
#include <vector>

namespace {
// The returned count tells giflib that everything was taken; a smaller one counts as a write
// error.
int AppendToByteArray(GifFileType* gif, const GifByteType* data, int length) {
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}

struct GifCloser {
    // Runs on early returns only, where the error text is already set, so the result of closing is
    // dropped.
    void operator()(GifFileType* gif) const { EGifCloseFile(gif, nullptr); }
};

struct MapFreer {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

QString GifError(int code) {
    const char* text = GifErrorString(code);
    return text ? QString::fromLatin1(text) : QStringLiteral("GIF error %1").arg(code);
}
} // namespace

bool EncodeGif(const QImage& image, QByteArray& out, QString& error) {
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) {
        error = QStringLiteral("Empty picture");
        return false;
    }
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const auto width = static_cast<unsigned>(rgb.width());
    const auto height = static_cast<unsigned>(rgb.height());
    const size_t pixels = size_t{width} * height;

    std::vector<GifByteType> red(pixels), green(pixels), blue(pixels), indices(pixels);
    for (unsigned y = 0; y < height; ++y) {
        // QImage pads its rows to a multiple of four bytes: five pixels take 16 bytes, not 15.
        // Each row is therefore found by scan line, while the planes are packed without gaps.
        const uchar* row = rgb.constScanLine(static_cast<int>(y));
        for (unsigned x = 0; x < width; ++x) {
            const size_t i = size_t{y} * width + x;
            red[i] = row[3 * x];
            green[i] = row[3 * x + 1];
            blue[i] = row[3 * x + 2];
        }
    }

    int colorCount = 256;
    GifColorType palette[256] = {};
    if (GifQuantizeBuffer(width, height, &colorCount, red.data(), green.data(), blue.data(),
                          indices.data(), palette) != GIF_OK) {
        error = QStringLiteral("Colour reduction failed");
        return false;
    }
    // The map always holds 256 entries: the palette size of the file must be a power of two.
    std::unique_ptr<ColorMapObject, MapFreer> map(GifMakeMapObject(256, palette));
    if (!map) {
        error = QStringLiteral("Out of memory");
        return false;
    }

    QByteArray bytes;
    int code = 0;
    // The encoder keeps the address of bytes, and closing it may still append. bytes must be
    // declared before gif, so that it is destroyed after it.
    std::unique_ptr<GifFileType, GifCloser> gif(EGifOpen(&bytes, AppendToByteArray, &code));
    if (!gif) {
        error = GifError(code);
        return false;
    }
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    // The palette goes into the screen descriptor; the null map of the image descriptor makes the
    // frame use it.
    if (EGifPutScreenDesc(gif.get(), w, h, 8, 0, map.get()) != GIF_OK ||
        EGifPutImageDesc(gif.get(), 0, 0, w, h, false, nullptr) != GIF_OK) {
        error = GifError(gif->Error);
        return false;
    }
    for (int y = 0; y < h; ++y) {
        if (EGifPutLine(gif.get(), indices.data() + static_cast<size_t>(y) * width, w) != GIF_OK) {
            error = GifError(gif->Error);
            return false;
        }
    }
    // release() keeps the deleter from closing a second time. Closing writes the end of the file,
    // so its failure fails the whole encoding.
    if (EGifCloseFile(gif.release(), &code) != GIF_OK) {
        error = GifError(code);
        return false;
    }
    out = std::move(bytes);
    return true;
}
