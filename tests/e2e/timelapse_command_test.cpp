// `tesmora --timelapse` as a user runs it: the real program, copied with its video module into a
// folder of its own, without a display or a window system.
#include "TestSupport.h"
#include "imaging/JpegCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

namespace {
struct CommandCase {
    const char* name;
    // "{images}" and "{out}" stand for the image folder and the output folder.
    QStringList arguments;
    int exitCode;
    const char* written;      // the file left in the output folder; empty: none
    const char* stderrHolds;  // a part of what the program printed
    bool settingsImageFolder; // Tesmora.ini beside the program names the image folder
    friend void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.name; }
};

class TimelapseCommandTest : public ::testing::TestWithParam<CommandCase> {
protected:
    void SetUp() override {
        // Copies, not links: the program's folder is where its file really lies.
        for (const char* variable : {"TESMORA_BINARY", "TESMORA_VIDEO_MODULE"}) {
            const QString file = qEnvironmentVariable(variable);
            ASSERT_FALSE(file.isEmpty()) << variable << " is not set";
            const QString copy = program.filePath(QFileInfo(file).fileName());
            ASSERT_TRUE(QFile::copy(file, copy));
            ASSERT_TRUE(QFile::setPermissions(copy, QFile::permissions(file)));
        }
        QImage picture(64, 48, QImage::Format_BGR888);
        picture.fill(Qt::darkCyan);
        for (const char* name :
             {"20240501140000_cam.jpg", "20240501140200_cam.jpg", "20240501140400_cam.jpg"})
            Save(QStringLiteral("cam/2024/05/01/14/") + QLatin1String(name),
                 EncodeJpeg(picture, 90));
        Save(QStringLiteral("cam/2024/05/01/14/20240501140600_cam.jpg"), "damaged");
        ASSERT_TRUE(QDir().mkpath(out.filePath(QStringLiteral("locked"))));
        ASSERT_TRUE(QFile::setPermissions(out.filePath(QStringLiteral("locked")), kReadOnlyFolder));
    }
    void TearDown() override {
        QFile::setPermissions(out.filePath(QStringLiteral("locked")), kWritableFolder);
    }

    void Save(const QString& relative, const QByteArray& bytes) {
        const QString path = images.filePath(relative);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        ASSERT_TRUE(WriteWholeFile(path, bytes));
    }

    // Every file below the output folder.
    QStringList Written() const {
        QStringList files;
        for (const QString& folder : {QString(), QStringLiteral("locked")})
            for (const QString& name :
                 QDir(out.filePath(folder)).entryList(QDir::Files | QDir::Hidden | QDir::System))
                files << QDir(out.path()).relativeFilePath(out.filePath(folder) + '/' + name);
        return files;
    }

    QTemporaryDir program;
    QTemporaryDir images;
    QTemporaryDir out;
};

TEST_P(TimelapseCommandTest, EndsWithItsExitCodeWithoutADisplay) {
    const CommandCase& c = GetParam();
    if (c.settingsImageFolder) {
        ASSERT_TRUE(WriteWholeFile(program.filePath(QStringLiteral("Tesmora.ini")),
                                   "[Folder]\r\nImages=" + images.path().toUtf8() + "\r\n"));
    }
    QStringList arguments;
    for (QString argument : c.arguments)
        arguments << argument.replace(QStringLiteral("{images}"), images.path())
                         .replace(QStringLiteral("{out}"), out.path());

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(variable));
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program.filePath(QStringLiteral("tesmora")), arguments);
    ASSERT_TRUE(process.waitForFinished(120000));
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), c.exitCode) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QLatin1String(c.stderrHolds))) << errors.toStdString();
    EXPECT_EQ(Written(), *c.written ? QStringList{QLatin1String(c.written)} : QStringList());
}

QStringList Timelapse(const char* camera, const char* out, QStringList more = {}) {
    return QStringList{"--timelapse",      camera,  "--from", "2024-05-01 14:00", "--to",
                       "2024-05-01 14:59", "--out", out} +
           more;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TimelapseCommandTest,
    ::testing::Values(
        CommandCase{"Mp4",
                    Timelapse("cam", "{out}/day.mp4", {"--images", "{images}", "--fps", "5"}), 0,
                    "day.mp4", "wrote 3 frames", false},
        CommandCase{"DamagedPictureNamed",
                    Timelapse("cam", "{out}/day.mp4", {"--images", "{images}"}), 0, "day.mp4",
                    "cam/2024/05/01/14/20240501140600_cam.jpg: ", false},
        CommandCase{"GifFromTheSettingsImageFolder",
                    Timelapse("cam", "{out}/day.gif", {"--levels", "--no-time"}), 0, "day.gif",
                    "wrote 3 frames", true},
        CommandCase{"NoPictureInTheRange",
                    {"--timelapse", "cam", "--from", "2024-05-02 00:00", "--to", "2024-05-02 23:59",
                     "--out", "{out}/day.mp4", "--images", "{images}"},
                    1,
                    "",
                    "no picture",
                    false},
        CommandCase{"OtherExtension", Timelapse("cam", "{out}/day.webm", {"--images", "{images}"}),
                    2, "", "Usage", false},
        CommandCase{"FolderNotWritable",
                    Timelapse("cam", "{out}/locked/day.mp4", {"--images", "{images}"}), 1, "",
                    "cannot be written", false},
        CommandCase{"FolderMissing",
                    Timelapse("cam", "{out}/missing/day.mp4", {"--images", "{images}"}), 1, "",
                    "does not exist", false},
        CommandCase{"FromAfterTo",
                    {"--timelapse", "cam", "--from", "2024-05-01 15:00", "--to", "2024-05-01 14:00",
                     "--out", "{out}/day.mp4", "--images", "{images}"},
                    2,
                    "",
                    "after",
                    false},
        CommandCase{"CameraOutsideTheImageFolder",
                    Timelapse("../cam", "{out}/day.mp4", {"--images", "{images}/cam"}), 2, "",
                    "separator", false}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });
} // namespace
