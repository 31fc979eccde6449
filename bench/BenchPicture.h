#pragma once
// A stand-in for one camera still: 640 x 480, dull and hazy, with sensor noise, so that the
// JPEG decoder has as much detail to work through as on a real picture.
#include <QByteArray>

QByteArray CameraLikeJpeg();
// The same scene at another moment of a day: moment 0 to 719 (two minutes apart) changes the
// light, a drifting plume and the noise, so that a video of them has motion to encode.
QByteArray CameraLikeJpeg(int moment);
