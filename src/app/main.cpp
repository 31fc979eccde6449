// The program's entry: options, the windows in their fixed order, the message loop, and the
// windows' destruction in reverse order (the main window last, which saves the settings).
#include "app/FeedLink.h"
#include "app/OrvaneraForm.h"
#include "app/SelectVolForm.h"
#include "app/TerminationSignals.h"
#include "browser/ui/FileManagerForm.h"
#include "browser/ui/FileManagerViewerForm.h"
#include "bulletin/ui/FunkaSokuhoForm.h"
#include "camera/OrvaneAccessFetcher.h"
#include "common/AppGlobals.h"
#include "common/FreeMemory.h"
#include "common/ProgramFolders.h"
#include "dates/AgencyTime.h"
#include "feed/FeedMemory.h"
#include "feed/FeedMonitor.h"
#include "settings/Settings.h"
#include "settings/StartOptions.h"
#include "settings/ui/OrvaneOptionsForm.h"
#include "viewers/HistogramForm.h"
#include "viewers/LargeImageForm.h"

#include <QApplication>
#include <QLabel>
#include <QSessionManager>
#include <cstdio>
#include <memory>

namespace {
// Shows a window asked for from the tray or the menu band, in front of the others.
void BringUp(QWidget& window) {
    window.show();
    window.raise();
    window.activateWindow();
}
} // namespace

int main(int argc, char** argv) {
    ShareOneAllocationArena();
    // Answered before QApplication exists: no display is needed to ask for help.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const TStartOptions options = ParseStartOptions(arguments);
    switch (options.Action) {
    case TStartOptions::TAction::PrintHelp:
        std::fputs(qPrintable(StartOptionsUsage()), stdout);
        return 0;
    case TStartOptions::TAction::PrintVersion:
        std::fputs(qPrintable(StartOptionsVersion()), stdout);
        return 0;
    case TStartOptions::TAction::Fail:
        std::fprintf(stderr, "tesmora: %s\n\n%s", qPrintable(options.Error),
                     qPrintable(StartOptionsUsage()));
        return 2;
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

    TTerminationSignals terminationSignals;

    // The camera catalogue outlives every window and every thread that reads it.
    TGetVolsList volsList;
    // Created in this order, destroyed in the reverse one.
    auto mainForm = std::make_unique<TOrvaneraForm>();
    // Made once the settings are read; its sound player starts at SoundVolume.
    auto optionsForm = std::make_unique<TOrvaneOptionsForm>(mainForm->Ini());
    auto largeImageForm = std::make_unique<TLargeImageForm>(mainForm->Ini());
    auto histogramForm = std::make_unique<THistogramForm>(mainForm->Ini(), *largeImageForm);
    // Loads the camera catalogue before the message loop runs.
    auto selectVolForm = std::make_unique<TSelectVolForm>(mainForm->Ini(), volsList);
    auto fileManagerForm = std::make_unique<TFileManagerForm>(mainForm->Ini(), volsList);
    auto fileManagerViewerForm = std::make_unique<TFileManagerViewerForm>(mainForm->Ini());
    fileManagerForm->SetViewer(fileManagerViewerForm.get());
    mainForm->SetTileParts(selectVolForm.get(), largeImageForm.get(), OrvaneAccessFetcherFactory());
    // What the XML feed remembers lives in the settings file, kept current as it changes.
    auto feedMemory = std::make_unique<TFeedMemory>(mainForm->Ini());
    // The last window: it arms its first poll when polling is on.
    auto sokuhoForm = std::make_unique<TFunkaSokuhoForm>(mainForm->Ini(), *optionsForm);
    // A bulletin announced by the feed adds only its row in the window, and the other way round.
    sokuhoForm->SetAnnounced(&feedMemory->Announced());
    auto feedLink = std::make_unique<TFeedLink>(*mainForm, selectVolForm.get(), *sokuhoForm,
                                                *optionsForm, AgencyNow);
    // Its first poll comes a few seconds after the start when the feed is on.
    auto feedMonitor = std::make_unique<TFeedMonitor>(*feedMemory, *feedLink);

    QObject::connect(mainForm.get(), &TOrvaneraForm::Closed, &app, &QCoreApplication::quit);
    QObject::connect(mainForm.get(), &TOrvaneraForm::FileManagerRequested, fileManagerForm.get(),
                     [&] { BringUp(*fileManagerForm); });
    QObject::connect(mainForm.get(), &TOrvaneraForm::SokuhoRequested, sokuhoForm.get(),
                     [&] { BringUp(*sokuhoForm); });
    QObject::connect(mainForm.get(), &TOrvaneraForm::SettingsRequested, optionsForm.get(),
                     [&] { BringUp(*optionsForm); });
    QObject::connect(mainForm.get(), &TOrvaneraForm::HourlyNextTimeChanged,
                     optionsForm->NextTimeBox, &QLabel::setText);
    QObject::connect(optionsForm.get(), &TOrvaneOptionsForm::ScreenSnapChanged, mainForm.get(),
                     &TOrvaneraForm::SetScreenSnap);
    QObject::connect(optionsForm.get(), &TOrvaneOptionsForm::ResetWindowRequested, mainForm.get(),
                     &TOrvaneraForm::ResetWindow);
    QObject::connect(optionsForm.get(), &TOrvaneOptionsForm::SokuhoParaChanged, sokuhoForm.get(),
                     &TFunkaSokuhoForm::SetPara);
    QObject::connect(optionsForm.get(), &TOrvaneOptionsForm::SokuhoParaChanged, feedMonitor.get(),
                     &TFeedMonitor::SetPara);
    QObject::connect(optionsForm.get(), &TOrvaneOptionsForm::SokuhoFormRequested, sokuhoForm.get(),
                     [&] { BringUp(*sokuhoForm); });
    QObject::connect(&terminationSignals, &TTerminationSignals::Requested, mainForm.get(),
                     &QWidget::close);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, mainForm.get(),
                     [&](QSessionManager&) { mainForm->close(); });
    if (options.Minimized)
        mainForm->StartHidden();
    else
        mainForm->show();
    const int exitCode = app.exec();

    // The tiles live until the main window goes, last: they must not reach the windows after.
    mainForm->SetTileParts(nullptr, nullptr, {});
    feedMonitor.reset();
    feedLink.reset();
    sokuhoForm.reset();
    feedMemory.reset();
    fileManagerForm->SetViewer(nullptr);
    fileManagerViewerForm.reset();
    fileManagerForm.reset();
    selectVolForm.reset();
    histogramForm.reset();
    largeImageForm.reset();
    optionsForm.reset();
    mainForm.reset();
    return exitCode;
}
