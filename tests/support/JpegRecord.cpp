/*
 * Wraps a picture, encoded at quality 100, in a new record.
 */
#include "JpegRecord.h"

#include "imaging/JpegCodec.h"

PImageListRec JpegRecord(const QImage& picture) {
    PImageListRec rec = NewImageRec();
    rec->LargeJpeg = EncodeJpeg(picture, 100);
    return rec;
}
