/*
 * Checks how saved pictures are found again from the folder tree alone: which files in a folder
 * count as pictures, which folder belongs to a time, and in what order the camera folders come.
 * The fixture builds a small tree under Images in a temporary program folder, and the tests pass
 * paths from it to the listing functions. The files hold a single byte, so what is listed follows
 * from names and not from picture content.
 */
#include "store/SavedPictures.h"

#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <gtest/gtest.h>

namespace {
class SavedPicturesTest : public ::testing::Test {
protected:
    // Returns void because ASSERT needs it. A failed ASSERT leaves only this helper, while the
    // calling test runs on and is still marked as failed.
    void Touch(const QString& relative) {
        const QString path = app.file(QStringLiteral("Images/") + relative);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        ASSERT_TRUE(WriteWholeFile(path, "x"));
    }
    QString Folder(const QString& relative) const {
        return app.file(QStringLiteral("Images/") + relative);
    }
    // Keeps the order of the list, so comparing the result checks the order as well as the choice
    // of files.
    static QStringList Names(const std::vector<TFileListRec>& list) {
        QStringList names;
        for (const TFileListRec& rec : list)
            names << QFileInfo(rec.Path).fileName();
        return names;
    }

    TempAppPath app;
};
} // namespace

TEST_F(SavedPicturesTest, ListsValidlyNamedPicturesOldestFirstWithTheirTime) {
    // Made newest first, so that the order on disk is not the time order.
    for (const char* name : {"20161201120000.jpg", "20161201115959_b.JPG", "20161201000001.jpg",
                             "2016120112000.jpg", "20161301120000.jpg", "2016120112000x.jpg",
                             "abc.jpg", "20161201120000.txt", "20161201120000.jpeg"})
        Touch(QStringLiteral("cam/2016/12/01/12/") + QLatin1String(name));
    // A folder with a valid picture name. Were it listed, its 11:00:00 would put it second.
    ASSERT_TRUE(QDir().mkpath(Folder(QStringLiteral("cam/2016/12/01/12/20161201110000.jpg"))));

    const std::vector<TFileListRec> list =
        ListPictures(Folder(QStringLiteral("cam/2016/12/01/12")));
    // A suffix after the 14 digits and an upper case extension are accepted. Left out are 13
    // digits, with or without a letter after them, month 13, a name without digits, and the
    // extensions txt and jpeg.
    EXPECT_EQ(Names(list), QStringList({QStringLiteral("20161201000001.jpg"),
                                        QStringLiteral("20161201115959_b.JPG"),
                                        QStringLiteral("20161201120000.jpg")}));
    // ASSERT, since the lines below index up to list[2].
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[2].Caption, QStringLiteral("12:00:00"));
    EXPECT_EQ(list[2].Path, Folder(QStringLiteral("cam/2016/12/01/12/20161201120000.jpg")));
    // The file was made a moment ago, so a time in 2016 can only come from its name.
    EXPECT_EQ(FormatDateTime(QStringLiteral("yyyy-MM-dd hh:mm:ss"), list[2].DateTime),
              QStringLiteral("2016-12-01 12:00:00"));
    EXPECT_EQ(list[0].Caption, QStringLiteral("00:00:01"));
}

TEST_F(SavedPicturesTest, DayFolderListsOnlyItsOwnPicturesNotTheHourFolders) {
    Touch(QStringLiteral("cam/2016/12/01/20161201093000.jpg"));
    Touch(QStringLiteral("cam/2016/12/01/09/20161201090200.jpg"));
    EXPECT_EQ(Names(ListPictures(Folder(QStringLiteral("cam/2016/12/01")))),
              QStringList({QStringLiteral("20161201093000.jpg")}));
    // A folder that does not exist gives an empty list.
    EXPECT_TRUE(ListPictures(Folder(QStringLiteral("cam/2016/12/02"))).empty());
}

TEST_F(SavedPicturesTest, ListingFolderIsTheHourOrTheDayFolder) {
    TDateTime time = 0;
    // 04:37:12 falls in hour folder 04, with its leading zero; the minutes and seconds play no
    // part in the path.
    ASSERT_TRUE(TryEncodeDateTime(2016, 12, 6, 4, 37, 12, 0, time));
    EXPECT_EQ(ListingFolder(QStringLiteral("/img"), QStringLiteral("山"), time, true),
              QStringLiteral("/img/山/2016/12/06/04"));
    EXPECT_EQ(ListingFolder(QStringLiteral("/img"), QStringLiteral("山"), time, false),
              QStringLiteral("/img/山/2016/12/06"));
}

TEST_F(SavedPicturesTest, CameraFoldersByCatalogueNumberUnknownNamesFirst) {
    // Made out of order on purpose: zz before unknown, and b before a.
    for (const char* name : {"b", "a", "zz", "c", "unknown"})
        ASSERT_TRUE(QDir().mkpath(Folder(QLatin1String(name))));
    // The program's own folders are no camera's.
    for (const char* name : {"噴火", "日別"})
        ASSERT_TRUE(QDir().mkpath(Folder(QString::fromUtf8(name))));
    Touch(QStringLiteral("file-not-a-folder"));
    const QMap<QString, int> catalogue{
        {QStringLiteral("a"), 310}, {QStringLiteral("b"), 101}, {QStringLiteral("c"), 204}};
    // The lookup gives -1 for a name outside the catalogue, which sorts before any real number.
    // Both unknown names tie at -1 and go by name, then come b with 101, c with 204 and a with
    // 310.
    const QStringList names =
        CameraFolderNames(app.file(QStringLiteral("Images")),
                          [&](const QString& name) { return catalogue.value(name, -1); });
    EXPECT_EQ(names, QStringList({QStringLiteral("unknown"), QStringLiteral("zz"),
                                  QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a")}));
    // A missing root gives no names, whatever the lookup would answer.
    EXPECT_TRUE(CameraFolderNames(app.file(QStringLiteral("none")), [](const QString&) {
                    return 0;
                }).isEmpty());
}
