#include "timelapse/TimelapsePartFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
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
} // namespace

TTimelapsePartFile::TTimelapsePartFile(const QString& target) : FTarget(target) {
    const QFileInfo info(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = info.absolutePath() + QStringLiteral("/.%1.%2.part")
                                                       .arg(info.fileName())
                                                       .arg(QRandomGenerator::global()->generate(),
                                                            8, 16, QLatin1Char('0'));
        // O_EXCL: never a file or link that is there already.
        const int fd = ::open(QFile::encodeName(path).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            FPath = path;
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
