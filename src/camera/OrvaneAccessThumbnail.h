#pragma once
// The tile thumbnail of a downloaded picture.
#include <QImage>
#include <QSize>
#include <QString>

constexpr QSize kThumbnailSize(160, 120);

// Shrinks (or widens) picture to size by keeping whole rows and columns and dropping the others,
// without averaging: of a 640 x 480 picture, rows and columns 0, 4, 8, ... remain.
// The result is Format_BGR888.
QImage StretchByDropping(const QImage& picture, QSize size);

// The thumbnail of picture after the automatic level correction, the same to the bit as
// correcting the whole picture with DoAutoLevels and then shrinking it with StretchByDropping,
// but with the level table applied to the kept pixels only. A failure of the correction is
// logged under logName as DoAutoLevels logs it, and the thumbnail stays as far as it was
// corrected, as the shrunk picture would.
QImage AutoLevelledThumbnail(const QImage& picture, QSize size, const QString& logName);
