// One pass of the retention rules over a generated image folder of 4 cameras x 365 days x 24
// hourly pictures plus 30 days x 720 tile pictures (56,640 tiny files): a pass with nothing to
// delete, and a pass that deletes a tenth (the oldest 59 days of the hourly archive).
// Then half a million pictures (sparse files of 64 KB, 4 cameras every 2 minutes, 174 days): the
// settings dialog's count, and a MaxMB pass that deletes the oldest tenth, each with its peak
// resident size above the size before it ("peak_MB") and the whole process's ("process_MB"). Run
// each alone (--benchmark_filter): memory the C library keeps after one is reused by the next.
#include "PictureTree.h"
#include "retention/RetentionRunner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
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

constexpr qint64 kLargeTree = 500'000;

TPictureTree LargeTree() {
    TPictureTree tree;
    tree.Pictures = kLargeTree;
    tree.BytesEach = 64 * 1024;
    tree.Start = Start();
    return tree;
}

const QString& LargeImages() {
    static std::unique_ptr<QTemporaryDir> folder;
    static QString images;
    if (!folder) {
        folder = std::make_unique<QTemporaryDir>();
        images = folder->filePath(QStringLiteral("Images"));
        if (!MakePictureTree(images, LargeTree()))
            images.clear();
    }
    return images;
}

// The growth of the resident size while job runs, in megabytes.
template <typename Job> double PeakGrowthMB(Job job) {
    ResetPeakResident();
    const qint64 before = PeakResidentBytes();
    job();
    return static_cast<double>(PeakResidentBytes() - before) / (1024 * 1024);
}

void CountHalfAMillion(benchmark::State& state) {
    const QString& images = LargeImages();
    if (images.isEmpty()) {
        state.SkipWithError("the tree could not be made");
        return;
    }
    int pictures = 0;
    double peak = 0;
    for (auto _ : state)
        peak = std::max(peak,
                        PeakGrowthMB([&] { pictures = CountImageFolder(images).TotalPictures; }));
    state.counters["pictures"] = pictures;
    state.counters["peak_MB"] = peak;
    state.counters["process_MB"] = static_cast<double>(PeakResidentBytes()) / (1024 * 1024);
}
BENCHMARK(CountHalfAMillion)->Iterations(3)->Unit(benchmark::kMillisecond);

void CapPassHalfAMillion(benchmark::State& state) {
    const QString& images = LargeImages();
    if (images.isEmpty()) {
        state.SkipWithError("the tree could not be made");
        return;
    }
    const TPictureTree tree = LargeTree();
    // Nine tenths of the pictures fit under the cap.
    const int capMB = static_cast<int>(tree.Pictures * 9 / 10 * tree.BytesEach / (1024 * 1024));
    TRetentionOutcome outcome;
    double peak = 0;
    for (auto _ : state) {
        peak = std::max(peak, PeakGrowthMB([&] {
                            outcome = RunRetentionPass(images, {0, capMB},
                                                       PictureTreeTime(tree, tree.Pictures - 1));
                        }));
        state.PauseTiming();
        TPictureTree deleted = tree;
        deleted.Pictures = outcome.Pictures;
        MakePictureTree(images, deleted);
        state.ResumeTiming();
    }
    state.counters["deleted"] = outcome.Pictures;
    state.counters["peak_MB"] = peak;
    state.counters["process_MB"] = static_cast<double>(PeakResidentBytes()) / (1024 * 1024);
}
BENCHMARK(CapPassHalfAMillion)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
