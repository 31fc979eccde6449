#pragma once
// Automatic level correction: stretches the brightness range a picture really uses to 0..255
// with one table for blue, green and red alike, so colours keep their hue. The steps are exposed
// one by one because the level dialog shows the histogram and applies its own bounds.
//
// The steps address a 640 x 480 picture. A taller or wider picture is used only in its top-left
// 640 x 480 area; a narrower one only in its own columns. A picture with too few rows makes the
// step that runs out of rows throw ELevelError after it has done what it could.
#include <QImage>
#include <QString>
#include <array>
#include <stdexcept>

using TLevelHistogram = std::array<qint32, 256>;
using TLevelTable = std::array<quint8, 256>;

struct TLevelBounds {
    int Low = 0;
    int High = 255;
    bool operator==(const TLevelBounds&) const = default;
};

class ELevelError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The 8-pixel frame left out of the histogram on every side of the 640 x 480 picture.
constexpr int kLevelFrame = 8;
constexpr int kLevelWidth = 640;
constexpr int kLevelHeight = 480;
// Cut-off points closer than this are not stretched.
constexpr int kLevelMinSpan = 64;

// Luminance 0.299 R + 0.587 G + 0.114 B of one pixel, rounded half to even as computed in
// extended precision.
int Luminance(int red, int green, int blue);

// Step 1: pixel count per luminance over rows 8..471, columns 8..631. Throws when the picture
// has fewer than 472 rows or a pixel format without blue, green and red bytes.
TLevelHistogram LuminanceHistogram(const QImage& picture);

// Step 2: each count as the rounded percentage of the largest (half to even); all 0 when empty.
void NormalizeHistogram(TLevelHistogram& histogram);

// Step 3: first and last luminance above 4 percent; 0 and 255 when they are less than 64 apart.
TLevelBounds AutoLevelBounds(const TLevelHistogram& percent);

// Step 4: low and below map to 0, high and above to 255, linear in between (cut toward zero).
TLevelTable StretchTable(TLevelBounds bounds);

// Step 5: every byte of blue, green and red of rows 0..479, columns 0..639 of source, mapped
// through the table, written into the same pixel of dest (dest may be source). Throws after the
// last common row when either picture has fewer than 480 rows.
void ApplyLevelTable(const QImage& source, QImage& dest, const TLevelTable& table);

// Steps 1 to 5 in place. Never throws: a failure writes one error-log line under logName and
// leaves the picture as far as it got.
void DoAutoLevels(QImage& picture, const QString& logName);
