/*
 * Checks the level correction step by step and as a whole on made-up pictures. Luminance levels of
 * the counted area fill a histogram, NormalizeHistogram turns it into percent of the largest
 * entry, AutoLevelBounds picks two bounds from that, StretchTable makes a table from the bounds
 * and ApplyLevelTable maps the pixels through it. boundsOf runs the first three steps in that
 * order, which matters because the bounds are judged on percents. DoAutoLevels is tested as the
 * whole chain, working in place, together with the lines it logs.
 */
#include "TestSupport.h"
#include "common/ErrorLog.h"
#include "imaging/LevelCorrection.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

QImage greyPicture(int width, int height, int value) {
    QImage picture(width, height, QImage::Format_BGR888);
    picture.fill(QColor(value, value, value));
    return picture;
}

// Works on three-byte pixels alone, as the offset is 3 * x. scanLine detaches, so a picture that
// shares its data with another changes by itself.
void setGrey(QImage& picture, int x, int y, int value) {
    uchar* p = picture.scanLine(y) + 3 * x;
    p[0] = p[1] = p[2] = static_cast<uchar>(value);
}

int greyAt(const QImage& picture, int x, int y) {
    return picture.constScanLine(y)[3 * x];
}

// Counted area (rows 8..471, columns 8..631) cycling through low..high, one level per column.
QImage rangePicture(int low, int high) {
    QImage picture = greyPicture(640, 480, low);
    // With 100..180 there are 81 levels: column 48 gets 100 + 40 = 140, column 88 gets 180 and
    // column 89 starts again at 100. The frame around stays at low.
    for (int y = 8; y < 472; ++y)
        for (int x = 8; x < 632; ++x)
            setGrey(picture, x, y, low + (x - 8) % (high - low + 1));
    return picture;
}

TLevelBounds boundsOf(const QImage& picture) {
    TLevelHistogram histogram = LuminanceHistogram(picture);
    NormalizeHistogram(histogram);
    return AutoLevelBounds(histogram);
}

} // namespace

TEST(LevelCorrection, LuminanceRoundsHalvesAsExtendedPrecisionDoes) {
    EXPECT_EQ(Luminance(0, 0, 0), 0);
    EXPECT_EQ(Luminance(255, 255, 255), 255);
    EXPECT_EQ(Luminance(255, 0, 0), 76);  // 76.245
    EXPECT_EQ(Luminance(0, 255, 0), 150); // 149.685
    EXPECT_EQ(Luminance(0, 0, 250), 28);  // exactly 28.5: to the even neighbour
    // A half goes either way to reach an even number: 14500 thousandths go down to 14, and 21500
    // in the next case up to 22.
    EXPECT_EQ(Luminance(0, 8, 86), 14);   // 14.5
    EXPECT_EQ(Luminance(0, 4, 168), 22);  // 21.5
}

TEST(LevelCorrection, HistogramCountsOnlyInsideTheFrameAndUsesLuminance) {
    QImage picture = greyPicture(640, 480, 255);
    for (int y = 8; y < 472; ++y)
        for (int x = 8; x < 632; ++x) {
            uchar* p = picture.scanLine(y) + 3 * x;
            p[0] = 250; // blue
            p[1] = 0;
            p[2] = 0;
        }
    // Blue 250 gives 114 * 250 = 28500 thousandths and so level 28; read as red it would be 75.
    // The white frame must leave entry 255 at zero.
    const TLevelHistogram histogram = LuminanceHistogram(picture);
    EXPECT_EQ(histogram[28], 464 * 624);
    EXPECT_EQ(histogram[255], 0);
}

TEST(LevelCorrection, NormalisationRoundsHalvesToEven) {
    TLevelHistogram histogram{};
    histogram[10] = 1000; // largest: 100
    histogram[11] = 45;   // 4.5 -> 4
    histogram[12] = 55;   // 5.5 -> 6
    histogram[13] = 44;   // 4.4 -> 4
    histogram[14] = 46;   // 4.6 -> 5
    histogram[15] = 5;    // 0.5 -> 0
    histogram[16] = 15;   // 1.5 -> 2
    NormalizeHistogram(histogram);
    EXPECT_EQ(histogram[10], 100);
    EXPECT_EQ(histogram[11], 4);
    EXPECT_EQ(histogram[12], 6);
    EXPECT_EQ(histogram[13], 4);
    EXPECT_EQ(histogram[14], 5);
    EXPECT_EQ(histogram[15], 0);
    EXPECT_EQ(histogram[16], 2);

    // With no pixel counted the largest entry is 0, which must not be divided by; the bounds then
    // fall back to the full range.
    TLevelHistogram empty{};
    NormalizeHistogram(empty);
    EXPECT_EQ(AutoLevelBounds(empty), (TLevelBounds{0, 255}));
}

TEST(LevelCorrection, BoundsAreFirstAndLastAboveFourPercentAtLeast64Apart) {
    TLevelHistogram percent{};
    percent[39] = 4;
    percent[40] = 5;
    percent[120] = 100;
    percent[199] = 5;
    percent[200] = 4;
    EXPECT_EQ(AutoLevelBounds(percent), (TLevelBounds{40, 199}));
    // With 199 and 120 gone, 103 becomes the last entry above 4 percent. 103 - 40 = 63 is one too
    // narrow, so the full range comes back until 104 is added.
    percent[199] = 0;
    percent[120] = 0;
    percent[60] = 100;
    percent[103] = 5; // 40..103: span 63
    EXPECT_EQ(AutoLevelBounds(percent), (TLevelBounds{0, 255}));
    percent[104] = 5; // span 64
    EXPECT_EQ(AutoLevelBounds(percent), (TLevelBounds{40, 104}));
}

TEST(LevelCorrection, StretchTableWorkedValues) {
    struct Case {
        int low, high, in, out;
    };
    // The outputs here equal (in - low) * 256 / (high - low), rounded down and held within 0..255.
    // For 100..164 entry 163 gives 63 * 256 / 64 = 252, where a factor of 255 would give 251.
    const std::vector<Case> cases = {
        {40, 199, 0, 0},      {40, 199, 40, 0},    {40, 199, 120, 128},  {40, 199, 199, 255},
        {40, 199, 255, 255},  {0, 255, 0, 0},      {0, 255, 128, 128},   {0, 255, 254, 254},
        {0, 255, 255, 255},   {100, 180, 100, 0},  {100, 180, 140, 128}, {100, 180, 180, 255},
        {16, 235, 16, 0},     {16, 235, 17, 1},    {16, 235, 100, 98},   {16, 235, 125, 127},
        {16, 235, 234, 254},  {16, 235, 235, 255}, {100, 164, 101, 4},   {100, 164, 132, 128},
        {100, 164, 163, 252},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StretchTable({c.low, c.high})[c.in], c.out)
            << c.low << ".." << c.high << " entry " << c.in;
}

TEST(LevelCorrection, WholeCorrectionOnTypicalPictures) {
    struct Case {
        const char* name;
        QImage picture;
        TLevelBounds bounds;
        std::vector<std::array<int, 4>> pixels; // x, y, value before, value after
    };
    // The row of 250 lies outside the counted rows, so the bounds stay 100..180; it is still
    // mapped and ends at the cap of 255. The 150 in column 3 becomes 50 * 256 / 80 = 160.
    QImage framed = rangePicture(100, 180);
    for (int x = 0; x < 640; ++x)
        setGrey(framed, x, 2, 250); // bright row inside the frame
    setGrey(framed, 3, 300, 150);
    QImage blackWhite = rangePicture(100, 180);
    // One pixel against 3712 for the commonest level rounds to 0 percent, so black and white do
    // not widen the bounds.
    setGrey(blackWhite, 20, 20, 0);
    setGrey(blackWhite, 21, 20, 255);
    const std::vector<Case> cases = {
        {"flat colour", greyPicture(640, 480, 128), {0, 255}, {{0, 0, 128, 128}}},
        {"flat dark colour", greyPicture(640, 480, 90), {0, 255}, {{300, 300, 90, 90}}},
        {"range 100-180 stretched",
         rangePicture(100, 180),
         {100, 180},
         {{8, 8, 100, 0}, {48, 8, 140, 128}, {88, 8, 180, 255}, {0, 0, 100, 0}}},
        {"range 100-160 nearly unchanged",
         rangePicture(100, 160),
         {0, 255},
         {{48, 8, 140, 140}, {68, 8, 160, 160}}},
        {"bright frame pixels ignored but mapped",
         framed,
         {100, 180},
         {{0, 2, 250, 255}, {3, 300, 150, 160}, {48, 8, 140, 128}}},
        {"black and white stay", blackWhite, {100, 180}, {{20, 20, 0, 0}, {21, 20, 255, 255}}},
    };
    TempAppPath app;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage picture = c.picture;
        EXPECT_EQ(boundsOf(picture), c.bounds);
        for (const auto& px : c.pixels)
            EXPECT_EQ(greyAt(picture, px[0], px[1]), px[2]);
        DoAutoLevels(picture, QStringLiteral("Test.DoAutoLevels"));
        for (const auto& px : c.pixels)
            EXPECT_EQ(greyAt(picture, px[0], px[1]), px[3]) << px[0] << "," << px[1];
    }
    EXPECT_TRUE(app.errorLog().isEmpty());
}

TEST(LevelCorrection, ColourKeepsOneTableForAllChannels) {
    QImage picture = rangePicture(100, 180);
    uchar* p = picture.scanLine(100) + 3 * 100;
    p[0] = 110; // blue
    p[1] = 140; // green
    p[2] = 170; // red
    DoAutoLevels(picture, QStringLiteral("Test.DoAutoLevels"));
    // Fetched again, because writing to a picture can move its data. With bounds 100..180 each
    // level is worth 3.2: 110 gives 32, 140 gives 128 and 170 gives 224.
    p = picture.scanLine(100) + 3 * 100;
    EXPECT_EQ(p[0], 32);
    EXPECT_EQ(p[1], 128);
    EXPECT_EQ(p[2], 224);
}

TEST(LevelCorrection, ApplyWritesIntoASecondPictureAndWorkSurfaces) {
    const QImage source = rangePicture(100, 180);
    QImage dest(640, 480, QImage::Format_RGB32);
    dest.fill(Qt::black);
    ApplyLevelTable(source, dest, StretchTable({100, 180}));
    EXPECT_EQ(dest.pixel(48, 8), qRgb(128, 128, 128));
    EXPECT_EQ(greyAt(source, 48, 8), 140);

    // Bounds 0..255 give i * 256 / 255 rounded down, which is i itself for each entry below 255,
    // and the last is capped at 255, so nothing changes.
    QImage identity = source;
    ApplyLevelTable(source, identity, StretchTable({0, 255}));
    EXPECT_EQ(identity, source);
}

TEST(LevelCorrection, PicturesOfOtherSizesStayInsideThePicture) {
    TempAppPath app;
    const QString name = QStringLiteral("Test.DoAutoLevels");

    // Row 471 is the last one counted, so 471 rows are one too few: the pixels stay and a line is
    // logged.
    QImage shortPicture = rangePicture(100, 180).copy(0, 0, 640, 471);
    const QImage shortBefore = shortPicture;
    DoAutoLevels(shortPicture, name);
    EXPECT_EQ(shortPicture, shortBefore) << "fewer than 472 rows stays unchanged";
    EXPECT_TRUE(app.errorLog().contains(QStringLiteral("-Test.DoAutoLevels:Scan line index")));

    // Enough rows to count but not the 480 to correct: rows 0 to 474 are mapped, and one more line
    // is logged. The counts here and below are running totals for the whole test.
    QImage partial = rangePicture(100, 180).copy(0, 0, 640, 475);
    DoAutoLevels(partial, name);
    EXPECT_EQ(greyAt(partial, 48, 8), 128);
    EXPECT_EQ(greyAt(partial, 0, 474), 0) << "corrected down to its last row";
    EXPECT_EQ(app.errorLog().count(QStringLiteral("Test.DoAutoLevels")), 2);

    QImage large = greyPicture(700, 500, 100);
    const QImage counted = rangePicture(100, 180);
    for (int y = 0; y < 480; ++y)
        std::copy_n(counted.constScanLine(y), 640 * 3, large.scanLine(y));
    DoAutoLevels(large, name);
    EXPECT_EQ(greyAt(large, 639, 479), 0);
    EXPECT_EQ(greyAt(large, 640, 0), 100) << "right of column 639 untouched";
    EXPECT_EQ(greyAt(large, 0, 480), 100) << "below row 479 untouched";

    QImage narrow = greyPicture(20, 480, 90);
    DoAutoLevels(narrow, name);
    EXPECT_EQ(greyAt(narrow, 19, 479), 90);
    EXPECT_EQ(app.errorLog().count(QStringLiteral("Test.DoAutoLevels")), 2);

    QImage nothing;
    DoAutoLevels(nothing, name);
    EXPECT_EQ(app.errorLog().count(QStringLiteral("Test.DoAutoLevels")), 3);
}

TEST(LevelCorrection, HistogramAgreesWithLuminanceForEveryExactHalf) {
    // Every colour whose luminance is exactly x.5, then pseudo-random colours.
    std::vector<std::array<int, 3>> colours;
    for (int r = 0; r < 256; ++r)
        for (int g = 0; g < 256; ++g)
            for (int b = 0; b < 256; ++b)
                if ((299 * r + 587 * g + 114 * b) % 1000 == 500)
                    colours.push_back({r, g, b});
    ASSERT_GT(colours.size(), 10000u);
    quint32 seed = 7;
    // Filled up to the exact number of counted pixels, 464 * 624 = 289536, so that each takes its
    // own entry in the loop below.
    while (colours.size() < 464u * 624u) {
        // quint32 wraps by definition, which the generator relies on. Its lowest byte repeats
        // after 256 steps at the latest, so the colours come from the upper three.
        seed = seed * 1664525u + 1013904223u;
        colours.push_back({int(seed >> 24), int(seed >> 16) & 255, int(seed >> 8) & 255});
    }
    QImage picture(640, 480, QImage::Format_BGR888);
    picture.fill(Qt::black);
    TLevelHistogram expected{};
    size_t next = 0;
    for (int y = 8; y < 472; ++y)
        for (int x = 8; x < 632; ++x) {
            const auto& [r, g, b] = colours[next++];
            uchar* p = picture.scanLine(y) + 3 * x;
            p[0] = uchar(b);
            p[1] = uchar(g);
            p[2] = uchar(r);
            ++expected[size_t(Luminance(r, g, b))];
        }
    EXPECT_EQ(LuminanceHistogram(picture), expected);
    EXPECT_EQ(LuminanceHistogram(picture.convertToFormat(QImage::Format_RGB32)), expected);
    EXPECT_EQ(LuminanceHistogram(picture.convertToFormat(QImage::Format_RGB888)), expected);
}
