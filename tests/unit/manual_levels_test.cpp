// The level dialog's steps on pictures of other pixel formats than the decoded camera pictures.
#include "imaging/ManualLevels.h"

#include <gtest/gtest.h>

TEST(ManualLevels, ThirtyTwoBitPicturesAreCorrectedAndOthersRefusedNotMisread) {
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(QColor(60, 60, 60));
    for (int y = 0; y < 480; ++y)
        for (int x = 320; x < 640; ++x)
            picture.setPixel(x, y, qRgb(160, 160, 160));

    TManualLevels levels;
    levels.ModifyNow(picture);
    levels.GetLeftRightPos();
    EXPECT_EQ(levels.LeftPos(), 60);
    EXPECT_EQ(levels.RightPos(), 160);
    QImage dest = picture;
    levels.DoNow(dest);
    EXPECT_EQ(dest.format(), QImage::Format_RGB32);
    EXPECT_EQ(dest.pixel(5, 5), qRgb(0, 0, 0));
    EXPECT_EQ(dest.pixel(400, 200), qRgb(255, 255, 255));

    const TLevelHistogram counted = levels.OrgTable();
    EXPECT_THROW(levels.ModifyNow(picture.convertToFormat(QImage::Format_Grayscale8)), ELevelError);
    EXPECT_EQ(levels.OrgTable(), counted);
    EXPECT_EQ(levels.LeftPos(), 60);
}
