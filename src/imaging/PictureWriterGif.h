#pragma once
// GIF encoding for saved pictures: Qt reads GIF but cannot write it.
#include <QByteArray>
#include <QImage>
#include <QString>

// Encodes the picture as a single-frame GIF with a median-cut palette of up to 256 colours.
// False with a reason in error when the picture is empty or the encoder fails.
bool EncodeGif(const QImage& image, QByteArray& out, QString& error);
