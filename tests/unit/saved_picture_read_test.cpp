// Reading saved pictures back: whatever lies under a picture's name, at most one picture's worth
// is read, and the browser's thumbnails and viewer read through the same rule.
#include "store/SavedPictureRead.h"

#include "TestPictures.h"
#include "TestSupport.h"
#include "browser/Thumbnail.h"
#include "browser/ViewerPicture.h"
#include "imaging/JpegCodec.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
// Each test gets its own TempAppPath, so the files and links it makes, and the error log it reads,
// are apart from those of other tests.
class SavedPictureReadTest : public ::testing::Test {
protected:
    QString Path(const char* name) const { return app.file(QLatin1String(name)); }
    // A sparse file of bytes length: its size without its room on the disk.
    QString Sized(const char* name, qint64 bytes) const {
        // WriteOnly creates the file and resize sets its length without writing data, so the 40 MB
        // case costs next to nothing. The check is EXPECT because ASSERT cannot be used in a
        // function that returns a value.
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(bytes));
        return file.fileName();
    }

    TempAppPath app;
    // A real JPEG rather than arbitrary bytes, since the second test needs a picture that the
    // thumbnail and viewer code can decode.
    const QByteArray picture =
        EncodeJpeg(TwoHalves(640, 480, qRgb(230, 20, 20), qRgb(20, 20, 230)), 90);
};
} // namespace

TEST_F(SavedPictureReadTest, OnlyARegularFileUpTo32MBIsRead) {
    ASSERT_TRUE(WriteWholeFile(Path("good.jpg"), picture));
    ASSERT_TRUE(QFile::link(Path("good.jpg"), Path("link.jpg")));
    // /dev/zero has no end, so following this link would read until a limit stopped it.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), Path("zero.jpg")));
    ASSERT_TRUE(QFile::link(Path("missing.jpg"), Path("dangling.jpg")));
    ASSERT_TRUE(QDir().mkpath(Path("folder.jpg")));
    // A pipe without a writer blocks a plain open for reading, so code that opened it that way
    // would hang this test instead of failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("pipe.jpg")).constData(), 0644), 0);
    struct Case {
        const char* name;
        // Called inside the loop, so each sized file is made only when its own case runs.
        std::function<QString()> make;
        const char* error; // a part of the reason; empty: read
        bool gone;
    };
    const Case cases[] = {
        {"a picture", [&] { return Path("good.jpg"); }, "", false},
        {"exactly 32 MB", [&] { return Sized("32.jpg", kMaxSavedPictureBytes); }, "", false},
        {"a byte more", [&] { return Sized("33.jpg", kMaxSavedPictureBytes + 1); }, "32 MB", false},
        {"40 MB", [&] { return Sized("40.jpg", 40 * 1024 * 1024); }, "larger than 32 MB", false},
        {"empty", [&] { return Sized("empty.jpg", 0); }, "empty", false},
        {"a link to a picture", [&] { return Path("link.jpg"); }, "link", false},
        {"a link to /dev/zero", [&] { return Path("zero.jpg"); }, "link", false},
        {"a dangling link", [&] { return Path("dangling.jpg"); }, "link", false},
        {"a folder", [&] { return Path("folder.jpg"); }, "not a regular file", false},
        {"a pipe, without waiting for a writer", [&] { return Path("pipe.jpg"); },
         "not a regular file", false},
        {"gone", [&] { return Path("gone.jpg"); }, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = c.make();
        const TSavedPictureBytes read = ReadSavedPicture(path);
        EXPECT_EQ(read.Gone, c.gone);
        // Every string contains the empty string, so this proves nothing for the cases without a
        // reason. The next check covers those: Error has to be empty exactly when no reason is
        // listed, which includes the file that is gone.
        EXPECT_TRUE(read.Error.contains(QLatin1String(c.error))) << read.Error.toStdString();
        EXPECT_EQ(read.Error.isEmpty(), !*c.error);
        if (read.ok())
            EXPECT_EQ(read.Bytes.size(), QFileInfo(path).size());
        else
            EXPECT_TRUE(read.Bytes.isEmpty());
    }
    // The loop compares sizes only; here the content itself is compared.
    EXPECT_EQ(ReadSavedPicture(Path("good.jpg")).Bytes, picture);
}

TEST_F(SavedPictureReadTest, TheBrowsersThumbnailAndViewerDoNotReadThroughALink) {
    ASSERT_TRUE(WriteWholeFile(Path("good.jpg"), picture));
    ASSERT_TRUE(QFile::link(Path("good.jpg"), Path("link.jpg")));
    // Shows that the picture does decode under its own name, so the null picture below comes from
    // the link.
    ASSERT_FALSE(GetThumbnail(Path("good.jpg")).Picture.isNull());
    const TThumbnailResult thumbnail = GetThumbnail(Path("link.jpg"));
    EXPECT_TRUE(thumbnail.Picture.isNull());
    EXPECT_TRUE(thumbnail.Error.contains(Path("link.jpg"))) << thumbnail.Error.toStdString();

    ASSERT_TRUE(LoadViewerPicture(Path("good.jpg"), QStringLiteral("Test.Viewer")).has_value());
    EXPECT_FALSE(LoadViewerPicture(Path("link.jpg"), QStringLiteral("Test.Viewer")).has_value());
    // The log line carries the tag given by the caller and the path of the link, not that of its
    // target, and is written once.
    EXPECT_EQ(app.errorLog().count(QStringLiteral("-Test.Viewer:") + Path("link.jpg")), 1)
        << app.errorLog().toStdString();
}
