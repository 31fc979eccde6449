#include "imaging/LevelCorrection.h"

#include "common/ErrorLog.h"

#include <algorithm>
#include <cmath>

namespace {

struct TChannelLayout {
    int Bytes; // per pixel
    int Blue;
    int Green;
    int Red;
};

TChannelLayout layoutOf(const QImage& picture) {
    switch (picture.format()) {
    case QImage::Format_BGR888:
        return {3, 0, 1, 2};
    case QImage::Format_RGB888:
        return {3, 2, 1, 0};
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
        // 0xAARRGGBB words, stored little-endian.
        return {4, 0, 1, 2};
    default:
        throw ELevelError("Pixel format has no blue, green and red bytes");
    }
}

// Integer weights of the luminance, in thousandths.
struct TWeights {
    std::array<int, 256> Red{};
    std::array<int, 256> Green{};
    std::array<int, 256> Blue{};
    TWeights() {
        for (int v = 0; v < 256; ++v) {
            Red[v] = 299 * v;
            Green[v] = 587 * v;
            Blue[v] = 114 * v;
        }
    }
};

const TWeights weights;

int luminanceOfSum(int sum, int red, int green, int blue) {
    const int whole = sum / 1000;
    const int rest = sum % 1000;
    if (rest < 500)
        return whole;
    if (rest > 500)
        return whole + 1;
    // Only an exact half depends on how the products round in extended precision.
    return Luminance(red, green, blue);
}

} // namespace

int Luminance(int red, int green, int blue) {
    const long double y = 0.299L * red + 0.587L * green + 0.114L * blue;
    return static_cast<int>(std::nearbyintl(y));
}

TLevelHistogram LuminanceHistogram(const QImage& picture) {
    const TChannelLayout layout = layoutOf(picture);
    TLevelHistogram histogram{};
    const int lastRow = kLevelHeight - kLevelFrame - 1;
    const int lastColumn = std::min(kLevelWidth - kLevelFrame, picture.width()) - 1;
    for (int y = kLevelFrame; y <= lastRow; ++y) {
        if (y >= picture.height())
            throw ELevelError("Scan line index out of range");
        const uchar* row = picture.constScanLine(y);
        for (int x = kLevelFrame; x <= lastColumn; ++x) {
            const uchar* p = row + x * layout.Bytes;
            const int r = p[layout.Red];
            const int g = p[layout.Green];
            const int b = p[layout.Blue];
            const int sum = weights.Red[r] + weights.Green[g] + weights.Blue[b];
            ++histogram[luminanceOfSum(sum, r, g, b)];
        }
    }
    return histogram;
}

void NormalizeHistogram(TLevelHistogram& histogram) {
    const qint64 largest = *std::max_element(histogram.begin(), histogram.end());
    if (largest <= 0) {
        histogram.fill(0);
        return;
    }
    for (qint32& count : histogram) {
        const qint64 scaled = qint64(count) * 100;
        qint64 percent = scaled / largest;
        const qint64 twiceRest = 2 * (scaled % largest);
        if (twiceRest > largest || (twiceRest == largest && percent % 2 != 0))
            ++percent;
        count = static_cast<qint32>(percent);
    }
}

TLevelBounds AutoLevelBounds(const TLevelHistogram& percent) {
    const auto above = [](qint32 p) {
        return p > 4;
    };
    const auto first = std::find_if(percent.begin(), percent.end(), above);
    if (first == percent.end())
        return {};
    const auto last = std::find_if(percent.rbegin(), percent.rend(), above);
    const TLevelBounds bounds{int(first - percent.begin()), int(percent.rend() - last) - 1};
    if (bounds.High - bounds.Low < kLevelMinSpan)
        return {};
    return bounds;
}

TLevelTable StretchTable(TLevelBounds bounds) {
    TLevelTable table{};
    const int span = bounds.High - bounds.Low;
    for (int i = 0; i < 256; ++i) {
        if (span <= 0) {
            table[i] = i <= bounds.Low ? 0 : 255;
            continue;
        }
        const int v = std::clamp(i, bounds.Low, bounds.High);
        table[i] = static_cast<quint8>(std::clamp((v - bounds.Low) * 256 / span, 0, 255));
    }
    return table;
}

void ApplyLevelTable(const QImage& source, QImage& dest, const TLevelTable& table) {
    const TChannelLayout from = layoutOf(source);
    const TChannelLayout to = layoutOf(dest);
    const int columns = std::min({kLevelWidth, source.width(), dest.width()});
    for (int y = 0; y < kLevelHeight; ++y) {
        if (y >= source.height() || y >= dest.height())
            throw ELevelError("Scan line index out of range");
        const uchar* in = source.constScanLine(y);
        uchar* out = dest.scanLine(y);
        for (int x = 0; x < columns; ++x, in += from.Bytes, out += to.Bytes) {
            const uchar b = in[from.Blue];
            const uchar g = in[from.Green];
            const uchar r = in[from.Red];
            out[to.Blue] = table[b];
            out[to.Green] = table[g];
            out[to.Red] = table[r];
        }
    }
}

void DoAutoLevels(QImage& picture, const QString& logName) {
    try {
        TLevelHistogram histogram = LuminanceHistogram(picture);
        NormalizeHistogram(histogram);
        ApplyLevelTable(picture, picture, StretchTable(AutoLevelBounds(histogram)));
    } catch (const std::exception& e) {
        WriteErrorLog(logName, QString::fromUtf8(e.what()));
    }
}
