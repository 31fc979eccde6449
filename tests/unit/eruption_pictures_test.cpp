// The pictures kept around an eruption are read through the saved-picture reader: what only has
// a picture's name in the camera's folders is neither read nor linked into the eruption folder.
#include "feed/EruptionPictures.h"

#include "TestSupport.h"
#include "settings/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>
#include <gtest/gtest.h>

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

    TEruptionPictures eruptions([] { return DateTimeAt(2024, 5, 1, 12, 10); });
    const QString folder =
        eruptions.Start(QStringLiteral("桜島"),
                        QDateTime(QDate(2024, 5, 1), QTime(12, 5), QTimeZone(9 * 3600)),
                        {QStringLiteral("cam")});
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden),
              QStringList{QStringLiteral("20240501120000.jpg")});
    EXPECT_EQ(ReadWholeFile(folder + QStringLiteral("/20240501120000.jpg")), "picture");
    EXPECT_TRUE(app.errorLog().contains(QStringLiteral("20240501120400.jpg: larger than 32 MB")))
        << app.errorLog().toStdString();
    Settings().ImageFolder = QString();
}
