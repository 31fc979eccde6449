#pragma once
// The folders of a command-line run of the real program, as the end-to-end tests of its commands
// make them: the program copied into a folder of its own, the image folder, and the output folder
// with a folder "locked" that cannot be written.
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

class TCommandFolders {
public:
    // Makes the locked output folder.
    TCommandFolders();
    // Unlocks it again, so that the temporary folders can go.
    ~TCommandFolders();
    TCommandFolders(const TCommandFolders&) = delete;
    TCommandFolders& operator=(const TCommandFolders&) = delete;

    // Copies (not links: the program's folder is where its file really lies) the files the
    // environment variables name into the program's folder; false when one is unset or fails.
    bool CopyProgram(const QStringList& variables);
    // Tesmora.ini beside the program names the image folder.
    bool NameImagesInSettings();
    // The arguments with "{images}" and "{out}" standing for the two folders.
    QStringList Arguments(const QStringList& pattern) const;
    // Every file the run left in the output folder and in its locked folder.
    QStringList Written() const;
    QString ProgramFile() const { return Program.filePath(QStringLiteral("tesmora")); }

    // The system's environment without a display or a window system.
    static QProcessEnvironment WithoutDisplay();

    QTemporaryDir Program;
    QTemporaryDir Images;
    QTemporaryDir Out;
};
