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

// The luminance in thousandths, 299 R + 587 G + 114 B, is exact in integers; only an exact half
// depends on how the products round in extended precision. For a given red and green at most one
// blue makes such a half, so one flag per (red, green) remembers which way it goes.
struct TLuminanceTables {
    std::array<quint32, 256> Red{};
    std::array<quint32, 256> Green{};
    std::array<quint32, 256> Blue{}; // with the 500 that rounds halves up
    std::array<quint8, 65536> HalfDown{};

    TLuminanceTables() {
        std::array<int, 1000> blueOfRest;
        blueOfRest.fill(-1);
        for (int v = 0; v < 256; ++v) {
            Red[v] = quint32(299 * v);
            Green[v] = quint32(587 * v);
            Blue[v] = quint32(114 * v + 500);
            blueOfRest[size_t(114 * v % 1000)] = v;
        }
        for (int r = 0; r < 256; ++r)
            for (int g = 0; g < 256; ++g) {
                const int blue =
                    blueOfRest[size_t(((500 - 299 * r - 587 * g) % 1000 + 1000) % 1000)];
                if (blue >= 0)
                    HalfDown[size_t(r << 8 | g)] =
                        Luminance(r, g, blue) == (299 * r + 587 * g + 114 * blue) / 1000;
            }
    }
};

const TLuminanceTables& luminanceTables() {
    static const TLuminanceTables tables;
    return tables;
}

// One row of the histogram, with the pixel layout known to the compiler. Four counters per level
// let consecutive pixels of the same level count without waiting for each other.
template <int Bytes, int Blue, int Green, int Red>
void countRow(const uchar* p, int count, std::array<std::array<qint32, 256>, 4>& counts) {
    const TLuminanceTables& t = luminanceTables();
    for (int i = 0; i < count; ++i, p += Bytes) {
        const uchar r = p[Red];
        const uchar g = p[Green];
        const quint32 sum = t.Red[r] + t.Green[g] + t.Blue[p[Blue]];
        quint32 y = sum / 1000;
        y -= quint32(sum == y * 1000) & t.HalfDown[size_t(r << 8 | g)];
        ++counts[size_t(i & 3)][y];
    }
}

} // namespace

int Luminance(int red, int green, int blue) {
    const long double y = 0.299L * red + 0.587L * green + 0.114L * blue;
    return static_cast<int>(std::nearbyintl(y));
}

TLevelHistogram LuminanceHistogram(const QImage& picture) {
    const TChannelLayout layout = layoutOf(picture);
    std::array<std::array<qint32, 256>, 4> counts{};
    const int lastRow = kLevelHeight - kLevelFrame - 1;
    const int columns = std::min(kLevelWidth - kLevelFrame, picture.width()) - kLevelFrame;
    for (int y = kLevelFrame; y <= lastRow; ++y) {
        if (y >= picture.height())
            throw ELevelError("Scan line index out of range");
        if (columns <= 0)
            continue;
        const uchar* first = picture.constScanLine(y) + kLevelFrame * layout.Bytes;
        if (layout.Bytes == 3 && layout.Blue == 0)
            countRow<3, 0, 1, 2>(first, columns, counts);
        else if (layout.Bytes == 3)
            countRow<3, 2, 1, 0>(first, columns, counts);
        else
            countRow<4, 0, 1, 2>(first, columns, counts);
    }
    TLevelHistogram histogram{};
    for (const auto& part : counts)
        for (size_t level = 0; level < 256; ++level)
            histogram[level] += part[level];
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
        uchar* out = dest.scanLine(y);
        const uchar* in = source.constScanLine(y);
        if (from.Bytes == 3 && to.Bytes == 3 && from.Blue == to.Blue) {
            // The same table for every channel: the row is one run of bytes.
            for (int i = 0; i < 3 * columns; ++i)
                out[i] = table[in[i]];
            continue;
        }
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
