#include "summary/PictureSlice.h"
#include "summary/PictureSliceCoefficients.h"

#include "SummaryPictures.h"
#include "imaging/JpegCodec.h"

#include <QPainter>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <string>
#include <vector>

namespace {

struct TEncoding {
    std::string Name;
    QSize Size;
    TTestJpegOptions Options;
    TSliceRoute Route;
};

TTestJpegOptions sampled(int h, int v) {
    TTestJpegOptions options;
    options.HSamp = h;
    options.VSamp = v;
    return options;
}

std::vector<TEncoding> encodings() {
    TTestJpegOptions grey;
    grey.Grey = true;
    TTestJpegOptions progressive;
    progressive.Progressive = true;
    TTestJpegOptions restarts;
    restarts.RestartInterval = 3;
    TTestJpegOptions everyMcu = sampled(1, 1);
    everyMcu.RestartInterval = 1;
    TTestJpegOptions progressiveGrey = grey;
    progressiveGrey.Progressive = true;
    return {
        {"420", {640, 480}, sampled(2, 2), TSliceRoute::Scan},
        {"444", {640, 480}, sampled(1, 1), TSliceRoute::Scan},
        {"422", {640, 480}, sampled(2, 1), TSliceRoute::Scan},
        {"440", {640, 480}, sampled(1, 2), TSliceRoute::Scan},
        {"411", {640, 480}, sampled(4, 1), TSliceRoute::Scan},
        {"grey", {640, 480}, grey, TSliceRoute::Scan},
        {"progressive", {640, 480}, progressive, TSliceRoute::Libjpeg},
        {"progressive_grey", {320, 240}, progressiveGrey, TSliceRoute::Libjpeg},
        {"restarts", {640, 480}, restarts, TSliceRoute::Scan},
        {"restart_every_mcu", {64, 48}, everyMcu, TSliceRoute::Scan},
        {"odd_420", {641, 479}, sampled(2, 2), TSliceRoute::Scan},
        {"odd_422", {37, 23}, sampled(2, 1), TSliceRoute::Scan},
        {"odd_440", {33, 17}, sampled(1, 2), TSliceRoute::Scan},
        {"odd_width_middle", {642, 480}, sampled(2, 2), TSliceRoute::Scan},
        {"one_pixel", {1, 1}, sampled(2, 2), TSliceRoute::Scan},
        {"two_wide", {2, 5}, sampled(2, 2), TSliceRoute::Scan},
        {"three_wide", {3, 7}, sampled(2, 1), TSliceRoute::Scan},
    };
}

// The largest difference of any channel between the slice's column and the middle column of the
// picture decoded in full.
int columnDifference(const QImage& column, const QImage& decoded) {
    const int x = decoded.width() / 2;
    int largest = 0;
    for (int y = 0; y < decoded.height(); ++y) {
        const QRgb a = column.pixel(0, y);
        const QRgb b = decoded.pixel(x, y);
        largest = std::max({largest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                            std::abs(qBlue(a) - qBlue(b))});
    }
    return largest;
}

TSliceCoefficients coefficientsOf(const QByteArray& jpeg, TSliceRoute route) {
    return ReadSliceCoefficients(reinterpret_cast<const uchar*>(jpeg.constData()),
                                 size_t(jpeg.size()), route);
}

// A night picture: dark, with a smooth glow of red at the summit.
QImage glowPicture() {
    QImage picture = NoisyPicture({640, 480}, 5, 3);
    QPainter painter(&picture);
    painter.fillRect(picture.rect(), QColor(20, 22, 30));
    QRadialGradient glow(QPointF(320, 200), 120);
    glow.setColorAt(0, QColor(250, 90, 30));
    glow.setColorAt(1, QColor(20, 22, 30));
    painter.fillRect(QRect(200, 80, 240, 240), glow);
    return picture;
}

// The same bytes with the frame header's height and width replaced.
QByteArray withHeaderSize(QByteArray jpeg, int width, int height) {
    const qsizetype frame = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    jpeg[frame + 5] = char(height >> 8);
    jpeg[frame + 6] = char(height & 0xFF);
    jpeg[frame + 7] = char(width >> 8);
    jpeg[frame + 8] = char(width & 0xFF);
    return jpeg;
}

QByteArray cmykJpeg(QSize size) {
    std::vector<uchar> pixels(size_t(size.width() * size.height() * 4));
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uchar((i * 37 + i / 4 * 11) % 256);
    jpeg_compress_struct info{};
    jpeg_error_mgr err{};
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long bytes = 0;
    jpeg_mem_dest(&info, &buffer, &bytes);
    info.image_width = JDIMENSION(size.width());
    info.image_height = JDIMENSION(size.height());
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    info.write_Adobe_marker = TRUE;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = pixels.data() + size_t(info.next_scanline) * size_t(size.width()) * 4;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray jpeg(reinterpret_cast<const char*>(buffer), qsizetype(bytes));
    std::free(buffer);
    return jpeg;
}

} // namespace

// The column is libjpeg's own decoding of it: the same IDCT, chroma filter and colour tables.
// Any slip (a wrong neighbour for the chroma filter, an edge row, a rounding) shows on these noisy
// pictures as differences of many levels.
TEST(PictureSlice, ColumnIsTheFullDecodesMiddleColumn) {
    for (const TEncoding& encoding : encodings()) {
        SCOPED_TRACE(encoding.Name);
        const QByteArray jpeg =
            EncodeTestJpeg(NoisyPicture(encoding.Size, 7, 20), encoding.Options);
        const TPictureSlice slice = ReadPictureSlice(jpeg);
        ASSERT_TRUE(slice.ok()) << slice.Error.toStdString();
        const QImage decoded = DecodeJpeg(jpeg).Picture;
        EXPECT_EQ(slice.Size, decoded.size());
        ASSERT_EQ(slice.Column.size(), QSize(1, decoded.height()));
        EXPECT_LE(columnDifference(slice.Column, decoded), 1);
    }
}

// The own scan over baseline data gives what libjpeg's jpeg_read_coefficients gives, block for
// block; progressive files go to libjpeg.
TEST(PictureSlice, OwnScanReadsTheCoefficientsLibjpegReads) {
    for (const TEncoding& encoding : encodings()) {
        SCOPED_TRACE(encoding.Name);
        const QByteArray jpeg =
            EncodeTestJpeg(NoisyPicture(encoding.Size, 11, 20), encoding.Options);
        const TSliceCoefficients scanned = coefficientsOf(jpeg, TSliceRoute::Scan);
        const TSliceCoefficients reference = coefficientsOf(jpeg, TSliceRoute::Libjpeg);
        ASSERT_EQ(scanned.Status, TSliceRead::Ok);
        ASSERT_EQ(reference.Status, TSliceRead::Ok);
        EXPECT_EQ(scanned.Route, encoding.Route);
        EXPECT_EQ(reference.Route, TSliceRoute::Libjpeg);
        EXPECT_TRUE(scanned.Components == reference.Components);
    }
}

// Per block, the brightness is exact but for rounding; the red excess of a glow that covers whole
// blocks is close, while chroma noise (which adds red excess pixel by pixel) adds about none.
TEST(PictureSlice, MeansFromTheBlocksMatchThePixels) {
    struct TCase {
        const char* Name;
        QImage Picture;
        double BrightnessTolerance;
        double RedTolerance;
    };
    const std::vector<TCase> cases = {
        {"noisy day", NoisyPicture({640, 480}, 3, 12), 0.2, 0.5},
        {"night glow", glowPicture(), 0.2, 0.05},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const TTestJpegOptions& options : {sampled(2, 2), sampled(1, 1)}) {
            const QByteArray jpeg = EncodeTestJpeg(c.Picture, options);
            const QImage decoded = DecodeJpeg(jpeg).Picture;
            const TPictureSlice slice = ReadPictureSlice(jpeg);
            ASSERT_TRUE(slice.ok());
            EXPECT_NEAR(slice.MeanBrightness, MeanBrightnessOf(decoded), c.BrightnessTolerance);
            const double red = MeanRedExcessOf(decoded);
            EXPECT_NEAR(slice.MeanRedExcess, red, c.RedTolerance * std::max(1.0, red));
        }
    }
    // The glow must be worth measuring: well above the noise of a day picture.
    EXPECT_GT(MeanRedExcessOf(glowPicture()), 5);
}

// Pictures in a colour space the slice does not rebuild are decoded in full: exact means, the
// decoder's column.
TEST(PictureSlice, OtherColourSpacesAreDecodedInFull) {
    const QByteArray jpeg = cmykJpeg({48, 32});
    const TPictureSlice slice = ReadPictureSlice(jpeg);
    ASSERT_TRUE(slice.ok()) << slice.Error.toStdString();
    const QImage decoded = DecodeJpeg(jpeg).Picture;
    EXPECT_EQ(columnDifference(slice.Column, decoded), 0);
    EXPECT_NEAR(slice.MeanBrightness, MeanBrightnessOf(decoded), 1e-9);
    EXPECT_NEAR(slice.MeanRedExcess, MeanRedExcessOf(decoded), 1e-9);
}

TEST(PictureSlice, UnreadableDataGiveAnError) {
    const QByteArray good = EncodeTestJpeg(NoisyPicture({64, 48}, 2));
    const std::vector<std::pair<std::string, QByteArray>> cases = {
        {"empty", {}},
        {"not a JPEG", QByteArray(500, 'x')},
        {"header only", good.left(300)},
        {"half", good.left(good.size() / 2)},
        {"no end marker", good.left(good.size() - 2)},
        {"more than 8192 x 8192 pixels", withHeaderSize(good, 8193, 8192)},
        {"no pixels", withHeaderSize(good, 0, 48)},
    };
    for (const auto& [name, jpeg] : cases) {
        SCOPED_TRACE(name);
        const TPictureSlice slice = ReadPictureSlice(jpeg);
        EXPECT_FALSE(slice.ok());
        EXPECT_FALSE(slice.Error.isEmpty());
        EXPECT_TRUE(slice.Column.isNull());
    }
}

// Damaged entropy data take the course libjpeg's decoder takes: where it refuses the file, the
// slice does, and where it decodes the damage, the own scan reads the same coefficients as
// libjpeg (or leaves the file to it). The pixels are not compared here: on coefficients pushed
// out of range, libjpeg's SIMD and C code give different pixels themselves.
TEST(PictureSlice, DamagedDataAreTakenAsLibjpegTakesThem) {
    TTestJpegOptions options;
    options.RestartInterval = 4;
    const QByteArray good = EncodeTestJpeg(NoisyPicture({96, 64}, 9, 20), options);
    const qsizetype scanStart = good.indexOf(QByteArray("\xFF\xDA", 2)) + 14;
    int refused = 0;
    int scanned = 0;
    int leftToLibjpeg = 0;
    quint32 random = 1;
    for (int round = 0; round < 300; ++round) {
        QByteArray bad = good;
        for (int flips = 0; flips <= round % 3; ++flips) {
            random = random * 1664525u + 1013904223u;
            const qsizetype at = scanStart + qsizetype(random >> 8) % (good.size() - 2 - scanStart);
            bad[at] = char(bad[at] ^ char(1 << (random >> 4) % 8));
        }
        SCOPED_TRACE(round);
        const TJpegDecodeResult full = DecodeJpeg(bad);
        const TPictureSlice slice = ReadPictureSlice(bad);
        ASSERT_EQ(slice.ok(), full.ok()) << slice.Error.toStdString();
        if (!full.ok()) {
            ++refused;
            continue;
        }
        const TSliceCoefficients own = coefficientsOf(bad, TSliceRoute::Scan);
        EXPECT_TRUE(own.Components == coefficientsOf(bad, TSliceRoute::Libjpeg).Components);
        ++(own.Route == TSliceRoute::Scan ? scanned : leftToLibjpeg);
    }
    // Every course was taken, so every one was checked.
    EXPECT_GT(refused, 0);
    EXPECT_GT(scanned, 0);
    EXPECT_GT(leftToLibjpeg, 0);
}
