#include "TestSupport.h"

#include "common/AppGlobals.h"

#include <QFile>

TempAppPath::TempAppPath() : FOldPath(AppPath()) { SetAppPath(FDir.path()); }

TempAppPath::~TempAppPath() { SetAppPath(FOldPath); }

QByteArray ReadWholeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool WriteWholeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes) == bytes.size();
}
