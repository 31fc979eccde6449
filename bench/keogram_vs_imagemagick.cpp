// A day's keogram and activity curve from 720 pictures of 640 x 480 (one camera's day at two
// minutes, the generated camera-like stills in the saved tree), against decoding each picture once
// at full size, and against ImageMagick doing the keogram alone (convert cropping each picture's
// middle column and putting them side by side with +append) on the same files.
//
//   keogram_vs_imagemagick [--benchmark_filter=...]
//
// Not a test: run it by hand on an otherwise quiet machine. The ratios are printed after the
// runs: the keogram should take at most half the full decodes' time and be at least five times
// faster than ImageMagick (Debian package imagemagick; skipped without it).
#include "BenchPicture.h"
#include "common/DateTime.h"
#include "imaging/JpegCodec.h"
#include "summary/DaySummary.h"
#include "summary/PictureSliceCoefficients.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
constexpr int kPictures = 720;
const QString kCamera = QStringLiteral("bench");
const QDate kDay(2024, 5, 1);
const QString kImageMagick = QStringLiteral("/usr/bin/convert");

struct TDay {
    QTemporaryDir Folder;
    QStringList Files;
};

const TDay& Day() {
    static const TDay* const made = [] {
        auto* day = new TDay;
        for (int i = 0; i < kPictures; ++i) {
            TDateTime time = 0;
            TryEncodeDateTime(2024, 5, 1, 0, 0, 0, 0, time);
            time += i * 120.0 / 86400.0;
            const QString folder = day->Folder.path() + QLatin1Char('/') + kCamera +
                                   FormatDateTime(QStringLiteral("/yyyy/MM/dd/hh"), time);
            QDir().mkpath(folder);
            const QString path = folder + QLatin1Char('/') +
                                 FormatDateTime(QStringLiteral("yyyyMMddhhmmss"), time) +
                                 QStringLiteral(".jpg");
            QFile file(path);
            const QByteArray jpeg = CameraLikeJpeg(i);
            if (!file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size())
                std::fprintf(stderr, "Cannot write %s\n", qPrintable(path));
            day->Files << path;
        }
        return day;
    }();
    return *made;
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void FullDecode(benchmark::State& state) {
    const TDay& day = Day();
    for (auto _ : state)
        for (const QString& path : day.Files) {
            const TJpegDecodeResult decoded = DecodeJpeg(ReadFile(path));
            benchmark::DoNotOptimize(decoded.Picture.constBits());
        }
    state.SetItemsProcessed(state.iterations() * kPictures);
}
BENCHMARK(FullDecode)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// The program's own work: the day listed from the tree, every picture read, its slice taken, the
// keogram and the curve drawn.
void KeogramAndCurve(benchmark::State& state) {
    const TDay& day = Day();
    for (auto _ : state) {
        const TDaySummary summary = MakeDaySummary(day.Folder.path(), kCamera, kDay, {true, false});
        if (summary.Keogram.Strip.width() != kPictures) {
            state.SkipWithError("the keogram does not hold every picture");
            return;
        }
        benchmark::DoNotOptimize(summary.Keogram.Image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * kPictures);
}
BENCHMARK(KeogramAndCurve)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// Reading the coefficients only, by the own scan and by libjpeg's jpeg_read_coefficients (the
// route of progressive and damaged files): why the own scan is there.
void Coefficients(benchmark::State& state) {
    const TDay& day = Day();
    const TSliceRoute route = state.range(0) == 0 ? TSliceRoute::Scan : TSliceRoute::Libjpeg;
    for (auto _ : state)
        for (const QString& path : day.Files) {
            const QByteArray jpeg = ReadFile(path);
            const TSliceCoefficients coefficients = ReadSliceCoefficients(
                reinterpret_cast<const uchar*>(jpeg.constData()), size_t(jpeg.size()), route);
            benchmark::DoNotOptimize(coefficients.Components.data());
        }
    state.SetItemsProcessed(state.iterations() * kPictures);
    state.SetLabel(route == TSliceRoute::Scan ? "own scan" : "libjpeg");
}
BENCHMARK(Coefficients)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// The wall time of one convert command over all pictures, with ImageMagick's own threads.
void ImageMagickCropAppend(benchmark::State& state) {
    if (!QFileInfo(kImageMagick).isExecutable()) {
        state.SkipWithError("ImageMagick's convert is not installed (Debian package imagemagick)");
        return;
    }
    const TDay& day = Day();
    const QString output = day.Folder.filePath(QStringLiteral("strip.png"));
    // Each picture cropped as soon as it is read, so that the 720 full pictures are never held
    // at once (Debian's policy for ImageMagick would refuse that much pixel cache).
    QStringList arguments;
    for (const QString& path : day.Files)
        arguments << QStringLiteral("(") << path << QStringLiteral("-crop")
                  << QStringLiteral("1x480+320+0") << QStringLiteral("+repage")
                  << QStringLiteral(")");
    arguments << QStringLiteral("+append") << output;
    for (auto _ : state) {
        QProcess convert;
        convert.start(kImageMagick, arguments);
        if (!convert.waitForFinished(-1) || convert.exitCode() != 0) {
            state.SkipWithError(convert.readAllStandardError().constData());
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kPictures);
}
BENCHMARK(ImageMagickCropAppend)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Keeps each benchmark's real time per iteration, for the ratios.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    TRatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (!run.error_occurred)
                FTimes[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void PrintRatio(const char* name, const std::string& part, const std::string& whole) const {
        const auto a = FTimes.find(part);
        const auto b = FTimes.find(whole);
        if (a != FTimes.end() && b != FTimes.end())
            std::printf("%-40s %.3f\n", name, a->second / b->second);
    }

private:
    std::map<std::string, double> FTimes;
};
} // namespace

int main(int argc, char** argv) {
    // The hour labels need a QGuiApplication, not a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::string decode = "FullDecode/min_time:3.000/real_time";
    const std::string keogram = "KeogramAndCurve/min_time:3.000/real_time";
    const std::string magick = "ImageMagickCropAppend/iterations:5/real_time";
    std::printf("\n");
    reporter.PrintRatio("keogram + curve / full decode", keogram, decode);
    reporter.PrintRatio("coefficients, own scan / full decode",
                        "Coefficients/0/min_time:3.000/real_time", decode);
    reporter.PrintRatio("coefficients, libjpeg / full decode",
                        "Coefficients/1/min_time:3.000/real_time", decode);
    reporter.PrintRatio("keogram + curve / ImageMagick", keogram, magick);
    benchmark::Shutdown();
    return 0;
}
