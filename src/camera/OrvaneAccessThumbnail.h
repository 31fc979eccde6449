#pragma once
// The tile thumbnail of a downloaded picture.
#include <QImage>
#include <QSize>

constexpr QSize kThumbnailSize(160, 120);

// Shrinks (or widens) picture to size by keeping whole rows and columns and dropping the others,
// without averaging: of a 640 x 480 picture, rows and columns 0, 4, 8, ... remain.
// The result is Format_BGR888.
QImage StretchByDropping(const QImage& picture, QSize size);
