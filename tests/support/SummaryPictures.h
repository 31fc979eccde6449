#pragma once
// Pictures for the day summaries' tests and benchmark, and a JPEG encoder with the options the
// program's own encoder does not offer (sampling, greyscale, progressive, restart markers).
#include "common/DateTime.h"

#include <QByteArray>
#include <QDate>
#include <QImage>
#include <QSize>
#include <QString>

struct TTestJpegOptions {
    int Quality = 85;
    // Sampling factors of the luminance; the chroma components have 1 x 1.
    int HSamp = 2;
    int VSamp = 2;
    bool Grey = false;
    bool Progressive = false;
    int RestartInterval = 0; // MCUs; 0 for none
};

// A Format_RGB888 picture as from a camera: a sky and ground gradient in muted colours with
// sensor noise of about +-amplitude in each channel. The same seed gives the same picture.
QImage NoisyPicture(QSize size, quint32 seed, int amplitude = 6);

QByteArray EncodeTestJpeg(const QImage& picture, const TTestJpegOptions& options = {});

// The mean over the pixels of 0.299 R + 0.587 G + 0.114 B and of max(0, R - (G + B) / 2).
double MeanBrightnessOf(const QImage& picture);
double MeanRedExcessOf(const QImage& picture);

// The time of a day's hour, minute and second; a time that does not exist fails the test.
TDateTime DayTime(QDate day, int hour, int minute, int second = 0);

// Writes bytes as camera's picture of time (agency time) into imageFolder: a tile's picture in its
// hour folder, or with hourly the archive's in its day folder. The path; empty when it failed.
QString SaveDayPicture(const QString& imageFolder, const QString& camera, TDateTime time,
                       const QByteArray& bytes, bool hourly = false);
