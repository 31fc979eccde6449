/*
 * Prints the page's address from the settings file alone, without starting the server or asking
 * whether it runs. The address goes to standard output and refusals go to standard error, so a
 * script can capture the output as it is.
 */
#include "app/WebUrlCommand.h"

#include "common/AppGlobals.h"
#include "common/ProgramFolders.h"
#include "settings/IniFile.h"
#include "settings/SettingsIni.h"
#include "web/WebConfig.h"
#include "web/WebKey.h"

#include <QCoreApplication>
#include <cstdio>

int RunWebUrlCommand(int argc, char** argv) {
    // Qt's core only: no display, no window system.
    QCoreApplication app(argc, argv);
    // Needs the application object above, and must come before the folders are decided, since they
    // are derived from AppPath().
    SetAppPath(QCoreApplication::applicationDirPath());
    UseProgramFolders(DecideProgramFolders(AppPath(), CurrentUserFolders()));
    const QString file = ProgramFolders().SettingsFolder + QStringLiteral("/Tesmora.ini");
    const IniFile ini(file);
    TSettings settings;
    ReadWebIni(ini, settings);
    const TWebConfig config = WebConfigOf(settings);
    if (!config.Enabled) {
        std::fprintf(stderr,
                     "tesmora: the web server is not enabled: switch it on in the settings "
                     "dialog, or set [Web] Enabled=1 in %s\n",
                     qPrintable(file));
        return 1;
    }
    // A key that is present but cannot be decoded is treated like a missing one, so no address
    // with an unusable key is printed.
    if (!DecodeWebKey(config.Key)) {
        std::fprintf(stderr,
                     "tesmora: the web server has no key yet: start the program once with the "
                     "server enabled (%s)\n",
                     qPrintable(file));
        return 1;
    }
    std::printf("%s\n", qPrintable(WebServerUrl(WebServerHost(config.Lan, MachineAddresses()),
                                                config.Port, config.Key)));
    return 0;
}
