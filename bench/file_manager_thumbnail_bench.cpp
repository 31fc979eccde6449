// The browser's listing of a folder of saved 640 x 480 pictures with their 80 x 60 thumbnails:
// the DCT-scaled decode it uses against a full decode stretched down; compare the two lines at
// each folder size. Scaling saves the inverse DCT, the upsampling and the colour conversion, not
// the Huffman decoding of every coefficient, so the gain shrinks as a picture's noise grows.
#include "BenchPicture.h"
#include "browser/Thumbnail.h"
#include "camera/OrvaneAccessThumbnail.h"
#include "imaging/JpegCodec.h"
#include "store/SavedPictures.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

// A folder of n pictures two minutes apart, made once per size.
QString PictureFolder(int n) {
    static std::map<int, std::unique_ptr<QTemporaryDir>> folders;
    auto& folder = folders[n];
    if (!folder) {
        folder = std::make_unique<QTemporaryDir>();
        const QByteArray bytes = CameraLikeJpeg();
        TDateTime time = 0;
        TryEncodeDateTime(2016, 12, 1, 0, 0, 0, 0, time);
        for (int i = 0; i < n; ++i) {
            QFile file(folder->filePath(
                FormatDateTime(QStringLiteral("yyyyMMddhhmmss"), time + i * 120.0 / 86400.0) +
                QStringLiteral(".jpg")));
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                return {};
        }
    }
    return folder->path();
}

void ScaledDecode(benchmark::State& state) {
    const QString folder = PictureFolder(int(state.range(0)));
    for (auto _ : state) {
        for (const TFileListRec& rec : ListPictures(folder)) {
            const TThumbnailResult result = GetThumbnail(rec.Path);
            benchmark::DoNotOptimize(result.Picture.constBits());
        }
    }
    state.counters["pictures"] = double(state.range(0));
}
BENCHMARK(ScaledDecode)->Arg(30)->Arg(300)->Unit(benchmark::kMillisecond);

void FullDecodeAndStretch(benchmark::State& state) {
    const QString folder = PictureFolder(int(state.range(0)));
    for (auto _ : state) {
        for (const TFileListRec& rec : ListPictures(folder)) {
            QFile file(rec.Path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const TJpegDecodeResult decoded = DecodeJpeg(file.readAll());
            const QImage thumbnail = StretchByDropping(decoded.Picture, kFileIconSize);
            benchmark::DoNotOptimize(thumbnail.constBits());
        }
    }
    state.counters["pictures"] = double(state.range(0));
}
BENCHMARK(FullDecodeAndStretch)->Arg(30)->Arg(300)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
