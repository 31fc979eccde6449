/*
 * Turns the stored folder value into a path and tests it against the root and the home folder,
 * both in canonical form, so an existing folder reached through a link is judged by its real
 * place.
 */
#include "settings/ImageFolderRule.h"

#include <QDir>
#include <QFileInfo>

namespace {
// The folder with its links resolved as far as it exists.
QString Canonical(const QString& folder) {
    const QFileInfo info(folder);
    // Empty for a path that does not exist, which is then only made absolute and cleaned.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}
} // namespace

QString ResolveImageFolder(const QString& stored, const QString& settingsFolder) {
    if (stored.isEmpty() || QDir::isAbsolutePath(stored))
        return stored;
    return QDir::cleanPath(QDir(settingsFolder).absoluteFilePath(stored));
}

QString ImageFolderRefusal(const QString& folder, const QString& home) {
    if (folder.isEmpty())
        return {};
    const QString candidate = Canonical(folder);
    const QString homeFolder = home.isEmpty() ? QString() : Canonical(home);
    const bool root = candidate == QDir::rootPath();
    // The added slash keeps /home/al from counting as above /home/alice.
    const bool aboveHome =
        !homeFolder.isEmpty() &&
        (homeFolder == candidate || homeFolder.startsWith(candidate + QLatin1Char('/')));
    if (!root && !aboveHome)
        return {};
    return QStringLiteral("The image folder %1 is refused: it is the root, the home folder or a "
                          "folder above the home folder")
        .arg(folder);
}
