#include "imaging/LevelCorrection.h"

#include "common/ErrorLog.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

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
// blue makes such a half, so the (red, green) entry also carries which way that half goes.
struct TLuminanceTables {
    static constexpr quint32 kHalfDown = 1u << 31;
    static constexpr quint32 kSumMask = (1u << 18) - 1;
    std::vector<quint32> RedGreen = std::vector<quint32>(65536); // 299 R + 587 G, by R << 8 | G
    std::array<quint32, 256> Blue{};                             // 114 B + 500: halves round up

    TLuminanceTables() {
        std::array<int, 1000> blueOfRest;
        blueOfRest.fill(-1);
        for (int v = 0; v < 256; ++v) {
            Blue[size_t(v)] = quint32(114 * v + 500);
            blueOfRest[size_t(114 * v % 1000)] = v;
        }
        for (int r = 0; r < 256; ++r)
            for (int g = 0; g < 256; ++g) {
                const int sum = 299 * r + 587 * g;
                quint32 entry = quint32(sum);
                const int blue = blueOfRest[size_t(((500 - sum) % 1000 + 1000) % 1000)];
                if (blue >= 0 && Luminance(r, g, blue) == (sum + 114 * blue) / 1000)
                    entry |= kHalfDown;
                RedGreen[size_t(r << 8 | g)] = entry;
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
    const quint32* redGreen = t.RedGreen.data();
    for (int i = 0; i < count; ++i, p += Bytes) {
        const quint32 entry = redGreen[quint32(p[Red]) << 8 | p[Green]];
        const quint32 sum = (entry & TLuminanceTables::kSumMask) + t.Blue[p[Blue]];
        quint32 y = sum / 1000;
        if (sum == y * 1000) [[unlikely]]
            y -= entry >> 31;
        ++counts[size_t(i & 3)][y];
    }
}

// Two bytes at a time through a table of byte pairs: half the look-ups of one byte at a time.
class TPairTable {
public:
    explicit TPairTable(const TLevelTable& table) : FTable(table), FPairs(65536) {
        for (size_t i = 0; i < FPairs.size(); ++i) {
            const quint16 index = quint16(i);
            uchar pair[2];
            std::memcpy(pair, &index, 2);
            pair[0] = table[pair[0]];
            pair[1] = table[pair[1]];
            std::memcpy(&FPairs[i], pair, 2);
        }
    }
    void Map(const uchar* in, uchar* out, int count) const {
        int i = 0;
        for (; i + 2 <= count; i += 2) {
            quint16 pair;
            std::memcpy(&pair, in + i, 2);
            pair = FPairs[pair];
            std::memcpy(out + i, &pair, 2);
        }
        if (i < count)
            out[i] = FTable[in[i]];
    }

private:
    TLevelTable FTable;
    std::vector<quint16> FPairs; // indexed by two bytes read as they lie in memory
};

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
    // Same table for every channel: a row of 3-byte pixels is one run of bytes.
    std::optional<TPairTable> pairs;
    if (from.Bytes == 3 && to.Bytes == 3 && from.Blue == to.Blue)
        pairs.emplace(table);
    for (int y = 0; y < kLevelHeight; ++y) {
        if (y >= source.height() || y >= dest.height())
            throw ELevelError("Scan line index out of range");
        uchar* out = dest.scanLine(y);
        const uchar* in = source.constScanLine(y);
        if (pairs) {
            pairs->Map(in, out, 3 * columns);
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
