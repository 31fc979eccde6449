#pragma once
// Full-size pictures decoded from their JPEG files, the last few kept: the large image window
// follows a tile that steps back and forth without decoding the same file again.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <deque>

class TDecodedPictureCache {
public:
    // The picture shown now and the one shown before it.
    static constexpr int Capacity = 2;

    // The picture of the JPEG file jpeg, Format_BGR888, decoded only when the same bytes are
    // not among the last Capacity files asked for. A file that does not decode gives a null
    // picture; error then tells why the first time, and stays empty when that failure was
    // already told.
    QImage Picture(const QByteArray& jpeg, QString* error = nullptr);
    // Lets go of every picture.
    void Clear();
    // How many files were decoded so far.
    int Decodes() const { return FDecodes; }

private:
    struct TEntry {
        QByteArray Jpeg;
        QImage Picture; // null when the file does not decode
    };

    std::deque<TEntry> FEntries; // the most recently asked for first
    int FDecodes = 0;
};
