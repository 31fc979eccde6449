// The work on one downloaded 640 x 480 camera picture, step by step and as a whole.
// The whole work after the download without saving (LoadJpgAfterDownload/0: decode, corrected
// thumbnail) should cost at most 1.5 times the JPEG decode alone (JpegDecode); the level
// correction of a whole picture, which the large window runs, at most half of it.
#include "BenchPicture.h"
#include "camera/OrvaneAccessPicture.h"
#include "camera/OrvaneAccessThumbnail.h"
#include "imaging/JpegCodec.h"
#include "imaging/LevelCorrection.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QByteArray& picture() {
    static const QByteArray bytes = CameraLikeJpeg();
    return bytes;
}

QImage decoded() {
    return DecodeJpeg(picture()).Picture;
}

void JpegDecode(benchmark::State& state) {
    for (auto _ : state) {
        TJpegDecodeResult result = DecodeJpeg(picture());
        benchmark::DoNotOptimize(result.Picture.constBits());
    }
    state.counters["bytes"] = double(picture().size());
}
BENCHMARK(JpegDecode);

void LevelCorrection(benchmark::State& state) {
    // From the decoded picture into a second one, so that every round sees the same picture.
    const QImage source = decoded();
    QImage dest(source.size(), source.format());
    for (auto _ : state) {
        TLevelHistogram histogram = LuminanceHistogram(source);
        NormalizeHistogram(histogram);
        ApplyLevelTable(source, dest, StretchTable(AutoLevelBounds(histogram)));
        benchmark::DoNotOptimize(dest.constBits());
    }
}
BENCHMARK(LevelCorrection);

void CorrectedThumbnail(benchmark::State& state) {
    const QImage source = decoded();
    for (auto _ : state) {
        QImage thumbnail = AutoLevelledThumbnail(source, kThumbnailSize, QStringLiteral("Bench"));
        benchmark::DoNotOptimize(thumbnail.constBits());
    }
}
BENCHMARK(CorrectedThumbnail);

void Thumbnail(benchmark::State& state) {
    const QImage source = decoded();
    for (auto _ : state) {
        QImage thumbnail = StretchByDropping(source, kThumbnailSize);
        benchmark::DoNotOptimize(thumbnail.constBits());
    }
}
BENCHMARK(Thumbnail);

// Decode, corrected thumbnail and, with the argument 1, saving a new file each time.
void LoadJpgAfterDownload(benchmark::State& state) {
    QTemporaryDir folder;
    const TPictureHandling handling{true, state.range(0) != 0, folder.path(),
                                    QStringLiteral("camera")};
    int n = 0;
    for (auto _ : state) {
        TImageListRec rec;
        rec.DataTime = 42710.5 + (n % 1000) / 86400.0;
        rec.Filename = QStringLiteral("%1.jpg").arg(++n);
        LoadDownloadedJpg(rec, picture(), handling);
        benchmark::DoNotOptimize(rec.SmallBitmap.constBits());
    }
}
BENCHMARK(LoadJpgAfterDownload)->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();
