#include "common/ErrorLog.h"

#include "common/ProgramFolders.h"

#include <QDateTime>
#include <cstdio>
#include <mutex>

namespace {
// Lines from different threads queue here instead of being lost on a busy file.
std::mutex errorLogMutex;
} // namespace

QString ErrorLogLine(const QString& name, const QString& message) {
    QString line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd hh:mm:ss-"));
    line += name;
    if (!message.isEmpty())
        line += QLatin1Char(':') + message;
    return line;
}

void WriteErrorLog(const QString& name, const QString& message) {
    try {
        const QByteArray bytes = (ErrorLogLine(name, message) + QStringLiteral("\r\n")).toUtf8();
        const QByteArray path =
            (ProgramFolders().SettingsFolder + QStringLiteral("/TesmoraError.log")).toLocal8Bit();
        std::lock_guard lock(errorLogMutex);
        std::FILE* file = std::fopen(path.constData(), "ab");
        if (!file)
            return;
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), file);
        std::fclose(file);
    } catch (...) {
        // The log is best effort: a line that cannot be written is lost.
    }
}
