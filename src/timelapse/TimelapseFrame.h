#pragma once
// One saved picture made into a timelapse frame.
#include "common/DateTime.h"

#include <QImage>
#include <QSize>

// The picture scaled to size when it has another (smoothly), then, when asked, level-corrected
// and captioned with time. Always Format_BGR888 of size.
QImage MakeTimelapseFrame(const QImage& picture, QSize size, TDateTime time, bool levels,
                          bool caption);

// The automatic level correction for a picture of any size: the cut-off points come from the
// picture as a 640 x 480 one (for such a picture exactly the correction of the tiles and
// viewers), and the table is applied to every pixel. Takes a Format_BGR888 picture.
void AutoLevelsAnySize(QImage& picture);
