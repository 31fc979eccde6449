// The vectorised luminance and table steps against plain per-pixel loops, on random pictures of
// every accepted pixel format and of awkward sizes.
#include "imaging/LevelCorrection.h"
#include "imaging/LevelCorrectionLuminance.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

const QImage::Format kFormats[] = {QImage::Format_BGR888, QImage::Format_RGB888,
                                   QImage::Format_RGB32, QImage::Format_ARGB32};

using TColour = std::array<int, 3>; // red, green, blue

// Every colour whose luminance is exactly x.5: the ones the rounding rule decides.
const std::vector<TColour>& halfColours() {
    // Built on the first call and then kept, because the search walks 256 * 256 * 256 colours and
    // randomPicture looks into the list for every third pixel.
    static const std::vector<TColour> colours = [] {
        std::vector<TColour> found;
        // The weights are in thousandths, so the test for a half is exact integer work: (0, 0,
        // 250) gives 114 * 250 = 28500, whose remainder 500 means 28.5.
        for (int r = 0; r < 256; ++r)
            for (int g = 0; g < 256; ++g)
                for (int b = 0; b < 256; ++b)
                    if ((299 * r + 587 * g + 114 * b) % 1000 == 500)
                        found.push_back({r, g, b});
        return found;
    }();
    return colours;
}

// Random bytes everywhere (the alpha byte of ARGB32 too), every third pixel an exact half.
QImage randomPicture(int width, int height, QImage::Format format, std::mt19937& random) {
    QImage picture(width, height, format);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<size_t> half(0, halfColours().size() - 1);
    for (int y = 0; y < height; ++y) {
        uchar* row = picture.scanLine(y);
        // Runs over bytesPerLine and not the width, so the padding at the row end is random too
        // and bytesOf can show a stray write there. The fourth byte of an RGB32 pixel is held at
        // 0xff, as that format expects.
        for (qsizetype i = 0; i < picture.bytesPerLine(); ++i)
            row[i] = format == QImage::Format_RGB32 && i % 4 == 3 ? 0xff : uchar(byte(random));
        // The start moves with the row: columns 0, 3, 6 in row 0 and 1, 4, 7 in row 1, so over
        // three rows each column gets a half.
        for (int x = y % 3; x < width; x += 3) {
            const auto [r, g, b] = halfColours()[half(random)];
            const QRgb old = picture.pixel(x, y);
            picture.setPixel(x, y,
                             qRgba(r, g, b, format == QImage::Format_ARGB32 ? qAlpha(old) : 255));
        }
    }
    return picture;
}

// Counts rows 8 to 471 and columns 8 to 631, or up to the picture's edge. The picture needs at
// least 472 rows; one of 8 columns or fewer gives an all-zero histogram.
TLevelHistogram referenceHistogram(const QImage& picture) {
    TLevelHistogram histogram{};
    for (int y = 8; y < 472; ++y)
        for (int x = 8; x < std::min(632, picture.width()); ++x) {
            const QRgb c = picture.pixel(x, y);
            ++histogram[size_t(Luminance(qRed(c), qGreen(c), qBlue(c)))];
        }
    return histogram;
}

// What ApplyLevelTable must leave in dest, worked out pixel by pixel.
QImage referenceApply(const QImage& source, QImage dest, const TLevelTable& table) {
    // dest came in by value, so the caller's picture stays as it was. Pixels right of these
    // columns and below row 479 keep dest's own content, and both pictures need at least 480 rows.
    const int columns = std::min({640, source.width(), dest.width()});
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < columns; ++x) {
            const QRgb in = source.pixel(x, y);
            dest.setPixel(x, y,
                          qRgba(table[size_t(qRed(in))], table[size_t(qGreen(in))],
                                table[size_t(qBlue(in))], qAlpha(dest.pixel(x, y))));
        }
    return dest;
}

// Takes whole rows with alpha and padding, so comparing two results also finds writes outside the
// pixels or into the alpha byte.
std::vector<uchar> bytesOf(const QImage& picture) {
    std::vector<uchar> bytes;
    for (int y = 0; y < picture.height(); ++y)
        bytes.insert(bytes.end(), picture.constScanLine(y),
                     picture.constScanLine(y) + picture.bytesPerLine());
    return bytes;
}

} // namespace

TEST(LevelCorrectionFast, LevelsOfEveryExactHalfInEveryLayoutAndRunLength) {
    const std::vector<TColour>& halves = halfColours();
    ASSERT_GT(halves.size(), 10000u);
    const TPixelLayout layouts[] = {{3, 0, 1, 2}, {3, 2, 1, 0}, {4, 0, 1, 2}};
    for (const TPixelLayout& layout : layouts) {
        SCOPED_TRACE(layout.Bytes * 10 + layout.Blue);
        // The whole list as one run, then short runs that end at every position of a step.
        std::vector<int> lengths = {int(halves.size())};
        for (int n = 1; n <= 33; ++n)
            lengths.push_back(n);
        size_t start = 0;
        for (const int count : lengths) {
            // Exactly the run's bytes on the heap, so that a read past the end is caught.
            std::vector<uchar> pixels(size_t(count * layout.Bytes), 0x5a);
            std::vector<int> expected(static_cast<size_t>(count));
            for (int i = 0; i < count; ++i) {
                const auto [r, g, b] = halves[(start + size_t(i)) % halves.size()];
                uchar* p = pixels.data() + i * layout.Bytes;
                p[layout.Red] = uchar(r);
                p[layout.Green] = uchar(g);
                p[layout.Blue] = uchar(b);
                expected[size_t(i)] = Luminance(r, g, b);
            }
            start += 997;
            std::vector<uchar> levels(static_cast<size_t>(count));
            LuminanceLevels(pixels.data(), count, layout, levels.data());
            const std::vector<int> got(levels.begin(), levels.end());
            EXPECT_EQ(got, expected) << count << " pixels";
        }
    }
}

TEST(LevelCorrectionFast, HistogramMatchesPlainLoopOnRandomPictures) {
    std::mt19937 random(1234);
    // 700x500 reaches past the counted area, 333x472 has just the rows needed, width 9 leaves the
    // single column 8 with 464 pixels, and width 8 leaves none.
    const QSize sizes[] = {{640, 480}, {700, 500}, {333, 472}, {17, 480}, {9, 480}, {8, 480}};
    for (const QImage::Format format : kFormats)
        for (const QSize size : sizes) {
            SCOPED_TRACE(testing::Message()
                         << format << " " << size.width() << "x" << size.height());
            const QImage picture = randomPicture(size.width(), size.height(), format, random);
            EXPECT_EQ(LuminanceHistogram(picture), referenceHistogram(picture));
        }
}

TEST(LevelCorrectionFast, ApplyMatchesPlainLoopForEveryFormatPairAndTable) {
    std::mt19937 random(99);
    std::vector<TLevelTable> tables;
    for (int span = 1; span < 256; ++span) {
        const int low = std::uniform_int_distribution<int>(0, 255 - span)(random);
        tables.push_back(StretchTable({low, low + span}));
    }
    // Reversed bounds and bounds outside 0..255: ApplyLevelTable has to follow whatever table
    // comes of them.
    tables.push_back(StretchTable({200, 100}));
    tables.push_back(StretchTable({-20, 300}));
    // A falling table and a shuffled one are no stretch at all, so a fast path that assumed rising
    // or evenly spaced entries would fail here.
    TLevelTable shuffled;
    for (size_t i = 0; i < 256; ++i)
        shuffled[i] = quint8(255 - i);
    tables.push_back(shuffled);
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    tables.push_back(shuffled);

    // Every table on one picture that holds every byte value at many alignments.
    const QImage source = randomPicture(67, 480, QImage::Format_BGR888, random);
    for (const TLevelTable& table : tables) {
        QImage dest(67, 480, QImage::Format_BGR888);
        ApplyLevelTable(source, dest, table);
        // dest starts uninitialised, and the reference starts from the finished dest. It
        // overwrites all 67x480 pixels from source, so just the padding is taken over and a wrong
        // pixel still shows.
        ASSERT_EQ(bytesOf(dest), bytesOf(referenceApply(source, dest, table)))
            << "table " << &table - tables.data();
    }

    // Every format pair, into another picture and in place, with widths around 640.
    const QSize sizes[] = {{640, 480}, {651, 481}, {37, 480}};
    for (const QImage::Format from : kFormats)
        for (const QImage::Format to : kFormats)
            for (const QSize size : sizes) {
                SCOPED_TRACE(testing::Message() << from << " to " << to << " " << size.width());
                const TLevelTable& table = tables[size_t(random() % tables.size())];
                const QImage in = randomPicture(size.width(), size.height(), from, random);
                // Three columns narrower than the source, so dest sets the column count at 637 and
                // 34, while 648 against 651 leaves the limit at 640.
                QImage out = randomPicture(size.width() - 3, size.height(), to, random);
                // Worked out before the call, since the alpha and the untouched columns come from
                // out as it is now.
                const QImage expected = referenceApply(in, out, table);
                ApplyLevelTable(in, out, table);
                EXPECT_EQ(bytesOf(out), bytesOf(expected));
                if (from == to) {
                    QImage same = in;
                    // Gives same its own buffer, so the call reads and writes one block of memory
                    // while in stays intact for the reference.
                    same.detach();
                    ApplyLevelTable(same, same, table);
                    EXPECT_EQ(bytesOf(same), bytesOf(referenceApply(in, in, table)));
                }
            }
}
