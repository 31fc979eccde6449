// One pass of the retention rules over a generated image folder of 4 cameras x 365 days x 24
// hourly pictures plus 30 days x 720 tile pictures (56,640 tiny files): a pass with nothing to
// delete, and a pass that deletes a tenth (the oldest 59 days of the hourly archive).
#include "retention/RetentionRunner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
constexpr int kCameras = 4;
constexpr int kArchiveDays = 365;
constexpr int kLiveDays = 30;
constexpr int kLivePerDay = 720; // every 2 minutes, shared out among the cameras
constexpr int kDeletedDays = 59; // 59 x 24 x 4 = 5,664 pictures, a tenth of the tree

TDateTime Start() {
    TDateTime start = 0;
    TryEncodeDateTime(2024, 1, 1, 0, 0, 0, 0, start);
    return start;
}

// Now: the end of the archive's last day, so that 306 days cut the archive at a day's start.
TDateTime Now() {
    return Start() + kArchiveDays;
}

bool Write(const QString& images, const QString& camera, TDateTime time, bool hourly) {
    const QString folder = QStringLiteral("%1/%2/%3")
                               .arg(images, camera,
                                    FormatDateTime(hourly ? QStringLiteral("yyyy/MM/dd")
                                                          : QStringLiteral("yyyy/MM/dd/hh"),
                                                   time));
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + FormatDateTime(QStringLiteral("yyyyMMddhhmmss"), time) +
               QStringLiteral(".jpg"));
    return file.open(QIODevice::WriteOnly) && file.write("jpeg") == 4;
}

QString Camera(int i) {
    return QStringLiteral("カメラ%1").arg(i);
}

// The hourly pictures of the first days days of the archive.
void WriteArchive(const QString& images, int days) {
    for (int c = 0; c < kCameras; ++c)
        for (int h = 0; h < days * 24; ++h)
            Write(images, Camera(c), Start() + h / 24.0, true);
}

const QString& Tree() {
    static std::unique_ptr<QTemporaryDir> folder;
    static QString images;
    if (!folder) {
        folder = std::make_unique<QTemporaryDir>();
        images = folder->filePath(QStringLiteral("Images"));
        WriteArchive(images, kArchiveDays);
        const TDateTime liveStart = Start() + kArchiveDays - kLiveDays;
        for (int i = 0; i < kLiveDays * kLivePerDay; ++i)
            Write(images, Camera(i % kCameras), liveStart + i * 120.0 / 86400.0, false);
    }
    return images;
}

void NothingToDelete(benchmark::State& state) {
    const QString& images = Tree();
    TRetentionOutcome outcome;
    for (auto _ : state)
        outcome = RunRetentionPass(images, {kArchiveDays + 10, 0}, Now());
    state.counters["deleted"] = outcome.Pictures;
}
BENCHMARK(NothingToDelete)->Iterations(5)->Unit(benchmark::kMillisecond);

void DeleteATenth(benchmark::State& state) {
    const QString& images = Tree();
    TRetentionOutcome outcome;
    for (auto _ : state) {
        outcome = RunRetentionPass(images, {kArchiveDays - kDeletedDays, 0}, Now());
        state.PauseTiming();
        WriteArchive(images, kDeletedDays);
        state.ResumeTiming();
    }
    state.counters["deleted"] = outcome.Pictures;
}
BENCHMARK(DeleteATenth)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
