/*
 * Holds the dialog's state and redraws its two pictures whenever that state changes. ModifyNow
 * comes first, since it supplies the source and histogram that GetLeftRightPos and DoNow work
 * from. Clicks, Reset and the automatic bounds only move the two positions and redraw the markers;
 * pixels are mapped in DoNow alone, always from the kept source, so repeated corrections do not
 * add up.
 */
#include "imaging/ManualLevels.h"

#include <QPainter>
#include <QPolygon>

namespace {
const QRgb kSilver = qRgb(192, 192, 192);
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kWhite = qRgb(255, 255, 255);
} // namespace

TManualLevels::TManualLevels()
    : FHistogramPicture(Width, HistogramHeight, QImage::Format_BGR888),
      FRangePicture(Width, RangeHeight, QImage::Format_BGR888) {
    FHistogramPicture.fill(kWhite);
    FRangePicture.fill(kWhite);
}

void TManualLevels::ModifyNow(const QImage& source) {
    FSource = source;
    // Counted into a local, so a throw here leaves FOrgTable, the bounds and both drawings
    // untouched.
    TLevelHistogram histogram = LuminanceHistogram(source);
    NormalizeHistogram(histogram);
    FOrgTable = histogram;
    DrawHistogram();
    Reset();
}

void TManualLevels::GetLeftRightPos() {
    const TLevelBounds bounds = AutoLevelBounds(FOrgTable);
    FLeftPos = bounds.Low;
    FRightPos = bounds.High;
    DrawRange();
}

void TManualLevels::DoNow(QImage& dest) {
    FDestTable = StretchTable({FLeftPos, FRightPos});
    ApplyLevelTable(FSource, dest, FDestTable);
}

bool TManualLevels::ClickLeft(int x) {
    // Strict comparison keeps the bounds at least one level apart: with the white point at 100, 99
    // is accepted and 100 refused.
    const bool moves = x >= 0 && x < FRightPos;
    if (moves)
        FLeftPos = x;
    DrawRange();
    return moves;
}

bool TManualLevels::ClickRight(int x) {
    const bool moves = x < Width && x > FLeftPos;
    if (moves)
        FRightPos = x;
    DrawRange();
    return moves;
}

void TManualLevels::Reset() {
    FLeftPos = 0;
    FRightPos = Width - 1;
    DrawRange();
}

void TManualLevels::DrawHistogram() {
    QImage& picture = FHistogramPicture;
    picture.fill(kWhite);
    const int bottom = HistogramHeight - 1;
    for (int x = 0; x < Width; ++x) {
        picture.setPixel(x, 0, kSilver);
        picture.setPixel(x, bottom, kSilver);
    }
    for (int x : {0, 64, 128, 192, Width - 1})
        for (int y = 0; y < HistogramHeight; ++y)
            picture.setPixel(x, y, kSilver);
    for (int level = 0; level < Width; ++level) {
        // A level at 30 percent fills rows 70..99. Bars are drawn last and cover the silver lines.
        const int bar = std::clamp(int(FOrgTable[level]), 0, HistogramHeight);
        for (int y = HistogramHeight - bar; y < HistogramHeight; ++y)
            picture.setPixel(level, y, kBlack);
    }
}

void TManualLevels::DrawRange() {
    FRangePicture.fill(kWhite);
    QPainter painter(&FRangePicture);
    painter.setPen(QColor(kBlack));
    painter.setBrush(QColor(kBlack));
    // At bound 0 or 255 half of the triangle lies outside the picture and the painter clips it.
    for (int p : {FLeftPos, FRightPos})
        painter.drawPolygon(QPolygon({QPoint(p, 2), QPoint(p - 4, 8), QPoint(p + 4, 8)}));
}
