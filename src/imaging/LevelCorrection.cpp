/*
 * Measures which luminance range a picture uses and stretches it to the full byte range.
 * DoAutoLevels runs the chain: the histogram becomes percentages, those give two bounds, the
 * bounds give a 256-entry table, and the table is written over the pixels. The steps share no
 * state, so each can be called alone with its own input. Pixel access goes through layoutOf, which
 * turns a QImage format into byte offsets and rejects other formats by throwing. Row checks sit
 * inside the loops, so a short picture fails only at its first absent row.
 */
#include "imaging/LevelCorrection.h"

#include "common/ErrorLog.h"
#include "imaging/LevelCorrectionLuminance.h"
#include "imaging/LevelCorrectionMapping.h"

#include <algorithm>
#include <cmath>

namespace {

TPixelLayout layoutOf(const QImage& picture) {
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

} // namespace

int Luminance(int red, int green, int blue) {
    const long double y = 0.299L * red + 0.587L * green + 0.114L * blue;
    return static_cast<int>(std::nearbyintl(y));
}

TLevelHistogram LuminanceHistogram(const QImage& picture) {
    const TPixelLayout layout = layoutOf(picture);
    // Four counters per level let consecutive pixels of the same level count without waiting
    // for each other.
    std::array<std::array<qint32, 256>, 4> counts{};
    std::array<uchar, kLevelWidth> levels;
    const int lastRow = kLevelHeight - kLevelFrame - 1;
    // A 640-pixel row gives min(632, 640) - 8 = 624 columns, 8..631. A 300-pixel row gives 292,
    // columns 8..299, so a picture narrower than 632 loses less than the full frame on its right
    // side.
    const int columns = std::min(kLevelWidth - kLevelFrame, picture.width()) - kLevelFrame;
    for (int y = kLevelFrame; y <= lastRow; ++y) {
        if (y >= picture.height())
            throw ELevelError("Scan line index out of range");
        // Comes after the row check: a picture too narrow to count still throws when it is short,
        // and otherwise yields an all-zero histogram.
        if (columns <= 0)
            continue;
        LuminanceLevels(picture.constScanLine(y) + kLevelFrame * layout.Bytes, columns, layout,
                        levels.data());
        int x = 0;
        for (; x + 4 <= columns; x += 4) {
            ++counts[0][levels[size_t(x)]];
            ++counts[1][levels[size_t(x) + 1]];
            ++counts[2][levels[size_t(x) + 2]];
            ++counts[3][levels[size_t(x) + 3]];
        }
        for (; x < columns; ++x)
            ++counts[0][levels[size_t(x)]];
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
        // Compares the doubled remainder with the divisor to find an exact half without floating
        // point. With largest 200, count 3 gives 1 rest 100, a tie on an odd value, so 2; count 5
        // gives 2 rest 100, a tie on an even value, so it stays 2.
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
    // A reverse iterator's distance to rend() is its index plus one, hence the - 1. The search
    // from the back cannot fail here, because the one from the front found an entry.
    const TLevelBounds bounds{int(first - percent.begin()), int(percent.rend() - last) - 1};
    // Bounds 10 and 73 are 63 apart and fall back to 0 and 255; 10 and 74 are kept.
    if (bounds.High - bounds.Low < kLevelMinSpan)
        return {};
    return bounds;
}

TLevelTable StretchTable(TLevelBounds bounds) {
    TLevelTable table{};
    const int span = bounds.High - bounds.Low;
    for (int i = 0; i < 256; ++i) {
        // Bounds that meet or cross would divide by zero or a negative span, so the table becomes
        // a step: with both at 100, levels 0..100 give 0 and 101 upward give 255.
        if (span <= 0) {
            table[i] = i <= bounds.Low ? 0 : 255;
            continue;
        }
        const int v = std::clamp(i, bounds.Low, bounds.High);
        // The factor is 256, not 255, so the high bound itself reaches 256 and needs the clamp.
        // Bounds 50 and 178 map 114 to 64 * 256 / 128 = 128. Bounds 0 and 255 leave every level
        // unchanged.
        table[i] = static_cast<quint8>(std::clamp((v - bounds.Low) * 256 / span, 0, 255));
    }
    return table;
}

void ApplyLevelTable(const QImage& source, QImage& dest, const TLevelTable& table) {
    const TPixelLayout from = layoutOf(source);
    const TPixelLayout to = layoutOf(dest);
    const int columns = std::min({kLevelWidth, source.width(), dest.width()});
    const TLevelMapper mapper(table);
    for (int y = 0; y < kLevelHeight; ++y) {
        if (y >= source.height() || y >= dest.height())
            throw ELevelError("Scan line index out of range");
        // scanLine() may detach shared pixels into a new buffer, so it is called before
        // constScanLine(); when dest is source, both pointers then refer to the same buffer.
        uchar* out = dest.scanLine(y);
        const uchar* in = source.constScanLine(y);
        // Same table for every channel: a row of 3-byte pixels in the same order is one run of
        // bytes.
        if (from == to && from.Bytes == 3) {
            mapper.MapBytes(in, out, 3 * columns);
            continue;
        }
        if (from == to) {
            mapper.MapColourBytes(in, out, columns);
            continue;
        }
        // Reached only when the layouts differ, in size or channel order. A fourth byte in dest is
        // not written.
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
        // A picture of 475 rows has enough for the histogram but not for the mapping: all 475 rows
        // are corrected before the throw that gets logged.
        ApplyLevelTable(picture, picture, StretchTable(AutoLevelBounds(histogram)));
    } catch (const std::exception& e) {
        WriteErrorLog(logName, QString::fromUtf8(e.what()));
    }
}
