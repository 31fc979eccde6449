#pragma once
// Saving a picture the user asked for, in the format its file name's extension names.
#include <QImage>
#include <QString>

enum class TPictureFormat { None, Bmp, Jpeg, Gif, Png };

// ".bmp", ".jpg", ".gif" and ".png", compared lower-cased; anything else (".jpeg" too) is None.
TPictureFormat PictureFormatForFile(const QString& fileName);

enum class TSaveOutcome { Written, Skipped, Failed };

// Writes the picture to fileName. An extension without a format writes nothing and reports
// nothing (Skipped). A failure writes one error-log line under logName and leaves any existing
// file as it was.
TSaveOutcome SavePicture(const QImage& image, const QString& fileName, const QString& logName);
