/*
 * Decodes JPEG bytes into blue-green-red pictures and encodes such pictures again. A decode goes
 * through two steps on one TDecodeState: readHeader sets up libjpeg and fixes the output size,
 * then decode checks the sizes and allocates the picture, and readPixels fills it. Encoding runs
 * in one step, writeJpeg, on a TEncodeState. Both states live on the heap in the callers, whose
 * return frees the libjpeg objects on success and failure alike.
 */
#include "imaging/JpegCodec.h"

// libjpeg reports errors by longjmp. Every function below that calls setjmp holds only plain C
// data (reached through the state it is given), so no destructor is skipped by the jump; the
// QImage and QByteArray live in the callers, above the jump.
#include "imaging/JpegErrorManager.h"

#include <cstdlib>
#include <memory>

namespace {

// Info keeps pointers to Err and Progress, so a state must stay at one address. The zeroed Info
// lets the destructor run even when creation failed, since libjpeg destroys nothing while its
// memory manager is null.
struct TDecodeState {
    jpeg_decompress_struct Info{};
    TJpegErrorManager Err{};
    jpeg_progress_mgr Progress{};
    bool Cmyk = false;
    ~TDecodeState() { jpeg_destroy_decompress(&Info); }
};

// The largest of 8, 4 and 2 that divides the picture down to no less than atLeast; else 1.
int scaleDenomFor(JDIMENSION width, JDIMENSION height, int atLeastWidth, int atLeastHeight) {
    // Tries the strongest reduction first: 640 x 480 asked for 100 x 60 fails at 8 (80 wide) and
    // takes 4 (160 x 120).
    for (const unsigned denom : {8u, 4u, 2u}) {
        // libjpeg rounds each scaled side up.
        const auto scaledWidth = static_cast<int>((width + denom - 1) / denom);
        const auto scaledHeight = static_cast<int>((height + denom - 1) / denom);
        if (scaledWidth >= atLeastWidth && scaledHeight >= atLeastHeight)
            return static_cast<int>(denom);
    }
    return 1;
}

// scaleDenom 0 picks the scale from the picture's size and atLeastWidth, atLeastHeight.
bool readHeader(TDecodeState& s, const unsigned char* data, size_t size, int scaleDenom,
                int atLeastWidth = 0, int atLeastHeight = 0) {
    // Comes before jpeg_create_decompress, which can itself report an error.
    InitJpegErrorManager(s.Err);
    s.Info.err = &s.Err.Base;
    if (setjmp(s.Err.Jump))
        return false;
    jpeg_create_decompress(&s.Info);
    // Set only after creation, because jpeg_create_decompress clears everything in Info but err
    // and client_data.
    s.Progress.progress_monitor = LimitJpegScans;
    s.Info.progress = &s.Progress;
    // libjpeg reads straight from data without copying, so the bytes must stay alive until
    // readPixels is done.
    jpeg_mem_src(&s.Info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&s.Info, TRUE);
    s.Cmyk = s.Info.jpeg_color_space == JCS_CMYK || s.Info.jpeg_color_space == JCS_YCCK;
    // libjpeg turns YCCK into CMYK but not CMYK into BGR; readPixels does that last step itself.
    s.Info.out_color_space = s.Cmyk ? JCS_CMYK : JCS_EXT_BGR;
    const int denom = scaleDenom != 0 ? scaleDenom
                                      : scaleDenomFor(s.Info.image_width, s.Info.image_height,
                                                      atLeastWidth, atLeastHeight);
    s.Info.scale_num = 1;
    s.Info.scale_denom = static_cast<unsigned>(denom);
    // Fills output_width and output_height now, so that decode can allocate the picture before
    // decompression starts.
    jpeg_calc_output_dimensions(&s.Info);
    return true;
}

// Adobe writes CMYK inverted (255 = no ink); others store plain ink amounts.
void cmykRowToBgr(const JSAMPLE* in, uchar* out, JDIMENSION width, bool inverted) {
    for (JDIMENSION x = 0; x < width; ++x, in += 4, out += 3) {
        // From here on c, m, y and k count light let through, not ink, so a channel is a product:
        // c = 200 and k = 128 give red 200 * 128 / 255 = 100.
        const int c = inverted ? in[0] : 255 - in[0];
        const int m = inverted ? in[1] : 255 - in[1];
        const int y = inverted ? in[2] : 255 - in[2];
        const int k = inverted ? in[3] : 255 - in[3];
        out[0] = static_cast<uchar>(y * k / 255);
        out[1] = static_cast<uchar>(m * k / 255);
        out[2] = static_cast<uchar>(c * k / 255);
    }
}

bool readPixels(TDecodeState& s, uchar* bits, qsizetype bytesPerLine) {
    // The jump target of readHeader ended when that function returned, so a new one is needed
    // before the next libjpeg call.
    if (setjmp(s.Err.Jump))
        return false;
    jpeg_start_decompress(&s.Info);
    JSAMPARRAY cmykRow = nullptr;
    // Four bytes per pixel do not fit the picture's 3-byte rows, hence a row of its own. It
    // belongs to libjpeg's image pool and needs no free here, even after a jump.
    if (s.Cmyk)
        cmykRow = (*s.Info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&s.Info), JPOOL_IMAGE,
                                              s.Info.output_width * 4, 1);
    while (s.Info.output_scanline < s.Info.output_height) {
        // QImage pads rows to 4 bytes (5 pixels take 16 bytes, not 15), so the step is
        // bytesPerLine. jpeg_read_scanlines advances output_scanline, which moves the loop on.
        uchar* row = bits + static_cast<qsizetype>(s.Info.output_scanline) * bytesPerLine;
        if (s.Cmyk) {
            jpeg_read_scanlines(&s.Info, cmykRow, 1);
            cmykRowToBgr(cmykRow[0], row, s.Info.output_width, s.Info.saw_Adobe_marker);
        } else {
            JSAMPROW target = row;
            jpeg_read_scanlines(&s.Info, &target, 1);
        }
    }
    jpeg_finish_decompress(&s.Info);
    return true;
}

struct TEncodeState {
    jpeg_compress_struct Info{};
    TJpegErrorManager Err{};
    unsigned char* Buffer = nullptr;
    unsigned long Size = 0;
    ~TEncodeState() {
        jpeg_destroy_compress(&Info);
        // jpeg_mem_dest allocates the buffer with malloc and leaves it to its user, hence free.
        std::free(Buffer);
    }
};

bool writeJpeg(TEncodeState& s, const QImage& picture, int quality) {
    InitJpegErrorManager(s.Err);
    s.Info.err = &s.Err.Base;
    if (setjmp(s.Err.Jump))
        return false;
    jpeg_create_compress(&s.Info);
    jpeg_mem_dest(&s.Info, &s.Buffer, &s.Size);
    s.Info.image_width = static_cast<JDIMENSION>(picture.width());
    s.Info.image_height = static_cast<JDIMENSION>(picture.height());
    s.Info.input_components = 3;
    s.Info.in_color_space = JCS_EXT_BGR;
    // Needs in_color_space set before it, and must precede jpeg_set_quality, whose tables it would
    // overwrite with the default ones.
    jpeg_set_defaults(&s.Info);
    jpeg_set_quality(&s.Info, quality, TRUE);
    jpeg_start_compress(&s.Info, TRUE);
    while (s.Info.next_scanline < s.Info.image_height) {
        // libjpeg only reads the row; its interface is older than const.
        JSAMPROW row = const_cast<uchar*>(picture.constScanLine(int(s.Info.next_scanline)));
        jpeg_write_scanlines(&s.Info, &row, 1);
    }
    // Writes out the last bytes; Buffer and Size describe the whole file only after this.
    jpeg_finish_compress(&s.Info);
    return true;
}

} // namespace

TJpegDecodeResult DecodeJpeg(const QByteArray& bytes, int scaleDenom) {
    return DecodeJpeg(reinterpret_cast<const unsigned char*>(bytes.constData()),
                      static_cast<size_t>(bytes.size()), scaleDenom);
}

namespace {

// The common path of all decoders. A scaleDenom of 0 lets atLeast choose the scale; otherwise
// atLeast is ignored.
TJpegDecodeResult decode(const unsigned char* data, size_t size, int scaleDenom, QSize atLeast) {
    TJpegDecodeResult result;
    if (!data || size == 0) {
        result.Error = QStringLiteral("JPEG data are empty");
        return result;
    }
    const auto state = std::make_unique<TDecodeState>();
    if (!readHeader(*state, data, size, scaleDenom, atLeast.width(), atLeast.height())) {
        result.Error = JpegErrorText(state->Err, "JPEG header unreadable");
        return result;
    }
    // The stored size counts, not the scaled one: a reduced decode still reads every coefficient
    // of the whole picture, and a progressive one holds them all in memory at once.
    const qint64 storedWidth = state->Info.image_width;
    const qint64 storedHeight = state->Info.image_height;
    // Multiplied in 64 bits, as two sides of 65500 would overflow an int. 8192 x 8192 still
    // passes; 10000 x 7000 is refused even at 1/8.
    if (storedWidth * storedHeight > kMaxJpegPixels) {
        result.Error =
            QStringLiteral("JPEG picture too large: %1 x %2").arg(storedWidth).arg(storedHeight);
        return result;
    }
    const qint64 width = state->Info.output_width;
    const qint64 height = state->Info.output_height;
    if (width <= 0 || height <= 0) {
        result.Error = QStringLiteral("JPEG picture has no pixels: %1 x %2").arg(width).arg(height);
        return result;
    }
    QImage picture(int(width), int(height), QImage::Format_BGR888);
    if (picture.isNull()) {
        result.Error = QStringLiteral("Out of memory for a %1 x %2 picture").arg(width).arg(height);
        return result;
    }
    // A failure halfway drops the partly filled picture: result.Picture stays null, so ok() is
    // false.
    if (!readPixels(*state, picture.bits(), picture.bytesPerLine())) {
        result.Error = JpegErrorText(state->Err, "JPEG data unreadable");
        return result;
    }
    result.Picture = std::move(picture);
    return result;
}

} // namespace

TJpegDecodeResult DecodeJpeg(const unsigned char* data, size_t size, int scaleDenom) {
    // Also keeps out 0, which decode would take as a request to choose the scale.
    if (scaleDenom != 1 && scaleDenom != 2 && scaleDenom != 4 && scaleDenom != 8) {
        TJpegDecodeResult result;
        result.Error = QStringLiteral("JPEG scale must be 1, 2, 4 or 8");
        return result;
    }
    return decode(data, size, scaleDenom, {});
}

TJpegDecodeResult DecodeJpegAtLeast(const QByteArray& bytes, QSize size) {
    // Zero or negative sides become 1, so an empty size decodes at 1/8.
    return decode(reinterpret_cast<const unsigned char*>(bytes.constData()),
                  static_cast<size_t>(bytes.size()), 0, size.expandedTo(QSize(1, 1)));
}

QByteArray EncodeJpeg(const QImage& picture, int quality) {
    if (picture.isNull())
        return {};
    // writeJpeg hands rows to libjpeg as three bytes per pixel in this order, whatever format the
    // caller's picture has.
    const QImage bgr = picture.convertToFormat(QImage::Format_BGR888);
    const auto state = std::make_unique<TEncodeState>();
    if (!writeJpeg(*state, bgr, qBound(1, quality, 100)))
        return {};
    // Copies the bytes before the state's destructor frees Buffer.
    return QByteArray(reinterpret_cast<const char*>(state->Buffer), qsizetype(state->Size));
}
