/*
 * Checks the single-picture viewer: which files it accepts, how the level correction changes the
 * pixels, what is logged, and which settings survive a restart. Test pictures with two known greys
 * are written to a temporary folder and passed to ShowNow(), and the result is read from the
 * viewer's bitmap. A refused file must leave both the window and the previous bitmap as they were.
 */
#include "TestPictures.h"
#include "TestSupport.h"
#include "gui/browser/FileManagerViewerForm.h"
#include "imaging/JpegCodec.h"
#include "settings/IniFile.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {
// Two grey halves, dark and light: the level correction stretches them to near black and white.
QImage DullPicture(int width, int height) {
    return GreyHalves(width, height, 100, 180);
}

class ViewerTest : public ::testing::Test {
protected:
    // Returns the full path so that the call can stand inside ShowNow(). EXPECT is used because
    // ASSERT can't leave a function that returns a value.
    QString Write(const QString& name, const QByteArray& bytes) {
        EXPECT_TRUE(WriteWholeFile(app.file(name), bytes));
        return app.file(name);
    }
    QString Picture(const QString& name, int width = 640, int height = 480) {
        return Write(name, EncodeJpeg(DullPicture(width, height), 95));
    }
    QString ErrorLog() const {
        return QString::fromUtf8(ReadWholeFile(app.file(QStringLiteral("TesmoraError.log"))));
    }
    // Samples row 240, so the shown picture must be taller than that. Green stands for the grey,
    // as the three channels are about equal.
    static int Grey(const TFileManagerViewerForm& viewer, int x) {
        return qGreen(viewer.Bitmap().pixel(x, 240));
    }

    TempAppPath app;
    IniFile ini{app.file(QStringLiteral("Tesmora.ini"))};
};
} // namespace

TEST_F(ViewerTest, ShowsA640PixelJpgAsItIsOrCorrected) {
    TFileManagerViewerForm viewer(ini);
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("ファイル管理 - 画像ビューア"));
    EXPECT_FALSE(viewer.AutoLevels);
    EXPECT_EQ(viewer.Bitmap().pixel(5, 5), qRgb(255, 255, 255));
    const QString path = Picture(QStringLiteral("20161201120000.jpg"));
    viewer.ShowNow(path);
    EXPECT_TRUE(viewer.isVisible());
    EXPECT_NEAR(Grey(viewer, 100), 100, 4);
    EXPECT_NEAR(Grey(viewer, 500), 180, 4);

    // Showing another picture in an open window must not move it.
    const QPoint at = viewer.pos();
    viewer.AutoLevels = true;
    viewer.ShowNow(path);
    EXPECT_LT(Grey(viewer, 100), 10);
    EXPECT_GT(Grey(viewer, 500), 245);
    EXPECT_EQ(viewer.pos(), at);
}

TEST_F(ViewerTest, RefusesOtherFilesSilentlyAndLogsOnlyBrokenOnes) {
    TFileManagerViewerForm viewer(ini);
    const QImage before = viewer.Bitmap();
    // Extension in capitals, extension .jpeg, a width of 320 and a missing file: all four are
    // turned away without a log entry.
    viewer.ShowNow(Picture(QStringLiteral("20161201120000.JPG")));
    viewer.ShowNow(Picture(QStringLiteral("20161201120000.jpeg")));
    viewer.ShowNow(Picture(QStringLiteral("narrow.jpg"), 320, 240));
    viewer.ShowNow(app.file(QStringLiteral("gone.jpg")));
    EXPECT_FALSE(viewer.isVisible());
    EXPECT_EQ(viewer.Bitmap(), before);
    EXPECT_TRUE(ErrorLog().isEmpty());

    // These two have an accepted name and exist, so they reach decoding and each failure is
    // logged.
    viewer.ShowNow(Write(QStringLiteral("broken.jpg"), "not a picture"));
    viewer.ShowNow(Write(QStringLiteral("empty.jpg"), {}));
    EXPECT_FALSE(viewer.isVisible());
    EXPECT_EQ(viewer.Bitmap(), before);
    EXPECT_EQ(ErrorLog().count(QStringLiteral("-TFileManagerViewerForm.LoadFromFile:")), 2);
}

TEST_F(ViewerTest, ShortOrGreyscalePicturesAreShown) {
    TFileManagerViewerForm viewer(ini);
    viewer.AutoLevels = true;
    viewer.ShowNow(Picture(QStringLiteral("short.jpg"), 640, 100));
    EXPECT_TRUE(viewer.isVisible());
    EXPECT_EQ(viewer.Bitmap().height(), 100);
    // Corrected, this dark half would be near black; a value near 100 shows that only the
    // correction was skipped and the picture still shown.
    EXPECT_NEAR(qGreen(viewer.Bitmap().pixel(100, 50)), 100, 4)
        << "too short for the correction: shown unchanged";
    EXPECT_EQ(ErrorLog().count(QStringLiteral("-TFileManagerViewerForm.DoAutoLevels:")), 1);

    QImage grey(640, 480, QImage::Format_Grayscale8);
    grey.fill(90);
    ASSERT_TRUE(grey.save(app.file(QStringLiteral("grey.jpg")), "JPEG", 95));
    viewer.AutoLevels = false;
    viewer.ShowNow(app.file(QStringLiteral("grey.jpg")));
    // A greyscale JPEG is converted to three channels, the format the bitmap has here.
    EXPECT_EQ(viewer.Bitmap().format(), QImage::Format_BGR888);
    EXPECT_NEAR(Grey(viewer, 320), 90, 3);
}

TEST_F(ViewerTest, AutoLevelsAndPositionAreKeptAcrossARestart) {
    {
        // The inner scope ends the first viewer, which stores its choice and place in ini;
        // UpdateFile() then writes them to disk for the second IniFile to read.
        TFileManagerViewerForm viewer(ini);
        EXPECT_EQ(viewer.pos(), QPoint(100, 100));
        viewer.AutoLevels = true;
        viewer.move(150, 160);
    }
    ASSERT_TRUE(ini.UpdateFile());
    IniFile reread(app.file(QStringLiteral("Tesmora.ini")));
    TFileManagerViewerForm viewer(reread);
    EXPECT_TRUE(viewer.AutoLevels);
    EXPECT_EQ(viewer.pos(), QPoint(150, 160));
}
