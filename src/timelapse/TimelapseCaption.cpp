/*
 * Burns a text into a picture by writing its pixel bytes directly. DrawTimelapseCaption derives
 * its measures from the frame's height, darkens a box, then paints each set bit of the bitmaps
 * from GlyphOf as a square of scale x scale pixels. The box and the squares both go through Clip,
 * which keeps the writes inside the image.
 */
#include "timelapse/TimelapseCaption.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {
constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
// One column of space after each letter.
constexpr int kAdvance = kGlyphWidth + 1;

using TGlyph = std::array<std::uint8_t, kGlyphHeight>;

// Rows from the top, the leftmost pixel in the highest of five bits.
TGlyph GlyphOf(QChar c) {
    switch (c.unicode()) {
    case '0':
        return {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E};
    case '1':
        return {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E};
    case '2':
        return {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F};
    case '3':
        return {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E};
    case '4':
        return {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02};
    case '5':
        return {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E};
    case '6':
        return {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E};
    case '7':
        return {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08};
    case '8':
        return {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E};
    case '9':
        return {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C};
    case '/':
        return {0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10};
    case ':':
        return {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00};
    case '-':
        return {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00};
    default:
        return {};
    }
}

// The part of a rectangle that lies in the frame.
struct TSpan {
    int Left, Top, Right, Bottom; // right and bottom exclusive
};

// Left and top are limited only from below, right and bottom only from above. A rectangle wholly
// outside therefore comes back inverted, for example with Left 0 and Right -4, and callers must
// treat that as empty.
TSpan Clip(const QImage& frame, int left, int top, int width, int height) {
    return {std::max(left, 0), std::max(top, 0), std::min(left + width, frame.width()),
            std::min(top + height, frame.height())};
}
} // namespace

QString TimelapseCaptionText(TDateTime time) {
    return FormatDateTime(QStringLiteral("yyyy/MM/dd hh:mm"), time);
}

void DrawTimelapseCaption(QImage& frame, const QString& text) {
    // The loops below count three bytes to a pixel, so a picture in another format is left
    // unchanged.
    if (frame.isNull() || text.isEmpty() || frame.format() != QImage::Format_BGR888)
        return;
    // 2 for a 640 x 480 picture: letters 10 x 14 pixels.
    const int scale = std::max(1, frame.height() / 240);
    const int pad = 2 * scale;
    const int margin = 4 * scale;
    // The last letter needs no space after it: 16 characters take 16 * 6 - 1 = 95 columns, 190
    // pixels at scale 2. In a 640 x 480 frame the text then starts at x = 640 - 8 - 4 - 190 = 438.
    const int textWidth = (static_cast<int>(text.size()) * kAdvance - 1) * scale;
    const int textHeight = kGlyphHeight * scale;
    const int textLeft = frame.width() - margin - pad - textWidth;
    const int textTop = frame.height() - margin - pad - textHeight;

    // The box at half brightness keeps the letters readable on snow and sky alike.
    const TSpan box =
        Clip(frame, textLeft - pad, textTop - pad, textWidth + 2 * pad, textHeight + 2 * pad);
    for (int y = box.Top; y < box.Bottom; ++y) {
        uchar* row = frame.scanLine(y);
        for (int x = 3 * box.Left; x < 3 * box.Right; ++x)
            row[x] = static_cast<uchar>(row[x] / 2);
    }

    // The letters come after the box, or the halving would dim them too.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const TGlyph glyph = GlyphOf(text[i]);
        const int glyphLeft = textLeft + static_cast<int>(i) * kAdvance * scale;
        for (int gy = 0; gy < kGlyphHeight; ++gy) {
            for (int gx = 0; gx < kGlyphWidth; ++gx) {
                // 0x10 is the leftmost of the five columns, so a row of 0x12 (binary 10010) sets
                // columns 0 and 3.
                if (!(glyph[static_cast<size_t>(gy)] & (0x10 >> gx)))
                    continue;
                const TSpan dot =
                    Clip(frame, glyphLeft + gx * scale, textTop + gy * scale, scale, scale);
                // std::fill must not get an end that lies before its start. The loop over the rows
                // needs no such check, as it runs zero times for an inverted span.
                if (dot.Left >= dot.Right)
                    continue;
                for (int y = dot.Top; y < dot.Bottom; ++y)
                    std::fill(frame.scanLine(y) + 3 * dot.Left, frame.scanLine(y) + 3 * dot.Right,
                              uchar(255));
            }
        }
    }
}
