/*
 * Checks two operations on a picture's pixels, drawing the time caption and stretching the grey
 * levels, on images in memory without running an export. The caption cases draw on an evenly grey
 * frame and compare it pixel by pixel with a copy taken before, to learn what changed and where.
 * The levels test expects AutoLevelsAnySize() and DoAutoLevels() to give equal images at 640 x
 * 480, then tries a larger picture.
 */
#include "timelapse/TimelapseCaption.h"
#include "timelapse/TimelapseFrame.h"

#include "TestPictures.h"
#include "TestSupport.h"
#include "imaging/LevelCorrection.h"

#include <QRect>
#include <gtest/gtest.h>
#include <ostream>

namespace {
struct CaptionCase {
    const char* name;
    QSize size;
    QRect corner; // where the changed pixels must lie
    friend void PrintTo(const CaptionCase& c, std::ostream* out) { *out << c.name; }
};

class TimelapseCaptionTest : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(TimelapseCaptionTest, ChangesPixelsInTheLowerRightCornerOnly) {
    const CaptionCase& c = GetParam();
    TDateTime time = 0;
    // The 30 seconds must not show up: the caption ends with the minute.
    TryEncodeDateTime(2024, 5, 1, 14, 2, 30, 0, time);
    const QString text = TimelapseCaptionText(time);
    EXPECT_EQ(text, QStringLiteral("2024/05/01 14:02"));

    QImage frame(c.size, QImage::Format_BGR888);
    frame.fill(QColor(100, 100, 100));
    const QImage before = frame.copy();
    DrawTimelapseCaption(frame, text);

    int changed = 0, white = 0, darkened = 0;
    QRect touched;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const QRgb now = frame.pixel(x, y);
            if (now == before.pixel(x, y))
                continue;
            ++changed;
            white += now == qRgb(255, 255, 255);
            // 50 is half of the background's 100: the caption darkens what lies behind its
            // letters.
            darkened += now == qRgb(50, 50, 50);
            // Uniting with the empty start rectangle gives the single pixel, so touched grows into
            // the bounding box of the changes.
            touched |= QRect(x, y, 1, 1);
        }
    EXPECT_GT(white, 0);
    EXPECT_GT(darkened, 0);
    EXPECT_TRUE(c.corner.contains(touched))
        << touched.x() << "," << touched.y() << " " << touched.width() << "x" << touched.height();
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, TimelapseCaptionTest,
    ::testing::Values(CaptionCase{"Camera", {640, 480}, {400, 440, 240, 40}},
                      CaptionCase{"Thumbnail", {160, 120}, {50, 100, 110, 20}},
                      CaptionCase{"FullHd", {1920, 1080}, {1400, 980, 520, 100}},
                      // Too small for the text: cut at the edges, nothing written outside.
                      CaptionCase{"Tiny", {24, 10}, {0, 0, 24, 10}}),
    [](const ::testing::TestParamInfo<CaptionCase>& info) { return std::string(info.param.name); });

TEST(TimelapseLevels, CorrectsACameraPictureAsTheViewersDoAndAnyOtherSizeAlike) {
    TempAppPath app;
    QImage camera = GreyHalves(640, 480, 90, 170);
    QImage viewers = camera.copy();
    DoAutoLevels(viewers, QStringLiteral("Test.DoAutoLevels"));
    AutoLevelsAnySize(camera);
    EXPECT_EQ(camera, viewers);
    EXPECT_EQ(qGray(camera.pixel(10, 10)), 0);
    EXPECT_EQ(qGray(camera.pixel(630, 10)), 255);

    // A larger picture: stretched alike, also beyond the 640 x 480 area of the viewers.
    QImage large = GreyHalves(1000, 700, 90, 170);
    // The pixels checked, at y = 690, lie below row 480, and the second also beyond column 640.
    AutoLevelsAnySize(large);
    EXPECT_EQ(qGray(large.pixel(10, 690)), 0);
    EXPECT_EQ(qGray(large.pixel(990, 690)), 255);
}
} // namespace
