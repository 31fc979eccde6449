/*
 * Checks the JPEG encoder and decoder with pictures made in memory. They are encoded, by
 * EncodeJpeg or directly by libjpeg for kinds it doesn't make, then decoded and compared with some
 * tolerance, as JPEG loses detail. Bad input is made by cutting or patching valid files, and must
 * give a result with an error text and no picture.
 */
#include "imaging/JpegCodec.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <vector>

namespace {

// Writes a greyscale (1 component) or Adobe-style inverted CMYK (4 components) JPEG, the kinds
// the program's own encoder never makes.
QByteArray writeRawJpeg(int width, int height, int components, const std::vector<uchar>& pixels) {
    jpeg_compress_struct info{};
    jpeg_error_mgr err{};
    // Set before the compressor is created, because creating it can already report errors through
    // this handler.
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer libjpeg allocates the memory itself and enlarges it as needed; the final
    // address and size are known after jpeg_finish_compress.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_CMYK;
    // Chooses its defaults from the input colour space, so that must be set before. It also sets
    // the Adobe marker flag, so the line below must follow it.
    jpeg_set_defaults(&info);
    if (components == 4)
        info.write_Adobe_marker = TRUE;
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // The cast is needed because libjpeg's row type is not const. Writing a row moves
        // next_scanline on: at width 9 with 4 components, row 2 starts at byte 72.
        JSAMPROW row = const_cast<uchar*>(pixels.data()) +
                       static_cast<size_t>(info.next_scanline) * width * components;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Copies the bytes, so libjpeg's malloc buffer can be freed right after.
    QByteArray bytes(reinterpret_cast<const char*>(buffer), qsizetype(size));
    std::free(buffer);
    return bytes;
}

// Red rises from 0 at the left to 255 at the right: at width 640, x = 320 gives 127. The qMax
// keeps a picture one pixel wide from dividing by zero.
QImage gradient(int width, int height) {
    QImage picture(width, height, QImage::Format_BGR888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb(x * 255 / qMax(1, width - 1), 90, 200));
    return picture;
}

void expectNear(QRgb actual, QRgb expected, int tolerance) {
    EXPECT_NEAR(qRed(actual), qRed(expected), tolerance);
    EXPECT_NEAR(qGreen(actual), qGreen(expected), tolerance);
    EXPECT_NEAR(qBlue(actual), qBlue(expected), tolerance);
}

} // namespace

// The odd sizes do not fill whole JPEG blocks, and their rows need padding in memory: 17 pixels
// take 51 bytes in a row of 52.
TEST(JpegCodec, RoundTripsColourPicturesOfAnySize) {
    for (const QSize size : {QSize(640, 480), QSize(1, 1), QSize(17, 9), QSize(641, 3)}) {
        SCOPED_TRACE(size.width());
        const QImage original = gradient(size.width(), size.height());
        const QByteArray bytes = EncodeJpeg(original, 95);
        ASSERT_TRUE(bytes.startsWith("\xFF\xD8"));
        const TJpegDecodeResult decoded = DecodeJpeg(bytes);
        ASSERT_TRUE(decoded.ok()) << decoded.Error.toStdString();
        EXPECT_TRUE(decoded.Error.isEmpty());
        EXPECT_EQ(decoded.Picture.format(), QImage::Format_BGR888);
        EXPECT_EQ(decoded.Picture.size(), size);
        const int x = size.width() / 2;
        const int y = size.height() / 2;
        expectNear(decoded.Picture.pixel(x, y), original.pixel(x, y), 8);
    }
}

TEST(JpegCodec, EncodesOtherFormatsAsColour) {
    QImage argb(32, 16, QImage::Format_ARGB32);
    argb.fill(qRgb(250, 10, 10));
    const TJpegDecodeResult decoded = DecodeJpeg(EncodeJpeg(argb, 90));
    ASSERT_TRUE(decoded.ok());
    expectNear(decoded.Picture.pixel(5, 5), qRgb(250, 10, 10), 8);
    // A null picture gives empty bytes, not an exception.
    EXPECT_TRUE(EncodeJpeg(QImage(), 90).isEmpty());
}

TEST(JpegCodec, GreyscaleAndCmykBecomeBlueGreenRed) {
    const std::vector<uchar> grey(13 * 7, 77);
    const TJpegDecodeResult fromGrey = DecodeJpeg(writeRawJpeg(13, 7, 1, grey));
    ASSERT_TRUE(fromGrey.ok()) << fromGrey.Error.toStdString();
    EXPECT_EQ(fromGrey.Picture.format(), QImage::Format_BGR888);
    EXPECT_EQ(fromGrey.Picture.size(), QSize(13, 7));
    expectNear(fromGrey.Picture.pixel(12, 6), qRgb(77, 77, 77), 2);

    // Inverted CMYK as Adobe writes it: 255 means no ink. Full cyan ink, no other ink.
    std::vector<uchar> cmyk;
    for (int i = 0; i < 9 * 5; ++i)
        cmyk.insert(cmyk.end(), {0, 255, 255, 255});
    // Full cyan takes away all red and leaves green and blue at 255.
    const TJpegDecodeResult fromCmyk = DecodeJpeg(writeRawJpeg(9, 5, 4, cmyk));
    ASSERT_TRUE(fromCmyk.ok()) << fromCmyk.Error.toStdString();
    EXPECT_EQ(fromCmyk.Picture.format(), QImage::Format_BGR888);
    expectNear(fromCmyk.Picture.pixel(4, 2), qRgb(0, 255, 255), 6);
}

TEST(JpegCodec, ScaledDecodeDividesEachSide) {
    const QByteArray bytes = EncodeJpeg(gradient(640, 480), 90);
    EXPECT_EQ(DecodeJpeg(bytes, 4).Picture.size(), QSize(160, 120));
    EXPECT_EQ(DecodeJpeg(bytes, 8).Picture.size(), QSize(80, 60));
    // The scale 3 is refused instead of being rounded to a neighbouring one.
    EXPECT_FALSE(DecodeJpeg(bytes, 3).ok());
}

// The divisors are tried against both sides. 632 by 8 is 79, one short of 80, so 4 is used and
// gives 158 by 120. Sides round up: 641 by 8 becomes 81. A picture smaller than the wanted size is
// decoded at full size and not enlarged.
TEST(JpegCodec, DecodeAtLeastPicksTheSmallestScaleThatCoversTheSize) {
    const struct {
        QSize picture;
        QSize decoded;
    } cases[] = {
        {{640, 480}, {80, 60}}, {{1280, 960}, {160, 120}}, {{320, 240}, {80, 60}},
        {{641, 481}, {81, 61}}, {{632, 480}, {158, 120}},  {{100, 75}, {100, 75}},
        {{40, 30}, {40, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture.width());
        const QByteArray bytes = EncodeJpeg(gradient(c.picture.width(), c.picture.height()), 90);
        const TJpegDecodeResult decoded = DecodeJpegAtLeast(bytes, QSize(80, 60));
        ASSERT_TRUE(decoded.ok()) << decoded.Error.toStdString();
        EXPECT_EQ(decoded.Picture.size(), c.decoded);
    }
    EXPECT_FALSE(DecodeJpegAtLeast(QByteArray("garbage"), QSize(80, 60)).ok());
}

TEST(JpegCodec, BrokenInputFailsWithAMessage) {
    const QByteArray bytes = EncodeJpeg(gradient(640, 480), 90);
    QByteArray oversized = bytes;
    // Finds the baseline frame header. Height and width follow as two-byte numbers, high byte
    // first, at offsets 5 and 7 from the marker.
    const qsizetype sof = oversized.indexOf("\xFF\xC0");
    ASSERT_GT(sof, 0);
    oversized[sof + 5] = '\xFF'; // height 0xFFxx
    oversized[sof + 7] = '\xFF'; // width 0xFFxx
    // The half file has a complete header, yet it must fail too instead of giving a partly filled
    // picture.
    const QByteArray cases[] = {
        QByteArray(),  bytes.left(bytes.size() / 2), bytes.left(600),
        bytes.left(2), QByteArray(5000, '\x5A'),     QByteArray("\xFF\xD8\xFF\xE0garbage", 11),
        oversized,
    };
    for (const QByteArray& input : cases) {
        SCOPED_TRACE(input.size());
        const TJpegDecodeResult decoded = DecodeJpeg(input);
        EXPECT_FALSE(decoded.ok());
        EXPECT_TRUE(decoded.Picture.isNull());
        EXPECT_FALSE(decoded.Error.isEmpty());
    }
}

// A few hundred bytes can promise a picture of 65,000 pixels a side: decoded at a reduced scale
// it would still be read whole, and a progressive file would first fill gigabytes with its
// coefficients. The stored size decides, at every scale.
TEST(JpegCodec, PictureStoredTooLargeIsRefusedAtEveryScale) {
    // The patched sides are 65344 by 64816, both below libjpeg's own limit of 65500, so the
    // refusal must come from the program's size check. In the test above, the height of 65504
    // already exceeds that limit.
    QByteArray oversized = EncodeJpeg(gradient(64, 48), 90);
    const qsizetype sof = oversized.indexOf("\xFF\xC0");
    ASSERT_GT(sof, 0);
    oversized[sof + 5] = '\xFD'; // height 0xFDxx
    oversized[sof + 7] = '\xFF'; // width 0xFFxx
    for (const int scale : {1, 2, 4, 8}) {
        const TJpegDecodeResult decoded = DecodeJpeg(oversized, scale);
        EXPECT_FALSE(decoded.ok()) << scale;
        EXPECT_TRUE(decoded.Error.startsWith(QStringLiteral("JPEG picture too large")))
            << scale << ": " << decoded.Error.toStdString();
    }
    // The thumbnail path must refuse it with the same message.
    const TJpegDecodeResult thumbnail = DecodeJpegAtLeast(oversized, QSize(80, 60));
    EXPECT_TRUE(thumbnail.Error.startsWith(QStringLiteral("JPEG picture too large")))
        << thumbnail.Error.toStdString();
}
