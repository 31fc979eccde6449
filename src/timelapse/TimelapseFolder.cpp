#include "timelapse/TimelapseFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString DefaultTimelapseFolder() {
    // Qt names the XDG default (~/Videos) also where it was never made.
    for (const auto location : {QStandardPaths::MoviesLocation, QStandardPaths::PicturesLocation}) {
        const QString folder = QStandardPaths::writableLocation(location);
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    }
    return QDir::homePath();
}
