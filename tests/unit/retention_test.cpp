// The retention rules over a tree made here: which pictures go by age and by size, and what is
// never touched.
#include "PictureTree.h"
#include "TestSupport.h"
#include "dates/DateHelpers.h"
#include "retention/RetentionRunner.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <vector>

namespace {
constexpr qint64 kHalfMB = 512 * 1024;

// Now, on the agency's clock, for every row.
TDateTime Now() {
    return StrToDateEx(QStringLiteral("20240615120000"));
}

// Pictures, oldest first, taking turns between the two cameras.
const char* const kPictures[] = {
    "camB/2024/05/01/20240501120000_503.jpg", // 45 days, hourly archive
    "camA/2024/05/16/11/20240516110000.jpg",  // 30 days and 1 hour
    "camA/2024/05/16/12/20240516120000.jpg",  // exactly 30 days
    "camB/2024/06/10/12/20240610120000.jpg",  // 5 days
    "camA/2024/06/14/20240614120000_503.jpg", // 1 day, hourly archive
    "camB/2024/06/15/11/20240615110000.jpg",  // 1 hour
};

// Never the rules' to delete, however old.
const char* const kKept[] = {
    "notes.txt", "camA/2024/05/01/notes.txt",
    "camA/2024/05/01/2024050100000.jpg",        // 13 digits
    "camA/2024/05/01/20240230120000.jpg",       // no such day
    "camA/2024/04/01/20240401000000.JPG",       // not the program's ".jpg"
    "camA/2024/04/02/03/20240402040000.jpg",    // in another hour's folder
    "camA/2024/04/02/extra/20240402000000.jpg", // not in a dated folder
    "噴火/20240501_1200 camB/20240501120000.jpg",
    // The day summaries outlive the pictures they were made from.
    "日別/camA/20240501_keogram.png", "日別/camA/20240501_sheet.png",
    "日別/2024/05/01/20240501120000.jpg", // dated, but no camera's
};

// Folders that the removal of each of the oldest pictures leaves empty, the older ones gone.
const std::vector<std::vector<const char*>> kEmptied = {
    {"camB/2024/05/01", "camB/2024/05"},
    {"camA/2024/05/16/11"},
    {"camA/2024/05/16/12", "camA/2024/05/16"},
    {"camB/2024/06/10/12", "camB/2024/06/10"},
};

class RetentionTest : public ::testing::Test {
protected:
    void SetUp() override { MakeTree(QStringLiteral("Images")); }

    void MakeTree(const QString& name) {
        images.setPath(app.file(name));
        for (const char* picture : kPictures)
            Make(QString::fromUtf8(picture), kHalfMB);
        for (const char* file : kKept)
            Make(QString::fromUtf8(file), kHalfMB);
        // A camera folder that is a link, a dated folder that is a link, and a link named as a
        // picture, all to old pictures outside the image folder: none is followed.
        const QString outside = app.file(QStringLiteral("outside"));
        const QString old = outside + QStringLiteral("/2024/01/01/20240101000000.jpg");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(old).path()) && WriteWholeFile(old, "x"));
        ASSERT_TRUE(QFile::link(outside, Path("camLink")));
        ASSERT_TRUE(QFile::link(outside + QStringLiteral("/2024"), Path("camA/2023")));
        ASSERT_TRUE(QFile::link(old, Path("camA/2024/05/01/20240501000000.jpg")));
    }

    QString Path(const char* relative) const {
        return images.filePath(QString::fromUtf8(relative));
    }
    void Make(const QString& relative, qint64 bytes) {
        const QString path = images.filePath(relative);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        // Sparse: the size counts, not what is written.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(bytes));
    }
    // Every entry below the image folder, links not entered.
    QStringList Tree() const { return TreeBelow(images.path()); }

    TempAppPath app;
    QDir images{app.file(QStringLiteral("Images"))};
};
} // namespace

TEST_F(RetentionTest, OldestPicturesGoByAgeAndBySizeAndNothingElse) {
    struct Case {
        const char* name;
        TRetentionRules rules;
        int byAge; // the oldest pictures of kPictures that go by age
        int byCap; // and then by the cap
    };
    const Case cases[] = {
        {"off", {0, 0}, 0, 0},
        {"30 days: exactly 30 days stays", {30, 0}, 2, 0},
        {"10 days", {10, 0}, 3, 0},
        {"2 MB: the oldest across both cameras", {0, 2}, 0, 2},
        {"1 MB", {0, 1}, 0, 4},
        {"3 MB: within the cap", {0, 3}, 0, 0},
        {"10 days and 2 MB: the days decide", {10, 2}, 3, 0},
        {"40 days and 1 MB: the cap takes the rest", {40, 1}, 1, 3},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeTree(QStringLiteral("Images%1").arg(++row));
        const QStringList before = Tree();
        const TRetentionOutcome outcome = RunRetentionPass(images.path(), c.rules, Now());
        const int deleted = c.byAge + c.byCap;
        EXPECT_EQ(outcome.Pictures, deleted);
        EXPECT_EQ(outcome.Bytes, deleted * kHalfMB);
        EXPECT_EQ(outcome.ByAge.Pictures, c.byAge);
        EXPECT_EQ(outcome.ByAge.Bytes, c.byAge * kHalfMB);
        EXPECT_EQ(outcome.ByCap.Pictures, c.byCap);
        EXPECT_EQ(outcome.ByCap.Bytes, c.byCap * kHalfMB);
        EXPECT_EQ(outcome.Failed, 0);
        QStringList expected = before;
        for (int i = 0; i < deleted; ++i) {
            expected.removeOne(QString::fromUtf8(kPictures[i]));
            for (const char* folder : kEmptied[i])
                expected.removeOne(QString::fromUtf8(folder));
        }
        EXPECT_EQ(Tree().join(QLatin1Char('\n')).toStdString(),
                  expected.join(QLatin1Char('\n')).toStdString());
    }
    EXPECT_TRUE(
        QFileInfo::exists(app.file(QStringLiteral("outside/2024/01/01/20240101000000.jpg"))));
}

TEST_F(RetentionTest, AgeCountsOnlyWhileTheClockIsWithinADayOfTheNewestPicture) {
    // The newest picture is kPictures' last, an hour before Now().
    struct Case {
        const char* name;
        TDateTime now;
        TRetentionRules rules;
        int deleted;
        bool ageSkipped;
    };
    const Case cases[] = {
        {"right", Now(), {10, 0}, 3, false},
        {"23 hours ahead", Now() + 22.0 / 24, {10, 0}, 3, false},
        {"two years ahead", Now() + 730, {10, 0}, 0, true},
        {"a day and a half behind", Now() - 1.5, {10, 0}, 0, true},
        {"two years ahead, the cap still holds", Now() + 730, {10, 1}, 4, true},
        {"two years ahead without an age rule", Now() + 730, {0, 2}, 2, false},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeTree(QStringLiteral("Clock%1").arg(++row));
        const TRetentionOutcome outcome = RunRetentionPass(images.path(), c.rules, c.now);
        EXPECT_EQ(outcome.Pictures, c.deleted);
        EXPECT_EQ(outcome.AgeSkipped, c.ageSkipped);
        EXPECT_EQ(outcome.Newest, StrToDateEx(QStringLiteral("20240615110000")));
        for (int i = c.deleted; i < static_cast<int>(std::size(kPictures)); ++i)
            EXPECT_TRUE(QFileInfo::exists(Path(kPictures[i]))) << kPictures[i];
    }
    EXPECT_TRUE(RetentionClockPlausible(Now(), 0)) << "no picture, nothing to go";
}

TEST(RetentionMemory, TheCountAndACapPassHoldNoPathPerPicture) {
    // Enough pictures that a path for each would take tens of megabytes. The resident size tells
    // only in a build without sanitizers; with them, the rules are checked on a smaller tree.
    TempAppPath app;
    const QString images = app.file(QStringLiteral("Images"));
    TPictureTree tree;
    tree.Pictures = kSanitizedBuild ? 4'000 : 50'000;
    tree.BytesEach = 128 * 1024;
    tree.Start = DateTimeAt(2024, 1, 1, 0);
    ASSERT_TRUE(MakePictureTree(images, tree));
    const bool measured = !kSanitizedBuild && ResetPeakResident();
    qint64 base = PeakResidentBytes();
    const auto expectSmallPeak = [&](const char* what) {
        if (measured) {
            EXPECT_LT(PeakResidentBytes() - base, 16 * 1024 * 1024) << what;
        }
    };

    const TImageFolderScan count = CountImageFolder(images);
    EXPECT_EQ(count.TotalPictures, tree.Pictures);
    EXPECT_EQ(count.TotalBytes, tree.Pictures * tree.BytesEach);
    expectSmallPeak("count");

    // A cap of half the pictures: the older half goes, oldest first across the cameras (whose
    // pictures of one second go together).
    ResetPeakResident();
    base = PeakResidentBytes();
    const int capMB = static_cast<int>(tree.Pictures / 2 * tree.BytesEach / (1024 * 1024));
    const TRetentionOutcome outcome =
        RunRetentionPass(images, {0, capMB}, PictureTreeTime(tree, tree.Pictures - 1));
    expectSmallPeak("pass");
    EXPECT_EQ(outcome.Failed, 0);
    EXPECT_EQ(outcome.Pictures, tree.Pictures / 2);
    EXPECT_TRUE(QFileInfo::exists(images + QStringLiteral("/cam0/") +
                                  FormatDateTime(QStringLiteral("yyyy/MM/dd/hh/yyyyMMddhhmmss"),
                                                 PictureTreeTime(tree, tree.Pictures / 2)) +
                                  QStringLiteral(".jpg")));
    const TImageFolderScan after = CountImageFolder(images);
    EXPECT_EQ(after.TotalPictures, tree.Pictures - outcome.Pictures);
    EXPECT_LE(after.TotalBytes, static_cast<qint64>(capMB) * 1024 * 1024);
}

TEST_F(RetentionTest, FilesThatVanishDuringAPassAndOddNamesDoNotStopIt) {
    // A camera folder and a picture whose names are not UTF-8.
    const std::string odd = QFile::encodeName(images.path()).toStdString() +
                            "/cam\xff/2024/05/01/20240501000000\xfe.jpg";
    std::filesystem::create_directories(std::filesystem::path(odd).parent_path());
    ASSERT_TRUE(std::ofstream(odd) << "x");
    TImageFolderScan scan = ScanImageFolder(images.path());
    ASSERT_TRUE(scan.Complete);
    ASSERT_EQ(scan.Pictures.size(), std::size(kPictures) + 1);
    // Gone between reading the tree and deleting.
    ASSERT_TRUE(QFile::remove(Path(kPictures[0])));
    ASSERT_TRUE(QDir(Path("camA/2024/05/16/11")).removeRecursively());
    const TDeleteOutcome outcome = ExecuteRetentionPlan(scan, PlanRetention(scan, Now(), {10, 0}),
                                                        QStringLiteral("Test.Retention"))
                                       .All;
    EXPECT_EQ(outcome.Failed, 0);
    EXPECT_EQ(outcome.DeletedPictures, 2);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(odd)));
    EXPECT_FALSE(QFileInfo::exists(Path(kPictures[2])));
    EXPECT_TRUE(QFileInfo::exists(Path(kPictures[3])));
}

TEST_F(RetentionTest, TheScanCountsEveryFileForTheDialog) {
    const TImageFolderScan scan = ScanImageFolder(images.path());
    EXPECT_EQ(scan.TotalBytes,
              static_cast<qint64>(std::size(kPictures) + std::size(kKept)) * kHalfMB);
    // Every ".jpg" of any case, that is all but the two notes and the two summaries; links are
    // not counted.
    EXPECT_EQ(scan.TotalPictures, static_cast<int>(std::size(kPictures) + std::size(kKept)) - 4);
    EXPECT_EQ(ScanImageFolder(app.file(QStringLiteral("missing"))).Complete, false);
}

// The eruption folder keeps its pictures as hard links where it can: each file counts once in the
// totals, and once in the eruption folder's own count however many of its events hold it.
TEST(ImageFolderCount, AFileWithManyHardLinksCountsOnceAndTheEruptionFolderApart) {
    TempAppPath app;
    const QDir images(app.file(QStringLiteral("Images")));
    const auto make = [&](const QString& relative) {
        const QString path = images.filePath(relative);
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        EXPECT_TRUE(WriteWholeFile(path, QByteArray(1024 * 1024, 'x')));
        return path;
    };
    const auto link = [&](const QString& target, const QString& relative) {
        const QString path = images.filePath(relative);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        std::filesystem::create_hard_link(QFile::encodeName(target).toStdString(),
                                          QFile::encodeName(path).toStdString());
    };
    const QString first = make(QStringLiteral("cam/2024/05/01/12/20240501120000.jpg"));
    const QString second = make(QStringLiteral("cam/2024/05/01/12/20240501120200.jpg"));
    make(QStringLiteral("cam/2024/05/01/12/20240501120400.jpg"));
    link(first, QStringLiteral("噴火/20240501_1210 cam/20240501120000.jpg"));
    link(second, QStringLiteral("噴火/20240501_1210 cam/20240501120200.jpg"));
    // A full copy where no link could be made, and a later eruption holding the first again.
    make(QStringLiteral("噴火/20240501_1210 cam/20240501120400.jpg"));
    link(first, QStringLiteral("噴火/20240501_1230 cam/20240501120000.jpg"));

    const TImageFolderScan count = CountImageFolder(images.path());
    EXPECT_EQ(count.TotalPictures, 4);
    EXPECT_EQ(count.TotalBytes, 4 * 1024 * 1024);
    EXPECT_EQ(count.EruptionPictures, 3);
    EXPECT_EQ(count.EruptionBytes, 3 * 1024 * 1024);
}

TEST(RetentionText, SaysWhichRuleTookWhatAndWhatCouldNotGo) {
    const auto outcome = [](TRetentionRules rules, TRuleCount age, TRuleCount cap, int failed) {
        TRetentionOutcome o;
        o.Rules = rules;
        o.ByAge = age;
        o.ByCap = cap;
        o.Pictures = age.Pictures + cap.Pictures;
        o.Bytes = age.Bytes + cap.Bytes;
        o.Failed = failed;
        return o;
    };
    struct Case {
        TRetentionOutcome Outcome;
        const char* Text;
    };
    const Case cases[] = {
        {outcome({30, 0}, {3, 1572864}, {}, 0),
         "保存期間（30 日）: 画像 3 枚（1.5 MB）を削除しました"},
        {outcome({0, 2000}, {}, {3, 1572864}, 0),
         "容量の上限（2,000 MB）: 画像 3 枚（1.5 MB）を削除しました"},
        {outcome({30, 500}, {1, 524288}, {2, 1048576}, 0),
         "保存期間（30 日）: 画像 1 枚（0.5 MB）、容量の上限（500 MB）: 画像 2 枚（1.0 "
         "MB）を削除しま"
         "した"},
        {outcome({30, 500}, {}, {}, 0), "保存期間（30 日）: 画像 0 枚（0.0 MB）、容量の上限（500 "
                                        "MB）: 画像 0 枚（0.0 MB）を削除しま"
                                        "した"},
        {outcome({30, 0}, {3, 1572864}, {}, 2),
         "保存期間（30 日）: 画像 3 枚（1.5 MB）を削除しました。2 件は削除できませんでした（エラー"
         "ログ参照）"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RetentionLogText(c.Outcome), QString::fromUtf8(c.Text));
}
