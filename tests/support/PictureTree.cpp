/*
 * Builds a tree of sparse picture files through plain POSIX calls, and reads or resets the
 * process's memory peak through /proc. A picture's index fixes its place: the remainder by the
 * camera count picks the camera, the quotient the time. To measure one step, reset the peak before
 * it and read it after.
 */
#include "PictureTree.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Makes every folder of path that is missing.
bool MakeFolders(const std::string& path) {
    if (::mkdir(path.c_str(), 0755) == 0 || errno == EEXIST)
        return true;
    if (errno != ENOENT)
        return false;
    // ENOENT means that a parent is missing: the recursion makes it first, then the last folder is
    // tried again.
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0 || !MakeFolders(path.substr(0, slash)))
        return false;
    return ::mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}
} // namespace

TDateTime PictureTreeTime(const TPictureTree& tree, qint64 index) {
    // The integer division gives one round of cameras the same time: with 4 cameras, indexes 4 to
    // 7 lie 120 seconds after Start. Cameras must not be 0.
    return tree.Start + static_cast<double>(index / tree.Cameras) * 120.0 / 86400.0;
}

bool MakePictureTree(const QString& imageFolder, const TPictureTree& tree) {
    const std::string root = QFile::encodeName(imageFolder).toStdString();
    std::string lastFolder;
    for (qint64 i = 0; i < tree.Pictures; ++i) {
        const TDateTime time = PictureTreeTime(tree, i);
        const std::string camera = "cam" + std::to_string(i % tree.Cameras);
        const std::string folder =
            root + '/' + camera + '/' +
            FormatDateTime(QStringLiteral("yyyy/MM/dd/hh"), time).toStdString();
        // Saves the mkdir calls while consecutive pictures share a folder, as with a single
        // camera.
        if (folder != lastFolder && !MakeFolders(folder))
            return false;
        lastFolder = folder;
        const std::string file =
            folder + '/' + FormatDateTime(QStringLiteral("yyyyMMddhhmmss"), time).toStdString() +
            ".jpg";
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        // The hole reads as zeros, so these files have a size but cannot be decoded.
        const bool sized = ::ftruncate(fd, tree.BytesEach) == 0;
        ::close(fd);
        if (!sized)
            return false;
    }
    return true;
}

qint64 PeakResidentBytes() {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    char line[256];
    qint64 kilobytes = -1;
    // The figure is in kB: 2048 becomes 2097152 bytes.
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, "VmHWM:", 6) == 0)
            kilobytes = std::strtoll(line + 6, nullptr, 10);
    std::fclose(status);
    return kilobytes < 0 ? -1 : kilobytes * 1024;
}

bool ResetPeakResident() {
    // "5" sets the peak to the resident size now.
    FILE* refs = std::fopen("/proc/self/clear_refs", "w");
    if (!refs)
        return false;
    const bool written = std::fputs("5", refs) >= 0;
    // fputs may only fill the buffer, so a refusal by the kernel can first show at fclose.
    return std::fclose(refs) == 0 && written;
}
