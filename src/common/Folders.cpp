#include "common/Folders.h"

#include <QFile>
#include <filesystem>
#include <system_error>

QString HourFolder(const QString& base, TDateTime time) {
    return base + QLatin1Char('/') + FormatDateTime(QStringLiteral("yyyy/MM/dd/hh"), time);
}

QString DayFolder(const QString& base, TDateTime time) {
    return base + QLatin1Char('/') + FormatDateTime(QStringLiteral("yyyy/MM/dd"), time);
}

void DeleteFolderTree(const QString& path) {
    try {
        QString folder = path;
        while (folder.endsWith(QLatin1Char('/')))
            folder.chop(1);
        // An empty path would otherwise stand for the current folder, "/" for the whole disk.
        if (folder.isEmpty())
            return;
        const std::filesystem::path target(QFile::encodeName(folder).toStdString());
        std::error_code error;
        if (!std::filesystem::is_directory(target, error))
            return;
        std::filesystem::remove_all(target, error);
    } catch (...) {
        // Deleting at exit is best effort.
    }
}
