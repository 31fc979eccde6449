#pragma once
// One downloaded camera picture on its way from the fetch thread to its tile.
#include "common/DateTime.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <memory>

struct TImageListRec {
    int Index = 0;          // tile position the picture belongs to
    quint64 TileId = 0;     // identity of that tile, which never changes when tiles move
    TDateTime DataTime = 0; // from the first 14 characters of Filename; never 0 once handed over
    QString Filename;       // as the camera page gives it
    QString FullPath;       // saved copy, empty when not saved
    QString URL;            // ImageURL + Filename
    // The full-size picture as the downloaded JPEG file: a tile only draws the thumbnail, so the
    // picture is decoded only where it is shown or written whole (see TDecodedPictureCache).
    QByteArray LargeJpeg;
    QImage SmallBitmap; // 160 x 120 thumbnail, Format_BGR888
};

// Records have one owner at a time; ownership moves fetch thread -> FetchedImages -> tile.
using PImageListRec = std::unique_ptr<TImageListRec>;

// A new record with empty texts, no picture yet and a black 160 x 120 thumbnail.
PImageListRec NewImageRec();
