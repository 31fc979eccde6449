// The level dialog's steps on pictures of other pixel formats than the decoded camera pictures.
#include "TestPictures.h"
#include "imaging/ManualLevels.h"

#include <gtest/gtest.h>

TEST(ManualLevels, ThirtyTwoBitPicturesAreCorrectedAndOthersRefusedNotMisread) {
    QImage picture = GreyHalves(640, 480, 60, 160, QImage::Format_RGB32);

    TManualLevels levels;
    levels.ModifyNow(picture);
    // The positions come from the picture last given to ModifyNow, so that call goes first. They
    // land on the two greys, which DoNow then maps to 0 and 255.
    levels.GetLeftRightPos();
    EXPECT_EQ(levels.LeftPos(), 60);
    EXPECT_EQ(levels.RightPos(), 160);
    QImage dest = picture;
    levels.DoNow(dest);
    EXPECT_EQ(dest.format(), QImage::Format_RGB32);
    EXPECT_EQ(dest.pixel(5, 5), qRgb(0, 0, 0));
    EXPECT_EQ(dest.pixel(400, 200), qRgb(255, 255, 255));

    // Kept to show that the refused picture changes neither the counts nor the positions.
    const TLevelHistogram counted = levels.OrgTable();
    EXPECT_THROW(levels.ModifyNow(picture.convertToFormat(QImage::Format_Grayscale8)), ELevelError);
    EXPECT_EQ(levels.OrgTable(), counted);
    EXPECT_EQ(levels.LeftPos(), 60);
}
