#pragma once
// One saved picture made into a timelapse frame.
#include "common/DateTime.h"
#include "imaging/LevelCorrection.h"

#include <QImage>
#include <QSize>

// The picture scaled to size when it has another (smoothly); always Format_BGR888 of size.
QImage ScaleTimelapseFrame(const QImage& picture, QSize size);

// The automatic level correction's cut-off points for a picture of any size: they come from the
// picture as a 640 x 480 one (for such a picture exactly those of the tiles and viewers).
TLevelBounds AutoLevelBoundsAnySize(const QImage& picture);
// The stretch between bounds on every pixel of a Format_BGR888 picture.
void ApplyLevelBounds(QImage& picture, TLevelBounds bounds);
// Both, for one picture alone.
void AutoLevelsAnySize(QImage& picture);
