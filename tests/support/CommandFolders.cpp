/*
 * Prepares the folders for one run of a command and reads back what the run left. CopyProgram and
 * NameImagesInSettings fill the program's folder, Arguments puts the real paths into a pattern,
 * and Written lists the results. The lock on one output folder lasts as long as the object.
 */
#include "CommandFolders.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TCommandFolders::TCommandFolders() {
    QDir().mkpath(Out.filePath(QStringLiteral("locked")));
    QFile::setPermissions(Out.filePath(QStringLiteral("locked")), kReadOnlyFolder);
}

TCommandFolders::~TCommandFolders() {
    QFile::setPermissions(Out.filePath(QStringLiteral("locked")), kWritableFolder);
}

bool TCommandFolders::CopyProgram(const QStringList& variables) {
    for (const QString& variable : variables) {
        const QString file = qEnvironmentVariable(qPrintable(variable));
        if (file.isEmpty())
            return false;
        const QString copy = Program.filePath(QFileInfo(file).fileName());
        // QFile::copy does not overwrite, so a second file of the same name makes this return
        // false.
        if (!QFile::copy(file, copy) || !QFile::setPermissions(copy, QFile::permissions(file)))
            return false;
    }
    return true;
}

bool TCommandFolders::NameImagesInSettings() {
    return WriteWholeFile(Program.filePath(QStringLiteral("Tesmora.ini")),
                          "[Folder]\r\nImages=" + Images.path().toUtf8() + "\r\n");
}

QStringList TCommandFolders::Arguments(const QStringList& pattern) const {
    QStringList arguments;
    // Taken by value because replace changes the string in place.
    for (QString argument : pattern)
        arguments << argument.replace(QStringLiteral("{images}"), Images.path())
                         .replace(QStringLiteral("{out}"), Out.path());
    return arguments;
}

QStringList TCommandFolders::Written() const {
    QStringList files;
    // The empty name stands for the output folder itself. Names come back relative to it, such as
    // "a.jpg" or "locked/a.jpg"; folders deeper down are not searched.
    for (const QString& folder : {QString(), QStringLiteral("locked")})
        for (const QString& name :
             QDir(Out.filePath(folder)).entryList(QDir::Files | QDir::Hidden | QDir::System))
            files << QDir(Out.path()).relativeFilePath(Out.filePath(folder) + '/' + name);
    return files;
}

QProcessEnvironment TCommandFolders::WithoutDisplay() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(variable));
    return env;
}
