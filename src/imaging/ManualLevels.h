#pragma once
// The state of the manual level dialog: the histogram of the picture it corrects, the black and
// white points the user places under it, and the table it applies between them.
#include "imaging/LevelCorrection.h"

#include <QImage>

class TManualLevels {
public:
    static constexpr int Width = 256;           // one column per brightness level
    static constexpr int HistogramHeight = 100; // the fullest level reaches the top
    static constexpr int RangeHeight = 12;

    TManualLevels();

    // Takes source as the picture to correct, counts its histogram and resets the bounds to
    // 0 and 255. Throws ELevelError when the picture cannot be counted; the previous histogram,
    // bounds and drawings then stay.
    void ModifyNow(const QImage& source);
    // The automatic bounds of the current histogram.
    void GetLeftRightPos();
    // Writes the source, mapped through the table of the current bounds, into dest. Throws
    // ELevelError when a picture runs out of rows; dest is then written down to that row.
    void DoNow(QImage& dest);

    // Left click at level x: moves the black point unless it would meet or pass the white point.
    bool ClickLeft(int x);
    // Right click at level x: moves the white point unless it would meet or pass the black point.
    bool ClickRight(int x);
    // Bounds back to 0 and 255 ("no change").
    void Reset();

    int LeftPos() const { return FLeftPos; }
    int RightPos() const { return FRightPos; }
    const TLevelHistogram& OrgTable() const { return FOrgTable; }
    const TLevelTable& DestTable() const { return FDestTable; }
    // Held through implicit sharing: the picture stays valid after its owner drops it.
    const QImage& Source() const { return FSource; }

    // 256 x 100: white ground, silver frame and quarter lines, one black bar per level.
    const QImage& HistogramPicture() const { return FHistogramPicture; }
    // 256 x 12: an upward black triangle under each bound.
    const QImage& RangePicture() const { return FRangePicture; }

private:
    void DrawHistogram();
    void DrawRange();

    TLevelHistogram FOrgTable{};
    TLevelTable FDestTable{};
    QImage FSource;
    int FLeftPos = 0;
    int FRightPos = 0;
    QImage FHistogramPicture;
    QImage FRangePicture;
};
