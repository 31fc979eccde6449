#pragma once
// A stand-in for one camera still: 640 x 480, dull and hazy, with sensor noise, so that the
// JPEG decoder has as much detail to work through as on a real picture.
#include <QByteArray>

QByteArray CameraLikeJpeg();
