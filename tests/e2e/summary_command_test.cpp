// `tesmora --summary` as a user runs it: the real program, copied into a folder of its own,
// without a display or a window system, on a machine in another time zone than Japan's.
#include "CommandFolders.h"
#include "SummaryPictures.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

namespace {
struct SummaryCommandCase {
    const char* name;
    // "{images}" and "{out}" stand for the image folder and the output folder.
    QStringList arguments;
    int exitCode;
    const char* written;      // the file left in the output folder; empty: none
    int width;                // of the picture written
    const char* stderrHolds;  // a part of what the program printed
    bool settingsImageFolder; // Tesmora.ini beside the program names the image folder
    friend void PrintTo(const SummaryCommandCase& c, std::ostream* out) { *out << c.name; }
};

class SummaryCommandTest : public ::testing::TestWithParam<SummaryCommandCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(Folders.CopyProgram({QStringLiteral("TESMORA_BINARY")}));
        // Three pictures and a damaged one on the agency's 2024-05-01, one on the days around.
        const QByteArray picture = EncodeTestJpeg(NoisyPicture({64, 48}, 3));
        for (const int minute : {0, 2, 4})
            ASSERT_FALSE(Save(DateTimeAt(2024, 5, 1, 14, minute), picture).isEmpty());
        ASSERT_FALSE(Save(DateTimeAt(2024, 5, 1, 14, 6), "damaged").isEmpty());
        ASSERT_FALSE(Save(DateTimeAt(2024, 4, 30, 23, 58), picture).isEmpty());
        ASSERT_FALSE(Save(DateTimeAt(2024, 5, 2, 0, 0), picture).isEmpty());
    }
    QString Save(TDateTime time, const QByteArray& bytes) {
        return SaveDayPicture(Folders.Images.path(), QStringLiteral("cam"), time, bytes);
    }

    TCommandFolders Folders;
};

TEST_P(SummaryCommandTest, EndsWithItsExitCodeWithoutADisplay) {
    const SummaryCommandCase& c = GetParam();
    if (c.settingsImageFolder) {
        ASSERT_TRUE(Folders.NameImagesInSettings());
    }
    QProcessEnvironment env = TCommandFolders::WithoutDisplay();
    // 2024-05-01 in Japan is partly 2024-04-30 here.
    env.insert(QStringLiteral("TZ"), QStringLiteral("America/Los_Angeles"));
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(Folders.ProgramFile(), Folders.Arguments(c.arguments));
    ASSERT_TRUE(process.waitForFinished(120000));
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), c.exitCode) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QLatin1String(c.stderrHolds))) << errors.toStdString();
    // One warning for the damaged picture where it was read, none otherwise.
    EXPECT_EQ(errors.count(QStringLiteral("warning:")),
              QString(c.stderrHolds).contains(".jpg") ? 1 : 0);
    EXPECT_EQ(Folders.Written(),
              *c.written ? QStringList{QLatin1String(c.written)} : QStringList());
    if (*c.written) {
        const QImage image(Folders.Out.filePath(QLatin1String(c.written)));
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.width(), c.width);
    }
}

QStringList Summary(const char* camera, const char* out, QStringList more = {}) {
    return QStringList{"--summary", camera, "--day", "2024-05-01", "--out", out} + more;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SummaryCommandTest,
    ::testing::Values(
        // The damaged picture is named once, though the sheet would have used it too.
        SummaryCommandCase{"KeogramSkipsTheDamagedPicture",
                           Summary("cam", "{out}/day.png", {"--images", "{images}"}), 0, "day.png",
                           3, "cam/2024/05/01/14/20240501140600_cam.jpg: ", false},
        SummaryCommandCase{"SheetFromTheSettingsImageFolder",
                           Summary("cam", "{out}/sheet.PNG", {"--sheet"}), 0, "sheet.PNG", 988,
                           "wrote the day sheet", true},
        SummaryCommandCase{"NoPictureThatDay",
                           {"--summary", "cam", "--day", "2024-05-03", "--out", "{out}/day.png",
                            "--images", "{images}"},
                           1,
                           "",
                           0,
                           "no picture",
                           false},
        SummaryCommandCase{"NoSuchCamera",
                           Summary("other", "{out}/day.png", {"--images", "{images}"}), 1, "", 0,
                           "no picture", false},
        SummaryCommandCase{"CameraOutsideTheImageFolder",
                           Summary("../cam", "{out}/day.png", {"--images", "{images}/cam"}), 2, "",
                           0, "separator", false},
        SummaryCommandCase{"CameraDotDot",
                           Summary("..", "{out}/day.png", {"--images", "{images}/cam"}), 2, "", 0,
                           "names a folder", false},
        SummaryCommandCase{"NotAPng", Summary("cam", "{out}/day.jpg", {"--images", "{images}"}), 2,
                           "", 0, "ending in .png", false},
        SummaryCommandCase{"FolderNotWritable",
                           Summary("cam", "{out}/locked/day.png", {"--images", "{images}"}), 1, "",
                           0, "cannot be written", false},
        SummaryCommandCase{"FolderMissing",
                           Summary("cam", "{out}/missing/day.png", {"--images", "{images}"}), 1, "",
                           0, "does not exist", false}),
    [](const ::testing::TestParamInfo<SummaryCommandCase>& info) {
        return std::string(info.param.name);
    });
} // namespace
