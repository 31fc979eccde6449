// The pictures kept around an eruption: a hard link takes no room, but a full copy is a write
// like any saved picture and waits while the free-space guard stops saving. The saved pictures
// are read through the saved-picture reader: what only has a picture's name in the camera's
// folders is neither read nor linked into the eruption folder.
#include "TestSupport.h"
#include "alarm/EruptionPictures.h"
#include "common/ImageRec.h"
#include "dates/AgencyTime.h"
#include "settings/Settings.h"
#include "store/FreeSpaceGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {
TImageListRec ArrivingPicture(const QString& name, const QString& savedPath = {}) {
    TImageListRec rec;
    rec.Filename = name;
    rec.DataTime = DateTimeAt(2024, 5, 1, name.mid(8, 2).toInt(), name.mid(10, 2).toInt());
    rec.FullPath = savedPath;
    rec.LargeJpeg = QByteArray("\xFF\xD8 picture ", 11) + name.toUtf8();
    return rec;
}
} // namespace

TEST(EruptionPictures, AFullCopyWaitsForTheFreeSpaceGuardAndAHardLinkDoesNot) {
    TempAppPath app;
    const QString before = Settings().ImageFolder;
    Settings().ImageFolder = app.file(QStringLiteral("Images"));
    std::optional<qint64> freeBytes = qint64(10) * 1024 * 1024; // below the 1024 MB kept free
    TFreeSpaceGuard guard({[&](const QString&) { return freeBytes; },
                           [] { return std::chrono::steady_clock::now(); }, [] { return 1024; },
                           std::chrono::milliseconds(0)});
    PictureSaveGuard = &guard;

    const QString camera = QStringLiteral("浅間山（追分）");
    TEruptionPictures pictures;
    const QString folder = pictures.Start(QStringLiteral("浅間山"),
                                          FromAgencyTime(DateTimeAt(2024, 5, 1, 12, 4)), {camera});
    ASSERT_FALSE(folder.isEmpty());
    const auto kept = [&] {
        return QDir(folder).entryList(QDir::Files);
    };

    // Not saved (saving off, or stopped by the guard): only bytes in memory, so a full copy.
    pictures.Arrived(camera, ArrivingPicture(QStringLiteral("20240501120500_304.jpg")));
    EXPECT_TRUE(kept().isEmpty()) << "too little free space";
    // Saved already: a hard link, which takes no room.
    const QString saved = app.file(QStringLiteral("20240501120600_304.jpg"));
    ASSERT_TRUE(WriteWholeFile(saved, "saved picture"));
    pictures.Arrived(camera, ArrivingPicture(QStringLiteral("20240501120600_304.jpg"), saved));
    EXPECT_EQ(kept(), QStringList{QStringLiteral("20240501120600_304.jpg")});

    freeBytes = qint64(4096) * 1024 * 1024;
    pictures.Arrived(camera, ArrivingPicture(QStringLiteral("20240501120700_304.jpg")));
    EXPECT_EQ(kept().size(), 2) << "room again";

    PictureSaveGuard = nullptr;
    Settings().ImageFolder = before;
}

TEST(EruptionPicturesRead, OnlyRegularPictureFilesAreKept) {
    TempAppPath app;
    const QString images = app.file(QStringLiteral("Images"));
    Settings().ImageFolder = images;
    const QString hour = images + QStringLiteral("/cam/2024/05/01/12/");
    ASSERT_TRUE(QDir().mkpath(hour));
    ASSERT_TRUE(WriteWholeFile(hour + QStringLiteral("20240501120000.jpg"), "picture"));
    ASSERT_TRUE(WriteWholeFile(app.file(QStringLiteral("elsewhere.jpg")), "not the camera's"));
    ASSERT_TRUE(QFile::link(app.file(QStringLiteral("elsewhere.jpg")),
                            hour + QStringLiteral("20240501120200.jpg")));
    QFile large(hour + QStringLiteral("20240501120400.jpg"));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly) && large.resize(40 * 1024 * 1024));
    large.close();

    TEruptionPictures eruptions;
    const QString folder = eruptions.Start(
        QStringLiteral("桜島"), QDateTime(QDate(2024, 5, 1), QTime(12, 5), QTimeZone(9 * 3600)),
        {QStringLiteral("cam")});
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden),
              QStringList{QStringLiteral("20240501120000.jpg")});
    EXPECT_EQ(ReadWholeFile(folder + QStringLiteral("/20240501120000.jpg")), "picture");
    EXPECT_TRUE(app.errorLog().contains(QStringLiteral("20240501120400.jpg: larger than 32 MB")))
        << app.errorLog().toStdString();
    Settings().ImageFolder = QString();
}
