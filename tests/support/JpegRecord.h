#pragma once
// Records as the fetch thread makes them, for tests that need a given full-size picture.
#include "common/ImageRec.h"

#include <QImage>

// A record whose full-size picture is picture, kept as a JPEG file of the highest quality and
// with its thumbnail left black. Areas of one grey on whole 8 x 8 blocks come back unchanged;
// check other pictures against their decoded file.
PImageListRec JpegRecord(const QImage& picture);
