/*
 * Builds blank records; new QImage pixels are uninitialised, hence the black fill.
 */
#include "common/ImageRec.h"

PImageListRec NewImageRec() {
    auto rec = std::make_unique<TImageListRec>();
    rec->SmallBitmap = QImage(160, 120, QImage::Format_BGR888);
    rec->SmallBitmap.fill(Qt::black);
    return rec;
}
