// The real program and its image folder: the retention rules delete old pictures a minute after
// the start and keep new ones; deleting at exit takes the camera folders and nothing else, and a
// relative image folder lies beside the settings file, never in the working folder.
#include "AgencySim.h"
#include "TestSupport.h"
#include "dates/AgencyTime.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

namespace {
class ImageFolderRun : public ::testing::Test {
protected:
    void SetUp() override {
        program = folder.filePath(QStringLiteral("tesmora"));
        const QString copy = CopyProgram(program);
        ASSERT_TRUE(copy.isEmpty()) << copy.toStdString();
        ASSERT_GT(sim.Start(), 0);
    }

    void Write(const QString& path, const QByteArray& bytes = "x") {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        ASSERT_TRUE(WriteWholeFile(path, bytes));
    }
    // A tile's picture of the camera taken daysAgo days before now, on the agency's clock.
    QString Picture(const QString& images, const QString& camera, double daysAgo) {
        const TDateTime time = AgencyNow() - daysAgo;
        const QString path =
            QStringLiteral("%1/%2/%3/%4.jpg")
                .arg(images, camera, FormatDateTime(QStringLiteral("yyyy/MM/dd/hh"), time),
                     FormatDateTime(QStringLiteral("yyyyMMddhhmmss"), time));
        Write(path);
        return path;
    }

    void Start() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(working.path());
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(program, {QStringLiteral("--agency"), QString::fromStdString(sim.BaseUrl())});
        ASSERT_TRUE(process.waitForStarted(30000));
    }
    void Terminate() {
        ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
    }
    QString ErrorLog() const {
        return QString::fromUtf8(
            ReadWholeFile(folder.filePath(QStringLiteral("TesmoraError.log"))));
    }

    QTemporaryDir folder;
    QTemporaryDir working;
    QString program;
    AgencySim sim;
    QProcess process;
};
} // namespace

TEST_F(ImageFolderRun, RetentionDeletesTheOldPicturesAMinuteAfterTheStartAndKeepsTheNew) {
    const QString images = folder.filePath(QStringLiteral("Images"));
    Write(folder.filePath(QStringLiteral("Tesmora.ini")), "[Retention]\r\nDays=7\r\n");
    const QString old = Picture(images, QStringLiteral("桜島（牛根）"), 8);
    const QString older = Picture(images, QStringLiteral("阿蘇山（草千里）"), 300);
    const QString fresh = Picture(images, QStringLiteral("桜島（牛根）"), 6.9);
    // The newest picture is an hour old: the clock is to be trusted.
    const QString newest = Picture(images, QStringLiteral("桜島（牛根）"), 1.0 / 24);
    const QString eruption = images + QStringLiteral("/噴火/20240101_0000 桜島/20240101000000.jpg");
    Write(eruption);
    // The folders a pass empties go at its end.
    const QString olderYear = QFileInfo(older).path().section(QLatin1Char('/'), 0, -4);
    Start();
    ASSERT_TRUE(WaitFor([&] { return !QFileInfo::exists(olderYear); }, 120000));
    EXPECT_FALSE(QFileInfo::exists(old));
    EXPECT_FALSE(QFileInfo::exists(older));
    EXPECT_TRUE(QFileInfo::exists(fresh));
    EXPECT_TRUE(QFileInfo::exists(newest));
    EXPECT_TRUE(QFileInfo::exists(eruption));
    EXPECT_TRUE(QFileInfo::exists(images + QStringLiteral("/阿蘇山（草千里）")));
    Terminate();
    EXPECT_FALSE(ErrorLog().contains(QStringLiteral("TRetentionRunner")))
        << ErrorLog().toStdString();
}

TEST_F(ImageFolderRun, DeletingAtExitTakesTheCameraFoldersBesideTheSettingsFileOnly) {
    // Images=. is the settings file's folder, where the program itself lies.
    const QString camera = SimCameraName(0);
    Write(folder.filePath(QStringLiteral("Tesmora.ini")),
          (QStringLiteral("[Frame]\r\nDeleteImageFolderOnQuit=1\r\nLastVols=%1,\r\n"
                          "[Folder]\r\nImages=.\r\n")
               .arg(camera))
              .toUtf8());
    const QString own = Picture(folder.path(), QStringLiteral("桜島（牛根）"), 1);
    Write(folder.filePath(QStringLiteral("notes.txt")));
    Write(folder.filePath(QStringLiteral("Holiday/IMG_0001.jpg")));
    // The working folder looks like an image folder too.
    Picture(working.path(), camera, 1);
    Write(working.filePath(QStringLiteral("keep.txt")));
    const QStringList workingBefore = TreeBelow(working.path());

    Start();
    // The reopened tile saves its camera's pictures beside the settings file.
    ASSERT_TRUE(WaitFor(
        [&] {
            QDirIterator it(folder.filePath(camera), {QStringLiteral("*.jpg")}, QDir::Files,
                            QDirIterator::Subdirectories);
            return it.hasNext();
        },
        60000));
    Terminate();

    EXPECT_FALSE(QFileInfo::exists(folder.filePath(camera)));
    EXPECT_FALSE(QFileInfo::exists(own));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("桜島（牛根）"))));
    QStringList left = QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    left.removeOne(QStringLiteral("TesmoraError.log"));
    left.sort();
    EXPECT_EQ(left, QStringList({QStringLiteral("Holiday"), QStringLiteral("Tesmora.ini"),
                                 QStringLiteral("notes.txt"), QStringLiteral("tesmora")}))
        << TreeBelow(folder.path()).join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("Holiday/IMG_0001.jpg"))));
    EXPECT_EQ(TreeBelow(working.path()), workingBefore);
}
