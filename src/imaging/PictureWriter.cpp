/*
 * Saves a picture in the format its file suffix selects. SavePicture encodes the whole picture
 * into memory and only then opens the file, so a failed encoding leaves an existing file alone.
 * The helpers report failure by returning false with a text in error, and SavePicture alone turns
 * that into a log line and an outcome.
 */
#include "imaging/PictureWriter.h"

#include "common/ErrorLog.h"
#include "imaging/JpegCodec.h"
#include "imaging/PictureWriterGif.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

namespace {
constexpr int kJpegQuality = 90;

bool EncodeWithQt(const QImage& image, const char* format, QByteArray& out, QString& error) {
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image)) {
        error = writer.errorString();
        return false;
    }
    return true;
}

bool Encode(const QImage& image, TPictureFormat format, QByteArray& out, QString& error) {
    // Checked ahead of the switch so that all formats report a null picture with the same message.
    if (image.isNull()) {
        error = QStringLiteral("Empty picture");
        return false;
    }
    switch (format) {
    case TPictureFormat::Bmp:
        return EncodeWithQt(image, "bmp", out, error);
    case TPictureFormat::Png:
        return EncodeWithQt(image, "png", out, error);
    case TPictureFormat::Gif:
        return EncodeGif(image, out, error);
    case TPictureFormat::Jpeg:
        out = EncodeJpeg(image, kJpegQuality);
        // An empty array is the only sign of failure EncodeJpeg gives, so the message is supplied
        // here.
        if (out.isEmpty()) {
            error = QStringLiteral("JPEG encoding failed");
            return false;
        }
        return true;
    case TPictureFormat::None:
        break;
    }
    return false;
}

bool WriteFile(const QString& fileName, const QByteArray& bytes, QString& error) {
    QSaveFile file(fileName);
    // QSaveFile writes to a temporary file and replaces the target only in commit(). A failed open
    // or a short write skips commit(), and the old file keeps its content.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}
} // namespace

TPictureFormat PictureFormatForFile(const QString& fileName) {
    // Only the part after the last dot counts, in either case: "a.b.PNG" is a PNG, while "a.jpeg"
    // matches nothing and is skipped.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("bmp"))
        return TPictureFormat::Bmp;
    if (suffix == QLatin1String("jpg"))
        return TPictureFormat::Jpeg;
    if (suffix == QLatin1String("gif"))
        return TPictureFormat::Gif;
    if (suffix == QLatin1String("png"))
        return TPictureFormat::Png;
    return TPictureFormat::None;
}

TSaveOutcome SavePicture(const QImage& image, const QString& fileName, const QString& logName) {
    const TPictureFormat format = PictureFormatForFile(fileName);
    // Returns before encoding and without a log line; Encode would fail for None with an empty
    // error text.
    if (format == TPictureFormat::None)
        return TSaveOutcome::Skipped;
    QByteArray bytes;
    QString error;
    if (!Encode(image, format, bytes, error) || !WriteFile(fileName, bytes, error)) {
        WriteErrorLog(logName, error);
        return TSaveOutcome::Failed;
    }
    return TSaveOutcome::Written;
}
