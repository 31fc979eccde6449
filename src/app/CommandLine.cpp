/*
 * Gives the display-less commands their start and stop: CommandImageFolder sets up the program's
 * folders and picks the image folder, and a signal only raises a flag that the command has to poll
 * through CommandInterrupted.
 */
#include "app/CommandLine.h"

#include "common/AppGlobals.h"
#include "common/ProgramFolders.h"
#include "settings/IniFile.h"
#include "settings/SettingsIni.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <atomic>
#include <csignal>
#include <cstdio>

namespace {
std::atomic<bool> interrupted{false};

void Interrupt(int) {
    // A signal handler may do very little; setting an atomic flag is enough, and the work stops at
    // the command's next check.
    interrupted = true;
}
} // namespace

void PrintCommandLine(const QString& text) {
    std::fputs(qPrintable(QStringLiteral("tesmora: ") + text + QLatin1Char('\n')), stderr);
}

void InterruptOnSignals() {
    // The braces leave sa_flags at zero, so without SA_RESTART a blocking system call may return
    // with EINTR.
    struct sigaction action {};
    action.sa_handler = Interrupt;
    sigemptyset(&action.sa_mask);
    for (const int number : {SIGINT, SIGTERM, SIGHUP})
        sigaction(number, &action, nullptr);
}

bool CommandInterrupted() {
    return interrupted.load();
}

QString CommandImageFolder(const QString& given) {
    SetAppPath(QCoreApplication::applicationDirPath());
    // The order counts: AppPath must be set before the folders are decided, and the folders before
    // the settings file can be found.
    UseProgramFolders(DecideProgramFolders(AppPath(), CurrentUserFolders()));
    QString folder = given;
    if (folder.isEmpty()) {
        const IniFile ini(ProgramFolders().SettingsFolder + QStringLiteral("/Tesmora.ini"));
        folder = ImageFolderSetting(ini);
    }
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        PrintCommandLine(QStringLiteral("the image folder %1 does not exist").arg(folder));
        return {};
    }
    return folder;
}
