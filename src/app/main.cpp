// The program's entry: options, the windows (ProgramWindows), the message loop, and the windows'
// destruction when it ends.
#include "app/InterfaceTexts.h"
#include "app/ProgramWindows.h"
#include "app/StartOptions.h"
#include "app/SummaryCommand.h"
#include "app/TerminationSignals.h"
#include "app/TimelapseCommand.h"
#include "app/WebUrlCommand.h"
#include "camera/GetVolsList.h"
#include "common/AppGlobals.h"
#include "common/FreeMemory.h"
#include "common/ProgramFolders.h"
#include "gui/strip/OrvaneraForm.h"
#include "settings/Settings.h"

#include <QApplication>
#include <QSessionManager>
#include <cstdio>

int main(int argc, char** argv) {
    ShareOneAllocationArena();
    // Answered before QApplication exists: no display is needed to ask for help.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const TStartOptions options = ParseStartOptions(arguments);
    switch (options.Action) {
    case TStartOptions::TAction::PrintHelp:
        std::fputs(qPrintable(StartOptionsUsage() +
                              StartOptionsFiles(DecideProgramFolders(RunningExecutableFolder(),
                                                                     CurrentUserFolders()))),
                   stdout);
        return 0;
    case TStartOptions::TAction::PrintVersion:
        std::fputs(qPrintable(StartOptionsVersion()), stdout);
        return 0;
    case TStartOptions::TAction::Fail:
        std::fputs(qPrintable(StartOptionsUsageError(options.Error)), stderr);
        return 2;
    case TStartOptions::TAction::Timelapse:
        return RunTimelapseCommand(argc, argv, options.Timelapse);
    case TStartOptions::TAction::Summary:
        return RunSummaryCommand(argc, argv, options.Summary);
    case TStartOptions::TAction::WebUrl:
        return RunWebUrlCommand(argc, argv);
    case TStartOptions::TAction::Run:
        break;
    }
    if (!options.Agency.isEmpty())
        SetAgencyBase(options.Agency);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tesmora"));
    QApplication::setApplicationVersion(QStringLiteral(TESMORA_VERSION));
    // Closing the main window ends the program; hiding it into the tray does not.
    QApplication::setQuitOnLastWindowClosed(false);
    SetAppPath(QCoreApplication::applicationDirPath());
    UseProgramFolders(DecideProgramFolders(AppPath(), CurrentUserFolders()));
    // Before any window: their texts are translated as they are made.
    const TInterfaceTexts texts(StartLanguage());

    TTerminationSignals terminationSignals;

    // The camera catalogue outlives every window and every thread that reads it.
    TGetVolsList volsList;
    const TProgramWindows windows(volsList);
    TOrvaneraForm& mainForm = *windows.MainForm;

    QObject::connect(&mainForm, &TOrvaneraForm::Closed, &app, &QCoreApplication::quit);
    QObject::connect(&terminationSignals, &TTerminationSignals::Requested, &mainForm,
                     &QWidget::close);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &mainForm,
                     [&](QSessionManager&) { mainForm.close(); });
    if (options.Minimized)
        mainForm.StartHidden();
    else
        mainForm.show();
    // The windows go when main returns, the main window last, while the application still is.
    return app.exec();
}
