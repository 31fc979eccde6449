/*
 * Picks the settings folder, the image folder and the sound file from the executable's folder and
 * the user's folders, and holds the chosen set for the whole process. DecideProgramFolders only
 * looks at the file system: it takes the portable set as it is, or builds a list of candidates for
 * each installed folder and lets FirstUsable choose. UseProgramFolders then stores a set under
 * foldersMutex, and ProgramFolders hands out copies of it. Until a set is stored, ProgramFolders
 * answers with the portable one, so code that needs the decided folders must run after
 * UseProgramFolders.
 */
#include "common/ProgramFolders.h"

#include "common/AppGlobals.h"
#include "common/ErrorLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstdio>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString kSoundFileName = QStringLiteral("Beep.wma");
const QString kProgramName = QStringLiteral("tesmora");

std::mutex foldersMutex;
std::optional<TProgramFolders> foldersInForce;

// The XDG rules ignore a relative value; so does the program.
QString AbsoluteOrEmpty(const QString& path) {
    // Cleaning gives accepted values one form, so that folders can be compared as text later:
    // "/home/u/" and "/home/u" both become "/home/u".
    return QDir::isAbsolutePath(path) ? QDir::cleanPath(path) : QString();
}

// A folder that can be written, or made because its nearest existing parent can be written.
bool CanMakeFolder(const QString& folder) {
    QString path = QDir::cleanPath(folder);
    // Climbs until something exists. For /home/u/.config/tesmora with only /home/u present, it
    // passes tesmora and .config and answers for /home/u. An ordinary file in the way gives false.
    for (;;) {
        const QFileInfo info(path);
        if (info.exists())
            return info.isDir() && IsWritableFolder(path);
        const QString parent = info.path();
        // A path that is its own parent ends the climb, which would otherwise never finish.
        if (parent == path)
            return false;
        path = parent;
    }
}

// The first candidate that can be used; each one skipped is named in problems. With none usable,
// the last, so that the program still has a place to name (writing there fails later, logged).
QString FirstUsable(const QStringList& candidates, QStringList& problems) {
    for (const QString& candidate : candidates) {
        if (CanMakeFolder(candidate))
            return candidate;
        problems.append(candidate + QStringLiteral(": cannot be written"));
    }
    // Needs a list that is not empty; both callers always append a candidate under the home folder
    // last.
    return candidates.last();
}

QString DefaultSoundFile(const QString& executableFolder, bool installed) {
    const QString beside = executableFolder + QLatin1Char('/') + kSoundFileName;
    const QString installedFile =
        InstalledDataFolder(executableFolder) + QLatin1Char('/') + kSoundFileName;
    if (QFileInfo(beside).isFile())
        return beside;
    if (QFileInfo(installedFile).isFile())
        return installedFile;
    // With neither file present a path is still named: the place where this kind of installation
    // would have it.
    return installed ? installedFile : beside;
}

TProgramFolders PortableFolders(const QString& executableFolder) {
    TProgramFolders folders;
    folders.SettingsFolder = executableFolder;
    folders.ImageFolder = executableFolder + QStringLiteral("/Images");
    folders.SoundFile = DefaultSoundFile(executableFolder, false);
    return folders;
}
} // namespace

bool IsWritableFolder(const QString& folder) {
    const QByteArray path = QFile::encodeName(folder);
    struct stat status {};
    // stat follows links, so a link to a folder counts as a folder here.
    if (path.isEmpty() || ::stat(path.constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return false;
    // The mode is tested as well because access lets root write whatever the mode says. A folder
    // of mode 0755 owned by someone else passes the first test and is refused to an ordinary user
    // by access. X_OK is needed since creating a file also takes search permission.
    return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 &&
           ::access(path.constData(), W_OK | X_OK) == 0;
}

bool IsInstalledProgram(const QString& executableFolder) {
    const QString folder = QDir::cleanPath(executableFolder);
    // The slash in "/usr/" keeps a folder such as /usrlocal from matching. An empty or missing
    // folder is not writable and so counts as installed.
    return folder == QLatin1String("/usr") || folder.startsWith(QLatin1String("/usr/")) ||
           !IsWritableFolder(folder);
}

QString InstalledDataFolder(const QString& executableFolder) {
    return QDir::cleanPath(executableFolder + QLatin1Char('/') +
                           QStringLiteral(TESMORA_DATA_FROM_BIN));
}

QString InstalledModuleFolder(const QString& executableFolder) {
    return QDir::cleanPath(executableFolder + QLatin1Char('/') +
                           QStringLiteral(TESMORA_MODULE_FROM_BIN));
}

TProgramFolders DecideProgramFolders(const QString& executableFolder, const TUserFolders& user) {
    if (!IsInstalledProgram(executableFolder))
        return PortableFolders(executableFolder);

    TProgramFolders folders;
    folders.Installed = true;
    QString home = AbsoluteOrEmpty(user.Home);
    // Keeps the fallback candidates absolute even when no home folder is known.
    if (home.isEmpty())
        home = QDir::rootPath();

    QStringList settings;
    if (const QString configHome = AbsoluteOrEmpty(user.ConfigHome); !configHome.isEmpty())
        settings.append(configHome + QLatin1Char('/') + kProgramName);
    // Cleaning matters when home is the root: "//.config/" becomes "/.config".
    settings.append(QDir::cleanPath(home + QStringLiteral("/.config/")) + QLatin1Char('/') +
                    kProgramName);
    folders.SettingsFolder = FirstUsable(settings, folders.Problems);

    QStringList images;
    // A pictures folder that is missing, or is the home folder itself (xdg-user-dirs' mark of a
    // switched-off folder), is no pictures folder.
    const QString pictures = AbsoluteOrEmpty(user.PicturesFolder);
    if (!pictures.isEmpty() && pictures != home && QFileInfo(pictures).isDir())
        images.append(pictures + QStringLiteral("/Tesmora"));
    if (const QString dataHome = AbsoluteOrEmpty(user.DataHome); !dataHome.isEmpty())
        images.append(dataHome + QStringLiteral("/tesmora/Images"));
    images.append(QDir::cleanPath(home + QStringLiteral("/.local/share/")) +
                  QStringLiteral("/tesmora/Images"));
    folders.ImageFolder = FirstUsable(images, folders.Problems);

    folders.SoundFile = DefaultSoundFile(QDir::cleanPath(executableFolder), true);
    return folders;
}

TUserFolders CurrentUserFolders() {
    TUserFolders user;
    user.Home = QDir::homePath();
    user.ConfigHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    user.DataHome = qEnvironmentVariable("XDG_DATA_HOME");
    const QString pictures = qEnvironmentVariable("XDG_PICTURES_DIR");
    // An unset variable reads as empty, which is not absolute, so it falls back like a relative
    // value does.
    user.PicturesFolder = QDir::isAbsolutePath(pictures)
                              ? pictures
                              : QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return user;
}

QString RunningExecutableFolder() {
    const QString executable = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return executable.isEmpty() ? QString() : QFileInfo(executable).absolutePath();
}

TProgramFolders ProgramFolders() {
    {
        std::lock_guard lock(foldersMutex);
        // The copy is made under the lock, so a caller keeps a whole set even when another thread
        // replaces it.
        if (foldersInForce)
            return *foldersInForce;
    }
    return PortableFolders(AppPath());
}

void UseProgramFolders(const TProgramFolders& folders) {
    {
        // The lock ends with this block, before anything is logged: the mutex is not recursive,
        // and a call to ProgramFolders made while it is held on the same thread would hang.
        std::lock_guard lock(foldersMutex);
        foldersInForce = folders;
    }
    if (!QDir().mkpath(folders.SettingsFolder)) {
        // The error log lives in that folder: this is the one place left to say so.
        std::fprintf(stderr, "tesmora: cannot make %s; settings and errors are not saved\n",
                     QFile::encodeName(folders.SettingsFolder).constData());
    }
    for (const QString& problem : folders.Problems)
        WriteErrorLog(QStringLiteral("DecideProgramFolders"), problem);
}

QString OutputFileProblem(const QString& path) {
    const QFileInfo file(path);
    // A path ending in a slash, such as "/tmp/", has an empty file name and stops here.
    if (path.isEmpty() || file.fileName().isEmpty())
        return QStringLiteral("no file name");
    if (file.isDir())
        return QStringLiteral("%1 is a folder").arg(path);
    // A bare name such as "out.txt" is judged by the current working folder.
    const QString folder = file.absolutePath();
    if (!QFileInfo(folder).isDir())
        return QStringLiteral("the folder %1 does not exist").arg(folder);
    if (!IsWritableFolder(folder))
        return QStringLiteral("the folder %1 cannot be written").arg(folder);
    return {};
}
