// The timelapse export against the ffmpeg command: one day of a camera at two minutes (720
// generated 640 x 480 pictures in the saved tree) into an H.264 MP4, by the program's export and
// by ffmpeg with the same encoder (libx264), preset and pixel format, one after the other, best of
// a few runs each. Prints both times and their ratio; ends with 1 when the export is more than 20%
// slower than ffmpeg.
//
//   timelapse_vs_ffmpeg [--ffmpeg PATH] [--runs N]
//
// Not a test: run it by hand on an otherwise quiet machine. The export runs without the caption
// and the level correction, so that both encode the same pictures; a third line gives the export
// with the caption on (its default) for reference.
#include "BenchPicture.h"
#include "timelapse/TimelapseExport.h"
#include "timelapse/VideoBackend.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <limits>
#include <sys/resource.h>

namespace {
constexpr int kPictures = 720;
constexpr int kFps = 10;
const QString kCamera = QStringLiteral("bench");

// One run's wall-clock time and the CPU time (user and system, all threads) it took.
struct TTimes {
    double Wall = -1;
    double Cpu = -1;
};

double CpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

TDateTime Moment(int index) {
    TDateTime start = 0;
    TryEncodeDateTime(2024, 5, 1, 0, 0, 0, 0, start);
    return start + index * 120.0 / 86400.0;
}

bool MakePictures(const QString& imageFolder) {
    for (int i = 0; i < kPictures; ++i) {
        const TDateTime time = Moment(i);
        const QString folder = imageFolder + QLatin1Char('/') + kCamera +
                               FormatDateTime(QStringLiteral("/yyyy/MM/dd/hh"), time);
        QDir().mkpath(folder);
        QFile file(folder + QLatin1Char('/') +
                   FormatDateTime(QStringLiteral("yyyyMMddhhmmss"), time) +
                   QStringLiteral("_bench.jpg"));
        if (!file.open(QIODevice::WriteOnly) || file.write(CameraLikeJpeg(i)) <= 0)
            return false;
    }
    return true;
}

// One export by the program; Wall below 0 when it failed.
TTimes ExportTimes(const QString& imageFolder, const QString& out, bool caption) {
    TTimelapseRequest request;
    request.ImageFolder = imageFolder;
    request.Camera = kCamera;
    request.From = Moment(0);
    request.To = Moment(kPictures - 1);
    request.Fps = kFps;
    request.Format = TTimelapseFormat::Mp4;
    request.Caption = caption;
    request.OutputPath = out;
    QElapsedTimer timer;
    const double cpu = CpuSeconds(RUSAGE_SELF);
    timer.start();
    const TTimelapseResult result = RunTimelapseExport(request, {});
    const TTimes times{timer.nsecsElapsed() / 1e9, CpuSeconds(RUSAGE_SELF) - cpu};
    if (result.Status != TTimelapseResult::TStatus::Done || result.Frames != kPictures) {
        std::fprintf(stderr, "export failed: %s (%d frames)\n", qPrintable(result.Error),
                     result.Frames);
        return {};
    }
    return times;
}

// The ffmpeg command on the same pictures; Wall below 0 when it failed.
TTimes FfmpegTimes(const QString& ffmpeg, const QString& imageFolder, const QString& out) {
    const QStringList arguments = {QStringLiteral("-hide_banner"),
                                   QStringLiteral("-loglevel"),
                                   QStringLiteral("error"),
                                   QStringLiteral("-y"),
                                   QStringLiteral("-framerate"),
                                   QString::number(kFps),
                                   QStringLiteral("-pattern_type"),
                                   QStringLiteral("glob"),
                                   QStringLiteral("-i"),
                                   imageFolder + QLatin1Char('/') + kCamera +
                                       QStringLiteral("/2024/05/01/*/*.jpg"),
                                   QStringLiteral("-c:v"),
                                   QStringLiteral("libx264"),
                                   QStringLiteral("-preset"),
                                   QString::fromLatin1(VideoPreset),
                                   QStringLiteral("-pix_fmt"),
                                   QStringLiteral("yuv420p"),
                                   QStringLiteral("-movflags"),
                                   QStringLiteral("+faststart"),
                                   out};
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer timer;
    const double cpu = CpuSeconds(RUSAGE_CHILDREN);
    timer.start();
    process.start(ffmpeg, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        std::fprintf(stderr, "ffmpeg failed: %s\n", qPrintable(process.errorString()));
        return {};
    }
    return {timer.nsecsElapsed() / 1e9, CpuSeconds(RUSAGE_CHILDREN) - cpu};
}

// The faster of two runs; a failed run fails both.
TTimes Best(const TTimes& a, const TTimes& b) {
    if (a.Wall < 0 || b.Wall < 0)
        return {};
    return a.Wall <= b.Wall ? a : b;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    int runs = 2;
    const QStringList arguments = app.arguments().mid(1);
    for (qsizetype i = 0; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == QLatin1String("--ffmpeg"))
            ffmpeg = arguments[i + 1];
        else if (arguments[i] == QLatin1String("--runs"))
            runs = std::max(1, arguments[i + 1].toInt());
    }
    if (ffmpeg.isEmpty() || !QFileInfo(ffmpeg).isExecutable()) {
        std::fprintf(stderr, "no ffmpeg command (Debian package ffmpeg, or --ffmpeg PATH)\n");
        return 2;
    }
    QTemporaryDir work;
    const QString images = work.filePath(QStringLiteral("Images"));
    std::printf("making %d pictures of 640 x 480 ...\n", kPictures);
    if (!MakePictures(images)) {
        std::fprintf(stderr, "cannot write the pictures\n");
        return 2;
    }

    const QString ours = work.filePath(QStringLiteral("export.mp4"));
    const QString theirs = work.filePath(QStringLiteral("ffmpeg.mp4"));
    const TTimes none{std::numeric_limits<double>::max(), 0};
    TTimes program = none;
    TTimes command = none;
    // Alternating, so that a busy moment of the machine falls on both.
    for (int run = 0; run < runs; ++run) {
        program = Best(program, ExportTimes(images, ours, false));
        command = Best(command, FfmpegTimes(ffmpeg, images, theirs));
        if (program.Wall < 0 || command.Wall < 0)
            return 2;
    }
    const TTimes captioned = ExportTimes(images, ours, true);

    const double ratio = program.Wall / command.Wall;
    std::printf("720 pictures 640 x 480 to H.264 MP4 (libx264, preset %s, yuv420p), best of %d:\n",
                VideoPreset, runs);
    std::printf("  export (no caption)    %7.2f s  (CPU %7.2f s)  %6.1f frames/s  %9lld bytes\n",
                program.Wall, program.Cpu, kPictures / program.Wall,
                static_cast<long long>(QFileInfo(ours).size()));
    std::printf("  ffmpeg command         %7.2f s  (CPU %7.2f s)  %6.1f frames/s  %9lld bytes\n",
                command.Wall, command.Cpu, kPictures / command.Wall,
                static_cast<long long>(QFileInfo(theirs).size()));
    std::printf("  export (with caption)  %7.2f s  (CPU %7.2f s)  one run\n", captioned.Wall,
                captioned.Cpu);
    std::printf("  export / ffmpeg        %7.2f  wall-clock time, at most 1.20\n", ratio);
    return ratio <= 1.2 ? 0 : 1;
}
