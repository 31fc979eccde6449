#pragma once
// Reading a saved picture back from the picture tree. Whatever lies in the tree under a picture's
// name (a link to a device, a huge file, a folder, a pipe), at most one picture's worth of bytes
// is read: only a regular file, never through a link, no larger than a download may be. Every
// reader of saved pictures goes through here.
#include "http/HttpClient.h"

#include <QByteArray>
#include <QString>
#include <filesystem>

// The largest picture the download takes, and so the largest saved one.
constexpr qint64 kMaxSavedPictureBytes = THttpClient::MaxBodyBytes;

struct TSavedPictureBytes {
    QByteArray Bytes;
    // Why the file was not read: a link, not a regular file, empty, too large, unreadable. Empty
    // when it was read, and when it is gone.
    QString Error;
    bool Gone = false; // there is no file of that name (removed meanwhile)
    bool ok() const { return !Gone && Error.isEmpty(); }
};

TSavedPictureBytes ReadSavedPicture(const std::filesystem::path& path);
TSavedPictureBytes ReadSavedPicture(const QString& path);
// The file name in the open folder folder, read the same way.
TSavedPictureBytes ReadSavedPictureAt(int folder, const char* name);
