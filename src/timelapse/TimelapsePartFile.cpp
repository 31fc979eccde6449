#include "timelapse/TimelapsePartFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {
std::runtime_error SystemError(const char* what, int code) {
    return std::runtime_error(std::string(what) + ": " + std::strerror(code));
}

// What the part file's name adds to the target's: the leading dot, ".12345678" and ".part".
constexpr qsizetype kPartNameExtra = 1 + 9 + 5;

// The target's name as the start of the part file's name: cut, on a whole character, where the
// two together would be longer than the folder takes.
QByteArray PartNameStem(const QString& folder, const QString& name) {
    const QByteArray bytes = QFile::encodeName(name);
    const long longest = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    const qsizetype room = (longest > 0 ? longest : NAME_MAX) - kPartNameExtra;
    if (bytes.size() <= room)
        return bytes;
    qsizetype cut = std::max<qsizetype>(room, 0);
    // Not inside a character: UTF-8 continuation bytes are 10xxxxxx.
    while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
        --cut;
    return bytes.left(cut);
}
} // namespace

TTimelapsePartFile::TTimelapsePartFile(const QString& target) : FTarget(target) {
    const QFileInfo info(target);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    const QByteArray stem = PartNameStem(info.absolutePath(), info.fileName());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray path =
            folder + "/." + stem + '.' +
            QByteArray::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, '0') +
            ".part";
        // O_EXCL: never a file or link that is there already.
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            FPath = QFile::decodeName(path);
            return;
        }
        if (errno != EEXIST)
            throw SystemError("Cannot make a file in the folder", errno);
    }
    throw std::runtime_error("Cannot make a file in the folder: every name is taken");
}

TTimelapsePartFile::~TTimelapsePartFile() {
    if (!FCommitted)
        ::unlink(QFile::encodeName(FPath).constData());
}

void TTimelapsePartFile::Commit() {
    if (::rename(QFile::encodeName(FPath).constData(), QFile::encodeName(FTarget).constData()) != 0)
        throw SystemError("Cannot rename the finished file", errno);
    FCommitted = true;
}
