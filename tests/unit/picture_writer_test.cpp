/*
 * Checks saving a picture to a file: the extension picks the format, and the outcome is written,
 * skipped or failed. Written files are read back with Qt and compared pixel by pixel with the
 * source, within a tolerance that depends on the format. The tests also watch the error log in a
 * temporary program folder, which gets an entry for a failure but none for a written or skipped
 * file.
 */
#include "imaging/JpegCodec.h"
#include "imaging/PictureWriter.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {
// Smooth ramps of thousands of colours, so every encoder has real work to do.
QImage TestPicture() {
    QImage image(64, 48, QImage::Format_BGR888);
    // The factors keep each channel within 255: red reaches 63 * 4 = 252, green 47 * 5 = 235, and
    // blue steps through 0, 80, 160 and 240 in bands 16 pixels wide.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 4, y * 5, (x / 16) * 80));
    return image;
}

// Largest difference of any channel of any pixel.
int MaxDifference(const QImage& a, const QImage& b) {
    // Both sides are brought to one format first, since a picture read back may be stored
    // differently from its source, for example with a palette.
    const QImage left = a.convertToFormat(QImage::Format_RGB32);
    const QImage right = b.convertToFormat(QImage::Format_RGB32);
    int worst = 0;
    // The bounds come from the first picture alone, so callers assert equal sizes before calling
    // this.
    for (int y = 0; y < left.height(); ++y)
        for (int x = 0; x < left.width(); ++x) {
            const QRgb p = left.pixel(x, y);
            const QRgb q = right.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

QByteArray ReadFormatOf(const QString& path) {
    QImageReader reader(path);
    // Makes the reader go by the bytes and ignore the extension; otherwise a file with the wrong
    // content could pass on its name.
    reader.setDecideFormatFromContent(true);
    return reader.format();
}
} // namespace

TEST(PictureWriter, FormatComesFromTheLowerCasedExtensionOnly) {
    // Only the text after the last dot of the file name counts, so "a.png.txt" and "dir.png/a"
    // give None. The spelling "jpeg" is not accepted, only "jpg".
    const struct {
        const char* name;
        TPictureFormat format;
    } cases[] = {
        {"a.bmp", TPictureFormat::Bmp},      {"a.BMP", TPictureFormat::Bmp},
        {"a.JPG", TPictureFormat::Jpeg},     {"dir/a.b.jpg", TPictureFormat::Jpeg},
        {"a.gif", TPictureFormat::Gif},      {"a.Png", TPictureFormat::Png},
        {"a.jpeg", TPictureFormat::None},    {"a", TPictureFormat::None},
        {"a.", TPictureFormat::None},        {"a.tiff", TPictureFormat::None},
        {"dir.png/a", TPictureFormat::None}, {"a.png.txt", TPictureFormat::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PictureFormatForFile(QString::fromUtf8(c.name)), c.format) << c.name;
}

TEST(PictureWriter, WritesEachFormatThatReadsBackAsThePicture) {
    TempAppPath app;
    const QImage picture = TestPicture();
    // The lossless formats must match exactly. JPEG loses detail in compression, and a GIF frame
    // holds at most 256 colours, so these two are allowed a difference per channel.
    const struct {
        const char* name;
        const char* readFormat;
        int tolerance;
    } cases[] = {
        {"lossless.bmp", "bmp", 0},
        {"lossless.PNG", "png", 0},
        {"upper.JPG", "jpeg", 24},
        {"palette.gif", "gif", 40},
    };
    for (const auto& c : cases) {
        const QString path = app.file(QString::fromUtf8(c.name));
        ASSERT_EQ(SavePicture(picture, path, "Test.Save"), TSaveOutcome::Written) << c.name;
        EXPECT_EQ(ReadFormatOf(path), QByteArray(c.readFormat)) << c.name;
        const QImage back(path);
        // A file that cannot be loaded gives a null image of size 0 x 0, which stops here before
        // the pixel comparison.
        ASSERT_EQ(back.size(), picture.size()) << c.name;
        EXPECT_LE(MaxDifference(back, picture), c.tolerance) << c.name;
    }
    // The JPEG also decodes with the program's own decoder.
    const TJpegDecodeResult decoded = DecodeJpeg(ReadWholeFile(app.file("upper.JPG")));
    ASSERT_TRUE(decoded.ok()) << decoded.Error.toStdString();
    EXPECT_EQ(decoded.Picture.size(), picture.size());
    EXPECT_FALSE(QFile::exists(app.file("TesmoraError.log")));
}

TEST(PictureWriter, GifKeepsAFewExactColoursExactly) {
    TempAppPath app;
    QImage picture(40, 30, QImage::Format_BGR888);
    const QRgb colours[] = {qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(200, 16, 16),
                            qRgb(8, 120, 240)};
    // Draws tiles of 10 x 10 pixels, four across and three down, with the colours shifted by one
    // in each row. At x = 25, y = 10 the index is (2 + 1) % 4 = 3, the last colour.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, colours[(x / 10 + y / 10) % 4]);
    const QString path = app.file("few.gif");
    ASSERT_EQ(SavePicture(picture, path, "Test.Save"), TSaveOutcome::Written);
    const QImage back(path);
    ASSERT_EQ(back.size(), picture.size());
    // Four colours fit easily in a palette, so the limit is far tighter than the 40 allowed for
    // the ramps.
    EXPECT_LE(MaxDifference(back, picture), 7);
}

TEST(PictureWriter, UnknownExtensionWritesNothingAndReportsNothing) {
    TempAppPath app;
    for (const char* name : {"picture.jpeg", "picture", "picture.txt"}) {
        const QString path = app.file(QString::fromUtf8(name));
        // Skipped is kept apart from Failed: an extension without a format is not an error, so
        // neither a file nor a log entry appears.
        EXPECT_EQ(SavePicture(TestPicture(), path, "Test.Save"), TSaveOutcome::Skipped) << name;
        EXPECT_FALSE(QFile::exists(path)) << name;
    }
    EXPECT_FALSE(QFile::exists(app.file("TesmoraError.log")));
}

TEST(PictureWriter, FailureIsLoggedUnderTheCallersNameAndKeepsAnExistingFile) {
    TempAppPath app;
    // The parent folders do not exist, so the file cannot be created.
    const QString missingFolder = app.file("no/such/folder/picture.png");
    EXPECT_EQ(SavePicture(TestPicture(), missingFolder, "TLargeImageForm.N2Click"),
              TSaveOutcome::Failed);
    EXPECT_FALSE(QFile::exists(missingFolder));

    const QString existing = app.file("kept.bmp");
    ASSERT_TRUE(WriteWholeFile(existing, "old bytes"));
    // A null image must be refused before the target is touched; opening the file for writing
    // first would already have emptied it.
    EXPECT_EQ(SavePicture(QImage(), existing, "TLargeImageForm.N8Click"), TSaveOutcome::Failed);
    EXPECT_EQ(ReadWholeFile(existing), QByteArray("old bytes"));

    const QList<QByteArray> lines = ReadWholeFile(app.file("TesmoraError.log")).split('\n');
    // Asserted because the lines are indexed next. A newline at the end of the log adds an empty
    // last element, hence at least two and not exactly two.
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains("-TLargeImageForm.N2Click:")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains("-TLargeImageForm.N8Click:")) << lines[1].toStdString();
}
