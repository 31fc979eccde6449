#pragma once
// Where the program keeps its files. Run from a folder it may write to (a build folder, a copy in
// the user's folders), it keeps Tesmora.ini, TesmoraError.log and the default Images folder beside
// its executable; installed, it keeps them in the user's folders.
#include <QString>
#include <QStringList>

// The user's folders as the environment names them; a value may be empty or relative (unusable).
struct TUserFolders {
    QString Home;
    QString ConfigHome;     // $XDG_CONFIG_HOME
    QString DataHome;       // $XDG_DATA_HOME
    QString PicturesFolder; // $XDG_PICTURES_DIR, else the pictures folder of the user's dirs
};

struct TProgramFolders {
    bool Installed = false;
    QString SettingsFolder; // Tesmora.ini and TesmoraError.log
    QString ImageFolder;    // the default of the setting ImageFolder
    QString SoundFile;      // the default of the setting SoundFile
    QStringList Problems;   // folders that could not be used, for the error log
};

// A folder this user may create files in. Root may write into any folder, so a folder whose mode
// grants nobody write permission counts as read-only for root too.
bool IsWritableFolder(const QString& folder);
// Why no file can be written at path (a file the user names for an export): its folder is missing
// or not writable, or path is a folder. Empty when it can.
QString OutputFileProblem(const QString& path);
// An executable runs installed when its folder lies under /usr (root may write there, but an
// installed program must not) or is not writable.
bool IsInstalledProgram(const QString& executableFolder);
// The installed data folder (share/tesmora beside the bin folder) of an executable's folder.
QString InstalledDataFolder(const QString& executableFolder);
// The installed folder of the program's own modules (lib/tesmora beside the bin folder).
QString InstalledModuleFolder(const QString& executableFolder);

// The one decision. Portable: everything beside the executable. Installed: the settings folder is
// $XDG_CONFIG_HOME/tesmora, else ~/.config/tesmora; the image folder is Tesmora in the user's
// pictures folder when there is one, else $XDG_DATA_HOME/tesmora/Images, else
// ~/.local/share/tesmora/Images; a candidate that cannot be written or made is skipped and named
// in Problems. The sound file is Beep.wma beside the executable, else in the installed data folder.
// Creates nothing.
TProgramFolders DecideProgramFolders(const QString& executableFolder, const TUserFolders& user);
// The user's folders of this process.
TUserFolders CurrentUserFolders();
// The folder of this process's executable, read before any application object exists; empty when
// the system does not say.
QString RunningExecutableFolder();

// The folders in force: those given to UseProgramFolders, else everything beside AppPath.
TProgramFolders ProgramFolders();
// Puts folders in force, creates the settings folder and writes the problems to the error log
// (and to stderr when the settings folder itself cannot be made, since the log lives there).
void UseProgramFolders(const TProgramFolders& folders);
