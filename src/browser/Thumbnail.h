#pragma once
// The browser's 80 x 60 thumbnail of a saved picture.
#include <QImage>
#include <QSize>
#include <QString>

constexpr QSize kFileIconSize(80, 60);

struct TThumbnailResult {
    QImage Picture; // kFileIconSize, Format_BGR888; null when there is no thumbnail
    QString Error;  // why the file could not be read or decoded; empty when it is simply gone
};

// Decodes the JPEG file at the smallest DCT scale that still covers 80 x 60 (1/8 of a 640 x 480
// picture) and stretches that onto the whole thumbnail, without aspect correction.
TThumbnailResult GetThumbnail(const QString& path);
