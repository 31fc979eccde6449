/*
 * Checks the deletion of pictures in its two steps. A Plan function walks the image folder,
 * changes nothing, and returns the files, counts and bytes or a refusal; ExecuteDeletePlan then
 * removes what the plan holds and reports what was deleted and what failed. The fixture builds a
 * small tree with two cameras, links and files that must stay, and many tests compare the whole
 * tree before and after, so that one entry too many is noticed as well as one too few. Between the
 * two steps the disk may change, which has a test of its own.
 */
#include "deletion/DeletePlan.h"

#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <stop_token>
#include <unistd.h>

namespace {
// image folder:
//   camA/2016/12/01/20161201100000.jpg         hourly picture, before the time
//   camA/2016/12/01/09/20161201090200.jpg      tile picture, before
//   camA/2016/12/01/09/20161201090400.JPG      not the program's ".jpg": stays
//   camA/2016/12/01/10/notes.txt               not a picture: stays, so does its folder
//   camA/2016/12/01/10/20161201100200.jpg      before
//   camA/2016/12/02/20161202000000.jpg         at the time: stays
//   camA/2016/12/02/00/20161202000200.jpg      after: stays
//   camA/2016/11/30/linked -> outside           a link to a folder outside the camera
//   camA/2016/11/30/20161130000000.jpg -> outside/20000101000000.jpg (a link to a picture)
//   camB/2016/12/01/09/20161201090200.jpg      another camera: stays
//   outside/20000101000000.jpg                  outside the image folder's cameras: stays
// A chain of folders inside base whose full path is longer than the system takes, made and
// removed through folder handles: a folder the walk cannot open by its path.
class TooDeepBranch {
public:
    // Each folder is made and opened relative to the handle of its parent, so a call sees one name
    // of 200 characters and never the long path. With 25 levels the chain adds 5025 characters,
    // beyond the 4096 that Linux takes in one path. The loop ends early when a folder cannot be
    // opened.
    TooDeepBranch(const QString& base, int levels) {
        int fd = ::open(QFile::encodeName(base).constData(), O_DIRECTORY);
        for (int i = 0; i < levels && fd >= 0; ++i) {
            FFds.push_back(fd);
            ::mkdirat(fd, FName.c_str(), 0755);
            fd = ::openat(fd, FName.c_str(), O_DIRECTORY);
        }
        // The last handle is the deepest folder. It gets a file named like a picture, so the
        // branch that cannot be read is not empty.
        if (fd >= 0) {
            FFds.push_back(fd);
            ::close(::openat(fd, "20161201090800.jpg", O_CREAT | O_WRONLY, 0644));
        }
    }
    // Works from the bottom up, because a folder can be removed only when it is empty: first the
    // file, then each folder through its parent's handle. The base folder is closed but stays.
    ~TooDeepBranch() {
        // Nothing was opened, and size() - 1 below would wrap round to a huge number.
        if (FFds.empty())
            return;
        ::unlinkat(FFds.back(), "20161201090800.jpg", 0);
        for (size_t i = FFds.size() - 1; i > 0; --i) {
            ::close(FFds[i]);
            ::unlinkat(FFds[i - 1], FName.c_str(), AT_REMOVEDIR);
        }
        ::close(FFds[0]);
    }
    // More than 20 handles means the base and at least 20 folders. A chain that broke off early
    // could still be opened by its path, and the test would prove nothing.
    bool Made() const { return FFds.size() > 20; }

private:
    const std::string FName = std::string(200, 'd');
    std::vector<int> FFds;
};

class DeletePlanTest : public ::testing::Test {
protected:
    // Each picture has 1000 bytes, so the byte counts of the plans can be read as a number of
    // files. The limit is midnight at the start of 2 December 2016, exactly the time of one
    // picture, which shows that "before" excludes the limit itself.
    void SetUp() override {
        for (const char* name :
             {"camA/2016/12/01/20161201100000.jpg", "camA/2016/12/01/09/20161201090200.jpg",
              "camA/2016/12/01/09/20161201090400.JPG", "camA/2016/12/01/10/notes.txt",
              "camA/2016/12/01/10/20161201100200.jpg", "camA/2016/12/02/20161202000000.jpg",
              "camA/2016/12/02/00/20161202000200.jpg", "camB/2016/12/01/09/20161201090200.jpg",
              "outside/20000101000000.jpg"})
            Write(QLatin1String(name), QByteArray(1000, 'x'));
        ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("camA/2016/11/30"))));
        ASSERT_TRUE(QFile::link(Path(QStringLiteral("outside")),
                                Path(QStringLiteral("camA/2016/11/30/linked"))));
        ASSERT_TRUE(QFile::link(Path(QStringLiteral("outside/20000101000000.jpg")),
                                Path(QStringLiteral("camA/2016/11/30/20161130000000.jpg"))));
        ASSERT_TRUE(TryEncodeDateTime(2016, 12, 2, 0, 0, 0, 0, time));
    }

    QString Path(const QString& relative) const { return images.filePath(relative); }
    // Makes the missing folders first. A failed assertion leaves only this helper, so the caller
    // goes on, but the test counts as failed.
    void Write(const QString& relative, const QByteArray& bytes) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(Path(relative)).path()));
        ASSERT_TRUE(WriteWholeFile(Path(relative), bytes));
    }
    // exists() follows a link and says no when its target is gone; the second check still finds
    // the link itself.
    bool Exists(const QString& relative) const {
        return QFileInfo(Path(relative)).exists() || QFileInfo(Path(relative)).isSymLink();
    }
    // Every entry under the image folder, links not entered.
    QStringList Tree() const { return TreeBelow(images.path()); }
    QString ErrorLog() const {
        return QString::fromUtf8(ReadWholeFile(app.file(QStringLiteral("TesmoraError.log"))));
    }

    TempAppPath app;
    // Initialised from app, so it has to be declared after it.
    QDir images{app.file(QStringLiteral("Images"))};
    TDateTime time = 0;
};
} // namespace

TEST_F(DeletePlanTest, BeforeTimeTakesExactlyTheCamerasEarlierPictures) {
    const QStringList before = Tree();
    const TDeletePlan plan = PlanDeleteBefore(images.path(), QStringLiteral("camA"), time);
    ASSERT_EQ(plan.Refusal, TDeleteRefusal::None);
    // The pictures of 10:00:00, 09:02:00 and 10:02:00 on 1 December. The link named like a picture
    // of 30 November is earlier too but is not counted.
    EXPECT_EQ(plan.Pictures, 3);
    EXPECT_EQ(plan.Files.size(), 3u);
    EXPECT_EQ(plan.Bytes, 3000);
    EXPECT_EQ(Tree(), before) << "planning changes nothing";

    const TDeleteOutcome outcome = ExecuteDeletePlan(plan, QStringLiteral("Test.Delete"));
    EXPECT_EQ(outcome.Deleted, 3);
    EXPECT_EQ(outcome.Failed, 0);
    // No folder is taken off the list: 09 still holds the .JPG file and 10 holds notes.txt, so
    // neither is emptied.
    QStringList expected = before;
    for (const char* gone :
         {"camA/2016/12/01/20161201100000.jpg", "camA/2016/12/01/09/20161201090200.jpg",
          "camA/2016/12/01/10/20161201100200.jpg"})
        expected.removeOne(QLatin1String(gone));
    EXPECT_EQ(Tree(), expected);
    EXPECT_TRUE(Exists(QStringLiteral("camA/2016/12/01/10/notes.txt")));
    EXPECT_TRUE(Exists(QStringLiteral("outside/20000101000000.jpg")));
    EXPECT_TRUE(Exists(QStringLiteral("camB/2016/12/01/09/20161201090200.jpg")));
}

TEST_F(DeletePlanTest, BeforeTimeLeavesWhatOnlyLooksLikeAPictureOfTheCamera) {
    const char* const lookAlikes[] = {
        "camA/2016/12/01/09/20161201090600.JPG",      // another letter case
        "camA/my photos/20161201090000.jpg",          // a folder of the user's
        "camA/2016/12/01/09/sub/20161201090000.jpg",  // below an hour folder
        "camA/2016/12/01/08/20161201090000.jpg",      // in another hour's folder
        "camA/2016/11/30/20161201090000.jpg",         // in another day's folder
        "camA/2016/20161201090000.jpg",               // in a year folder
        "camA/20161201090000.jpg",                    // in the camera folder itself
        "噴火/20161201_0900 桜島/20161201090000.jpg", // an eruption copy
        "噴火/2016/12/01/09/20161201090000.jpg",      // dated, but no camera's
        "日別/2016/12/01/09/20161201090000.jpg",      // the day summaries' folder
    };
    for (const char* name : lookAlikes)
        Write(QString::fromUtf8(name), "x");
    const TDeletePlan plan = PlanDeleteBefore(images.path(), QStringLiteral("camA"), time);
    // Still the three of the fixture: a picture counts when its ending is right and its folders
    // agree with the date and hour in its name.
    EXPECT_EQ(plan.Pictures, 3);
    ExecuteDeletePlan(plan, QStringLiteral("Test.Delete"));
    for (const char* name : lookAlikes)
        EXPECT_TRUE(Exists(QString::fromUtf8(name))) << name;
    // The limit lies 10000 days later, so the age of the files plays no part. The folders of the
    // eruption copies and the day summaries are refused as a whole, even when named as the camera.
    for (const QString& folder : {QStringLiteral("噴火"), QStringLiteral("日別")})
        EXPECT_EQ(PlanDeleteBefore(images.path(), folder, time + 10000).Refusal,
                  TDeleteRefusal::OutsideCamera);
    EXPECT_EQ(PlanFolderDelete(images.path(), QStringLiteral("噴火"),
                               Path(QStringLiteral("噴火/20161201_0900 桜島")))
                  .Refusal,
              TDeleteRefusal::OutsideCamera);
}

TEST_F(DeletePlanTest, EmptiedFoldersGoUpToButNotIncludingTheCameraFolder) {
    // A year after the limit, so the camera's single picture is due and its hour, day, month and
    // year folders become empty one after another.
    const TDeletePlan plan = PlanDeleteBefore(images.path(), QStringLiteral("camB"), time + 365);
    ASSERT_EQ(plan.Pictures, 1);
    ExecuteDeletePlan(plan, QStringLiteral("Test.Delete"));
    EXPECT_FALSE(Exists(QStringLiteral("camB/2016")));
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("camB"))).isDir());
}

TEST_F(DeletePlanTest, FolderTakesEverythingInsideItAndRemovesLinksWithoutFollowing) {
    Write(QStringLiteral("camA/2016/11/30/notes.txt"), "abc");
    const TDeletePlan plan = PlanFolderDelete(images.path(), QStringLiteral("camA"),
                                              Path(QStringLiteral("camA/2016/11/30")));
    ASSERT_EQ(plan.Refusal, TDeleteRefusal::None);
    EXPECT_EQ(plan.Pictures, 0) << "a link to a picture is no picture of the camera";
    // Just the three bytes of notes.txt: the size of a link's target, here 1000 bytes, does not
    // count.
    EXPECT_EQ(plan.Bytes, 3);
    const TDeleteOutcome outcome = ExecuteDeletePlan(plan, QStringLiteral("Test.Delete"));
    EXPECT_EQ(outcome.Failed, 0);
    EXPECT_FALSE(Exists(QStringLiteral("camA/2016/11/30")));
    // This folder is now empty and stays all the same. Deleting a folder does not clear up its
    // parents, unlike deleting before a time.
    EXPECT_TRUE(Exists(QStringLiteral("camA/2016/11")));
    EXPECT_TRUE(Exists(QStringLiteral("outside/20000101000000.jpg")));
}

TEST_F(DeletePlanTest, HourFolderGoesAndItsDayFolderStays) {
    const TDeletePlan plan = PlanFolderDelete(images.path(), QStringLiteral("camA"),
                                              Path(QStringLiteral("camA/2016/12/01/09")));
    // Two, with the .JPG file: everything in a chosen folder goes, so it is counted here although
    // deletion by time leaves it alone.
    EXPECT_EQ(plan.Pictures, 2);
    EXPECT_EQ(plan.Bytes, 2000);
    ExecuteDeletePlan(plan, QStringLiteral("Test.Delete"));
    EXPECT_FALSE(Exists(QStringLiteral("camA/2016/12/01/09")));
    EXPECT_TRUE(Exists(QStringLiteral("camA/2016/12/01/20161201100000.jpg")));
    EXPECT_TRUE(Exists(QStringLiteral("camA/2016/12/01/10/20161201100200.jpg")));
}

TEST_F(DeletePlanTest, RefusesFoldersOutsideTheCameraOrReachedThroughALink) {
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("outside")), Path(QStringLiteral("camL"))));
    // Makes camL/2016 a folder that can be reached through the link, so the refusal is owed to the
    // link and not to a missing folder.
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("outside/2016"))));
    struct Case {
        const char* camera;
        const char* folder;
        TDeleteRefusal refusal;
    };
    // The order of the checks shows in the results: "linked/x" does not exist but is refused for
    // the link above it. The path with ".." starts with camA and leads to camB, so comparing the
    // beginning of the text is not enough. The camera folder itself cannot be chosen, and ".." is
    // no camera name.
    const Case cases[] = {
        {"camA", "camB/2016/12/01", TDeleteRefusal::OutsideCamera},
        {"camA", "camA/../camB/2016", TDeleteRefusal::OutsideCamera},
        {"camA", "camA", TDeleteRefusal::OutsideCamera},
        {"camA", "camA/2016/11/30/linked", TDeleteRefusal::ThroughLink},
        {"camA", "camA/2016/11/30/linked/x", TDeleteRefusal::ThroughLink},
        {"camA", "camA/2017", TDeleteRefusal::NoFolder},
        {"camL", "camL/2016", TDeleteRefusal::ThroughLink},
        {"camX", "camX/2016", TDeleteRefusal::NoFolder},
        {"..", "outside", TDeleteRefusal::OutsideCamera},
    };
    const QStringList before = Tree();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const TDeletePlan plan =
            PlanFolderDelete(images.path(), QLatin1String(c.camera), Path(QLatin1String(c.folder)));
        EXPECT_EQ(plan.Refusal, c.refusal);
        EXPECT_TRUE(plan.Files.empty());
        // Executing a refused plan must do nothing; the comparison of the trees at the end proves
        // it.
        ExecuteDeletePlan(plan, QStringLiteral("Test.Delete"));
    }
    EXPECT_EQ(PlanDeleteBefore(images.path(), QStringLiteral("camL"), time + 10000).Refusal,
              TDeleteRefusal::ThroughLink);
    EXPECT_EQ(Tree(), before);
}

TEST_F(DeletePlanTest, FolderTurnedIntoALinkAfterPlanningIsLoggedAndLeft) {
    // The plan holds the two files as they were found. What follows changes the disk under it
    // before it is executed.
    const TDeletePlan plan = PlanFolderDelete(images.path(), QStringLiteral("camA"),
                                              Path(QStringLiteral("camA/2016/12/01/09")));
    ASSERT_EQ(plan.Pictures, 2);
    // The hour folder moves outside and a link to it takes its place.
    ASSERT_TRUE(QDir().rename(Path(QStringLiteral("camA/2016/12/01/09")),
                              Path(QStringLiteral("outside/09"))));
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("outside/09")),
                            Path(QStringLiteral("camA/2016/12/01/09"))));
    // The planned paths would still lead to both files, now through the link. Each is counted as
    // failed and logged with a line of its own, and the link stays as well.
    const TDeleteOutcome outcome = ExecuteDeletePlan(plan, QStringLiteral("Test.Delete"));
    EXPECT_EQ(outcome.Deleted, 0);
    EXPECT_EQ(outcome.Failed, 2);
    EXPECT_TRUE(Exists(QStringLiteral("outside/09/20161201090200.jpg")));
    EXPECT_TRUE(Exists(QStringLiteral("outside/09/20161201090400.JPG")));
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("camA/2016/12/01/09"))).isSymLink());
    EXPECT_EQ(ErrorLog().count(QStringLiteral("-Test.Delete:Cannot delete ")), 2);
}

TEST_F(DeletePlanTest, StopRequestLeavesTheRest) {
    const TDeletePlan plan = PlanDeleteBefore(images.path(), QStringLiteral("camA"), time);
    std::stop_source stop;
    // Requested before the start, so not even the first file may go.
    stop.request_stop();
    const QStringList before = Tree();
    EXPECT_EQ(ExecuteDeletePlan(plan, QStringLiteral("Test.Delete"), stop.get_token()).Deleted, 0);
    EXPECT_EQ(Tree(), before);
}

TEST(DeletePlanText, MegabytesWithOneDecimal) {
    EXPECT_EQ(MegabytesText(0), QStringLiteral("0.0"));
    // 1572864 is 1.5 times 1048576: a megabyte is 1024 times 1024 bytes here.
    EXPECT_EQ(MegabytesText(1572864), QStringLiteral("1.5"));
}

TEST_F(DeletePlanTest, NamesThatAreNotUtf8AreDeletedNotSilentlyLeft) {
    // Byte names as another program or another locale may leave them.
    const std::string hour =
        QFile::encodeName(Path(QStringLiteral("camA/2016/12/01/09"))).toStdString();
    const std::string day =
        QFile::encodeName(Path(QStringLiteral("camA/2016/12/01"))).toStdString();
    // The bytes ff, fe and a lone e9 are not valid UTF-8. A name that went through QString and
    // back would no longer match the file on disk, and the deletion would miss it.
    const std::string odd[] = {hour + "/20161201090600\xff.jpg", hour + "/notes\xfe.txt",
                               day + "/20161201050000\xe9t\xe9.jpg"};
    for (const std::string& name : odd)
        ASSERT_TRUE(std::ofstream(name) << "x");
    TDeleteOutcome outcome =
        ExecuteDeletePlan(PlanFolderDelete(images.path(), QStringLiteral("camA"),
                                           Path(QStringLiteral("camA/2016/12/01/09"))),
                          QStringLiteral("Test.Delete"));
    // The two files of the fixture and the two odd ones in the hour folder.
    EXPECT_EQ(outcome.Deleted, 4) << "this folder";
    EXPECT_EQ(outcome.Failed, 0) << "this folder";
    outcome = ExecuteDeletePlan(PlanDeleteBefore(images.path(), QStringLiteral("camA"), time),
                                QStringLiteral("Test.Delete"));
    // The two pictures left from 1 December and the odd one in the day folder. Its name has extra
    // characters between the time and ".jpg" and still counts as a picture.
    EXPECT_EQ(outcome.Deleted, 3) << "before the time";
    EXPECT_EQ(outcome.Failed, 0) << "before the time";
    // Asked with the raw bytes, without a conversion by Qt, and without following a link.
    for (const std::string& name : odd)
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(name))) << name;
}

TEST_F(DeletePlanTest, WhatCannotBeReadIsReportedAndTheRestGoes) {
    // Lives until the end of the test, so its destructor clears the branch away before the fixture
    // removes the temporary folder.
    const TooDeepBranch deep(Path(QStringLiteral("camA/2016/12/01/09")), 25);
    ASSERT_TRUE(deep.Made());
    const TDeletePlan plan = PlanFolderDelete(images.path(), QStringLiteral("camA"),
                                              Path(QStringLiteral("camA/2016/12/01/09")));
    // The plan keeps what it could not read as an entry of its own. On execution that entry counts
    // as one failure and gives one log line, while the two files beside it are deleted.
    ASSERT_EQ(plan.Unread.size(), 1u);
    const TDeleteOutcome outcome = ExecuteDeletePlan(plan, QStringLiteral("Test.Delete"));
    EXPECT_EQ(outcome.Deleted, 2);
    EXPECT_EQ(outcome.Failed, 1);
    EXPECT_EQ(ErrorLog().count(QStringLiteral("-Test.Delete:Cannot read ")), 1);
    EXPECT_FALSE(Exists(QStringLiteral("camA/2016/12/01/09/20161201090200.jpg")));
    EXPECT_FALSE(Exists(QStringLiteral("camA/2016/12/01/09/20161201090400.JPG")));
}

TEST_F(DeletePlanTest, ProgramTreeTakesOnlyTheProgramsOwnPicturesAndCameraFolders) {
    // Files that must all survive: the user's own, a picture in the wrong hour folder, a partial
    // download, one folder too deep, a name without a time, and an eruption copy.
    for (const char* name :
         {"notes.txt", "Holiday/IMG_0001.jpg", "Holiday/2016/summer.jpg",
          "camA/2016/12/01/09/20161201100000.jpg", "camA/2016/12/01/09/20161201090200.jpg.part",
          "camA/2016/12/01/09/extra/20161201090200.jpg", "camA/2016/12/01/own.jpg",
          "噴火/20161201_0900 camA/20161201090200.jpg"})
        Write(QLatin1String(name), "x");
    for (const char* folder : {"catalogued", "empty", "camB/2017/01"})
        ASSERT_TRUE(QDir().mkpath(Path(QLatin1String(folder))));
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("camA")), Path(QStringLiteral("camLink"))));
    const QStringList before = Tree();
    // The function tells which names belong to known cameras. Of the two empty folders
    // "catalogued" therefore goes and "empty" stays.
    const TDeletePlan plan = PlanProgramTreeDelete(
        images.path(), [](const QString& name) { return name == QStringLiteral("catalogued"); });
    const TDeleteOutcome outcome = ExecuteDeletePlan(plan, QStringLiteral("Test.Delete"));
    EXPECT_EQ(outcome.Failed, 0);
    // Three pictures of camA on 1 December, two on 2 December and the one of camB.
    EXPECT_EQ(outcome.Deleted, 6);
    QStringList expected = before;
    // Here camB goes with its camera folder and the empty 2017/01, where deletion by time would
    // keep the camera folder. In camA the whole of 2 December is emptied, while 1 December keeps
    // its folders for the files that stay.
    for (const QString& entry : before)
        if (entry.startsWith(QStringLiteral("camB")) ||
            entry.startsWith(QStringLiteral("camA/2016/12/02")))
            expected.removeOne(entry);
    for (const char* gone :
         {"catalogued", "camA/2016/12/01/20161201100000.jpg",
          "camA/2016/12/01/09/20161201090200.jpg", "camA/2016/12/01/10/20161201100200.jpg"})
        expected.removeOne(QLatin1String(gone));
    EXPECT_EQ(Tree(), expected);
}
