// `tesmora --timelapse` as a user runs it: the real program, copied with its video module into a
// folder of its own, without a display or a window system; what lies in the range under a
// picture's name, and the terminal hanging up.
#include "CommandFolders.h"
#include "TestSupport.h"
#include "imaging/JpegCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/resource.h>

extern "C" {
#include <libavformat/avformat.h>
}

namespace {
// Runs the copied program as a child process and judges it by exit code, stderr and the files it
// leaves. A table of cases feeds one parameterised test: a row gives the arguments, and the test
// starts the program and compares the outcome with the rest of the row. A second fixture starts
// the program without waiting for its end, so that its two tests can limit the child's memory or
// signal it while it writes. Both fixtures lay their pictures in hour folders under cam on
// 2024-05-01 from 14:00, and the ranges on the command lines are chosen to match.
struct CommandCase {
    const char* name;
    // "{images}" and "{out}" stand for the image folder and the output folder.
    QStringList arguments;
    // In the table 0 goes with a written file, 1 with a range without pictures or an output folder
    // that cannot be used, and 2 with arguments that are refused.
    int exitCode;
    const char* written;      // the file left in the output folder; empty: none
    const char* stderrHolds;  // a part of what the program printed
    bool settingsImageFolder; // Tesmora.ini beside the program names the image folder
    // GoogleTest finds this through argument-dependent lookup and prints a failing case by its
    // name instead of its raw bytes.
    friend void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.name; }
};

class TimelapseCommandTest : public ::testing::TestWithParam<CommandCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(Folders.CopyProgram(
            {QStringLiteral("TESMORA_BINARY"), QStringLiteral("TESMORA_VIDEO_MODULE")}));
        QImage picture(64, 48, QImage::Format_BGR888);
        picture.fill(Qt::darkCyan);
        for (const char* name :
             {"20240501140000_cam.jpg", "20240501140200_cam.jpg", "20240501140400_cam.jpg"})
            Save(QStringLiteral("cam/2024/05/01/14/") + QLatin1String(name),
                 EncodeJpeg(picture, 90));
        // These seven bytes are no JPEG, and 14:06 lies inside the range of Timelapse(). The range
        // thus holds four files, while the cases expect "wrote 3 frames".
        Save(QStringLiteral("cam/2024/05/01/14/20240501140600_cam.jpg"), "damaged");
    }

    // Returns void because the ASSERT macros leave the function with a plain return. A failure
    // here ends Save() only, not the SetUp() that called it.
    void Save(const QString& relative, const QByteArray& bytes) {
        const QString path = Folders.Images.filePath(relative);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        ASSERT_TRUE(WriteWholeFile(path, bytes));
    }

    TCommandFolders Folders;
};

TEST_P(TimelapseCommandTest, EndsWithItsExitCodeWithoutADisplay) {
    const CommandCase& c = GetParam();
    if (c.settingsImageFolder) {
        ASSERT_TRUE(Folders.NameImagesInSettings());
    }
    QProcess process;
    process.setProcessEnvironment(TCommandFolders::WithoutDisplay());
    process.start(Folders.ProgramFile(), Folders.Arguments(c.arguments));
    ASSERT_TRUE(process.waitForFinished(120000));
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), c.exitCode) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QLatin1String(c.stderrHolds))) << errors.toStdString();
    // The whole list is compared, so a second listed file fails the case as much as a missing one.
    // An empty string in written stands for an empty list; the pointer itself must not be null,
    // since its first character is read.
    EXPECT_EQ(Folders.Written(),
              *c.written ? QStringList{QLatin1String(c.written)} : QStringList());
}

// The fixed range covers the four files of SetUp(), 14:00 to 14:06. Cases that need another range
// spell out their arguments instead of using this.
QStringList Timelapse(const char* camera, const char* out, QStringList more = {}) {
    return QStringList{"--timelapse",      camera,  "--from", "2024-05-01 14:00", "--to",
                       "2024-05-01 14:59", "--out", out} +
           more;
}

// The GIF case passes no --images, so its pictures can only be found through the settings file. In
// CameraOutsideTheImageFolder, "../cam" below {images}/cam leads back to a folder that does hold
// pictures: exit code 2 therefore shows that the name was refused, not that nothing was found. The
// case names become test names, so they must be unique and made of letters and digits.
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
                    2, "", "--out needs a file name ending in .mp4 or .gif", false},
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

namespace {
// The program copied into a folder of its own, with an image folder and an output folder.
class TimelapseCommandRun : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* variable : {"TESMORA_BINARY", "TESMORA_VIDEO_MODULE"}) {
            const QString file = qEnvironmentVariable(variable);
            ASSERT_FALSE(file.isEmpty()) << variable << " is not set";
            // The copy keeps its file name, and Start() runs "tesmora" from this folder, so
            // TESMORA_BINARY has to point to a file of that name.
            const QString copy = program.filePath(QFileInfo(file).fileName());
            ASSERT_TRUE(QFile::copy(file, copy));
            ASSERT_TRUE(QFile::setPermissions(copy, QFile::permissions(file)));
        }
    }

    // A picture of cam at 2024-05-01 14:00 plus minutes, in its hour folder.
    QString PicturePath(int minutes) const {
        // A TDateTime counts in days, and a day has 1440 minutes. Minute 6 gives
        // cam/2024/05/01/14/20240501140600_cam.jpg; minute 299 is 18:59 and falls in the folder
        // 18.
        const TDateTime time = DateTimeAt(2024, 5, 1, 14) + minutes / 1440.0;
        return images.filePath(
            QStringLiteral("cam/") +
            FormatDateTime(QStringLiteral("yyyy/MM/dd/hh/yyyyMMddhhmmss"), time) +
            QStringLiteral("_cam.jpg"));
    }
    // EXPECT instead of ASSERT, because a function that returns a value cannot use ASSERT. After a
    // failure the path is still returned and the test goes on.
    QString Save(int minutes, const QByteArray& bytes) const {
        const QString path = PicturePath(minutes);
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        EXPECT_TRUE(WriteWholeFile(path, bytes));
        return path;
    }
    static QByteArray Picture(int width, int height) {
        QImage picture(width, height, QImage::Format_BGR888);
        picture.fill(Qt::darkCyan);
        return EncodeJpeg(picture, 90);
    }

    // Returns once the program runs, not when it has ended; the caller waits. Anything set on
    // process, such as a child modifier, must be set before this call. A lastMinute of 59 gives
    // --to 14:59, and 299 gives 18:59.
    void Start(const QString& output, int lastMinute) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QLatin1String(variable));
        process.setProcessEnvironment(env);
        const TDateTime last = DateTimeAt(2024, 5, 1, 14) + lastMinute / 1440.0;
        process.start(program.filePath(QStringLiteral("tesmora")),
                      {"--timelapse", "cam", "--from", "2024-05-01 14:00", "--to",
                       FormatDateTime(QStringLiteral("yyyy-MM-dd hh:mm"), last), "--out", output,
                       "--images", images.path()});
        ASSERT_TRUE(process.waitForStarted());
    }
    // Every file of the output folder, hidden ones too.
    QStringList Written() const {
        return QDir(out.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    // Members are destroyed in reverse order: process goes first and kills a child that still
    // runs, and only then are the temporary folders removed.
    QTemporaryDir program;
    QTemporaryDir images;
    QTemporaryDir out;
    QProcess process;
};

// The video frames of an MP4 file, as FFmpeg's demuxer counts them; -1 when it cannot be read.
int Mp4Frames(const QString& path) {
    AVFormatContext* format = nullptr;
    // On failure avformat_open_input frees the context itself, so there is nothing to close here.
    if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return -1;
    int frames = -1;
    // Without a video stream the result is negative and frames stays -1, the same answer as for an
    // unreadable file.
    const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (stream >= 0) {
        frames = 0;
        AVPacket* packet = av_packet_alloc();
        // Packets of all streams come through here, so only those of the video stream add 1.
        // Nothing is decoded. Each packet's data must be released before the next read.
        while (av_read_frame(format, packet) >= 0) {
            frames += packet->stream_index == stream;
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
    }
    avformat_close_input(&format);
    return frames;
}

} // namespace

TEST_F(TimelapseCommandRun, WhatOnlyHasAPicturesNameIsSkippedWithAWarningAndMemoryStaysBounded) {
    const QStringList good = {Save(0, Picture(64, 48)), Save(2, Picture(64, 48)),
                              Save(4, Picture(64, 48))};
    const QString zero = PicturePath(6);
    // A link to a source without an end: reading it until end of file would not finish. The hour
    // folder must already exist for the link, which the Save() calls above see to.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    const QString large = Save(8, QByteArray());
    // Growing the empty file gives 40 MB that read as zeros, without writing them.
    ASSERT_TRUE(QFile(large).resize(40 * 1024 * 1024));
    const QString empty = Save(10, QByteArray());
    const QString folder = PicturePath(12);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QStringList bad = {zero, large, empty, folder};

    // A safety net for the machine should the reading run away: the address space of an
    // unsanitized run is held to 4 GB (the sanitizers reserve far more up front).
    if (!kSanitizedBuild)
        process.setChildProcessModifier([] {
            // Runs in the child between fork and exec, and the limit outlasts the exec. The shift
            // needs the ull suffix, as 4 << 30 does not fit an int.
            const rlimit limit{4ull << 30, 4ull << 30};
            ::setrlimit(RLIMIT_AS, &limit);
        });
    const QString output = out.filePath(QStringLiteral("day.mp4"));
    Start(output, 59);
    ASSERT_TRUE(process.waitForFinished(120000));
    rusage usage{};
    // RUSAGE_CHILDREN counts only children that have ended and been waited for, so this must
    // follow waitForFinished(). Its peak is that of the largest such child of this test process,
    // not a sum.
    ASSERT_EQ(::getrusage(RUSAGE_CHILDREN, &usage), 0);
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("wrote 3 frames"))) << errors.toStdString();
    for (const QString& path : bad)
        EXPECT_EQ(errors.count(QStringLiteral("warning: skipped ") + path + QStringLiteral(": ")),
                  1)
            << path.toStdString() << "\n"
            << errors.toStdString();
    // Together with the loop above, which finds one warning for each bad path, a total of four
    // leaves no room for a warning about a good picture.
    EXPECT_EQ(errors.count(QStringLiteral("warning: ")), bad.size());
    EXPECT_EQ(Written(), QStringList{QStringLiteral("day.mp4")});
    // Counts the frames in the file itself, independent of the number the program printed.
    EXPECT_EQ(Mp4Frames(output), good.size());
    // ru_maxrss is in kilobytes: the program with its video module, and no file's worth.
    const long peakMB = usage.ru_maxrss / 1024;
    EXPECT_LT(peakMB, kSanitizedBuild ? 600 : 80) << "peak resident size";
}

TEST_F(TimelapseCommandRun, AHangUpEndsTheExportLikeCtrlCLeavingNoFile) {
    // Long enough that the hang-up comes well before the end.
    const QByteArray bytes = Picture(640, 480);
    // One picture a minute from 14:00 to 18:59, which is the range that 299 gives Start().
    for (int minute = 0; minute < 300; ++minute)
        Save(minute, bytes);
    Start(out.filePath(QStringLiteral("long.mp4")), 299);
    // Progress is printed every tenth of the frames; the first one means the export is writing.
    process.setReadChannel(QProcess::StandardError);
    QString errors;
    // waitForReadyRead() watches the current read channel, standard output by default, hence the
    // switch above. kWaitMs limits each wait, not the loop as a whole. The loop also ends when the
    // program exits or stays silent, and the check after it then fails.
    while (!errors.contains(QStringLiteral(" frames")) && process.waitForReadyRead(kWaitMs))
        errors += QString::fromUtf8(process.readAllStandardError());
    ASSERT_TRUE(errors.contains(QStringLiteral(" frames"))) << errors.toStdString();
    // The closing "wrote ... frames" would satisfy the loop too; the lone .part file shows that
    // the export is still under way when the signal is sent.
    ASSERT_TRUE(Written().size() == 1 && Written().first().endsWith(QStringLiteral(".part")))
        << Written().join(QLatin1Char(' ')).toStdString();
    ::kill(static_cast<pid_t>(process.processId()), SIGHUP);
    ASSERT_TRUE(process.waitForFinished(kWaitMs));
    errors += QString::fromUtf8(process.readAllStandardError());
    // A program killed by the signal itself would be reported as CrashExit, so NormalExit shows
    // that it handled the hang-up and ended on its own.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    // 130 is 128 + 2, the shell's code for an end by SIGINT, although the signal sent is SIGHUP,
    // number 1.
    EXPECT_EQ(process.exitCode(), 130) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("interrupted; nothing written")));
    // Written() lists hidden files too, so the .part file seen before must be gone and no long.mp4
    // may have taken its place.
    EXPECT_TRUE(Written().isEmpty()) << Written().join(QLatin1Char(' ')).toStdString();
}
