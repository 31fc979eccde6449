#pragma once
// The keogram of one camera's agency day: the middle column of every picture in time order, side
// by side, with an hour scale under it and under that the activity curve, each picture's mean
// brightness and mean red excess over the day. The glow of a night eruption shows as a red peak.
//
// Columns, left to right: one per picture, and between two pictures in a row that are more than
// three intervals apart, one marked column per missing picture (MissingColumns), so that a long
// outage looks long and the hours stay about evenly spaced. Shorter gaps are not marked. The day
// starts with its first picture and ends with its last.
#include "summary/PictureSlice.h"

#include <QImage>
#include <QRect>
#include <QRgb>
#include <vector>

struct TKeogramPicture {
    qint64 SecondsOfDay = 0; // Japan time, 0..86399
    TPictureSlice Slice;
};

struct TKeogram {
    QImage Image; // Format_RGB32; null when there is no readable picture
    QRect Strip;  // the picture and gap columns, from x = 0, as tall as the first picture
    QRect Curve;  // the plot area of the activity curve, x aligned with the strip's columns
    int GapColumns = 0;
    // For each column of the strip, the seconds of day of its picture; kKeogramGap for a mark.
    std::vector<qint64> ColumnSeconds;
};

constexpr qint64 kKeogramGap = -1;

constexpr QRgb kKeogramBackground = qRgb(16, 16, 16);
constexpr QRgb kKeogramGapColour = qRgb(96, 0, 128);
constexpr QRgb kKeogramScaleColour = qRgb(200, 200, 200);
constexpr QRgb kKeogramBrightnessColour = qRgb(230, 230, 230);
constexpr QRgb kKeogramRedExcessColour = qRgb(255, 48, 48);
// The red excess curve spans the plot area's height at the day's largest value, but never at
// less than this: a day without glow stays a low line instead of magnified noise.
constexpr double kKeogramMinRedScale = 32;

// Marked columns between two pictures in a row: none when they are at most three intervals
// apart, else one per missing picture, the gap in intervals rounded, less one.
int MissingColumns(qint64 fromSeconds, qint64 toSeconds, int intervalSeconds);

// Pure: paints into a new image only, on any thread, and works on the offscreen platform (the
// labels need a QGuiApplication). Pictures whose slice has an error are left out, as if missing;
// the order of pictures does not matter. A slice of another height than the first picture's is
// scaled to it. intervalSeconds below 1 counts as 1.
TKeogram DrawKeogram(std::vector<TKeogramPicture> pictures, int intervalSeconds);
