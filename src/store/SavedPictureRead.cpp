/*
 * Reads one saved picture whole into memory, or says why it could not. The three entry points
 * differ only in how they name the file; each opens it with the same flags and hands the
 * descriptor to ReadOpenedPicture, which owns it from then on. Kind and size are checked on the
 * open descriptor, so they describe the very file that is read, even if its name is replaced
 * meanwhile.
 */
#include "store/SavedPictureRead.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString SystemText(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

TSavedPictureBytes ReadFailure(const QString& error) {
    return {{}, error, false};
}

// Closes the descriptor on every way out.
class TFileDescriptor {
public:
    explicit TFileDescriptor(int fd) : FFd(fd) {}
    ~TFileDescriptor() {
        if (FFd >= 0)
            ::close(FFd);
    }
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;
    int Get() const { return FFd; }

private:
    int FFd;
};

// O_NOFOLLOW: a link is refused, not followed; O_NONBLOCK: a pipe named like a picture does not
// hold the opening up.
constexpr int kPictureOpenFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

TSavedPictureBytes ReadOpenedPicture(int fd) {
    const TFileDescriptor file(fd);
    if (file.Get() < 0) {
        // errno is copied before any other call can overwrite it.
        const int code = errno;
        if (code == ENOENT)
            return {{}, {}, true};
        // With O_NOFOLLOW, open reports a link in the last path component as ELOOP.
        if (code == ELOOP)
            return ReadFailure(QStringLiteral("a link, not a picture file"));
        return ReadFailure(SystemText(code));
    }
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0)
        return ReadFailure(SystemText(errno));
    if (!S_ISREG(status.st_mode))
        return ReadFailure(QStringLiteral("not a regular file"));
    if (status.st_size == 0)
        return ReadFailure(QStringLiteral("an empty file"));
    const QString tooLarge =
        QStringLiteral("larger than %1 MB").arg(kMaxSavedPictureBytes / (1024 * 1024));
    if (status.st_size > kMaxSavedPictureBytes)
        return ReadFailure(tooLarge);
    // The file may grow while it is read: one byte more than the limit tells.
    QByteArray bytes(static_cast<qsizetype>(status.st_size) + 1, Qt::Uninitialized);
    // For a file of 1000 bytes the buffer holds 1001: one read can take the content, and the next
    // has room left to meet the end without growing the buffer.
    qsizetype done = 0;
    for (;;) {
        // A full buffer means the file has outgrown its measured size. Since done is at least 2
        // here and not above the limit, the new size is always larger, so read is never asked for
        // 0 bytes, which would look like the end.
        if (done == bytes.size()) {
            if (done > kMaxSavedPictureBytes)
                return ReadFailure(tooLarge);
            bytes.resize(std::min<qsizetype>(done * 2, kMaxSavedPictureBytes + 1));
        }
        const ssize_t got =
            ::read(file.Get(), bytes.data() + done, static_cast<size_t>(bytes.size() - done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return ReadFailure(SystemText(errno));
        }
        if (got == 0)
            break;
        done += got;
    }
    bytes.truncate(done);
    // The file can have been emptied between fstat and the first read.
    if (bytes.isEmpty())
        return ReadFailure(QStringLiteral("an empty file"));
    return {std::move(bytes), {}, false};
}
} // namespace

TSavedPictureBytes ReadSavedPicture(const std::filesystem::path& path) {
    return ReadOpenedPicture(::open(path.c_str(), kPictureOpenFlags));
}

TSavedPictureBytes ReadSavedPictureAt(int folder, const char* name) {
    return ReadOpenedPicture(::openat(folder, name, kPictureOpenFlags));
}

TSavedPictureBytes ReadSavedPicture(const QString& path) {
    // An empty path counts as a picture that is gone, not as a read error.
    if (path.isEmpty())
        return {{}, {}, true};
    return ReadSavedPicture(std::filesystem::path(QFile::encodeName(path).toStdString()));
}
