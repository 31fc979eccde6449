#include "app/ProgramWindows.h"

#include "alarm/Alarm.h"
#include "alarm/AlarmSound.h"
#include "alarm/AnnouncedMemory.h"
#include "alarm/NoticeCentre.h"
#include "app/AlarmLinks.h"
#include "app/FeedLink.h"
#include "app/InterfaceTexts.h"
#include "app/WebLink.h"
#include "bulletin/SokuhoWatcher.h"
#include "camera/CatalogueLoader.h"
#include "camera/OrvaneAccessFetcher.h"
#include "common/ActivityLog.h"
#include "common/ProgramFolders.h"
#include "dates/AgencyTime.h"
#include "feed/FeedMemory.h"
#include "feed/FeedMonitor.h"
#include "gui/browser/FileManagerForm.h"
#include "gui/browser/FileManagerViewerForm.h"
#include "gui/bulletin/FunkaSokuhoForm.h"
#include "gui/settings/OrvaneOptionsForm.h"
#include "gui/strip/OrvaneraForm.h"
#include "gui/strip/SelectVolForm.h"
#include "gui/viewers/HistogramForm.h"
#include "gui/viewers/LargeImageForm.h"
#include "settings/Settings.h"
#include "summary/DaySummaryWorker.h"
#include "web/WebService.h"

#include <QLabel>

namespace {
// Shows a window asked for from the tray or the menu band, in front of the others.
void BringUp(QWidget& window) {
    window.show();
    window.raise();
    window.activateWindow();
}
} // namespace

TProgramWindows::TProgramWindows(TGetVolsList& volsList) {
    MainForm = std::make_unique<TOrvaneraForm>();
    AlarmSound = std::make_unique<TAlarmSound>(ProgramFolders().SoundFile);
    OptionsForm = std::make_unique<TOrvaneOptionsForm>(MainForm->Ini(), *AlarmSound);
    LargeImageForm = std::make_unique<TLargeImageForm>(MainForm->Ini());
    HistogramForm = std::make_unique<THistogramForm>(MainForm->Ini(), *LargeImageForm);
    // The catalogue comes later: a camera list page that stalls must hold neither the
    // interface nor the program's end.
    TSelectVolHooks later;
    later.LoadLater = true;
    SelectVolForm = std::make_unique<TSelectVolForm>(MainForm->Ini(), volsList, later);
    FileManagerForm = std::make_unique<TFileManagerForm>(MainForm->Ini(), volsList);
    FileManagerViewerForm = std::make_unique<TFileManagerViewerForm>(MainForm->Ini());
    FileManagerForm->SetViewer(FileManagerViewerForm.get());
    MainForm->SetTileParts(SelectVolForm.get(), LargeImageForm.get(), OrvaneAccessFetcherFactory());
    // What the XML feed and the alarm remember lives in the settings file, kept current as it
    // changes.
    FeedMemory = std::make_unique<TFeedMemory>(MainForm->Ini());
    Announced = std::make_unique<TAnnouncedMemory>(MainForm->Ini());
    Notices = std::make_unique<TNoticeCentre>(*AlarmSound);
    // A bulletin announced by the feed adds only its row in the window, and the other way round.
    Alarm = std::make_unique<TAlarm>(Announced->Announced(), *Notices);
    // Arms its first poll when polling is on.
    SokuhoWatcher = std::make_unique<TSokuhoWatcher>();
    // The last window.
    SokuhoForm = std::make_unique<TFunkaSokuhoForm>(MainForm->Ini(), *SokuhoWatcher);
    // The web page follows the strip, the bulletins, the levels and the alarm from the start on.
    Web = std::make_unique<TWebService>(
        StartLanguage(), [] { return Settings().ImageFolder.get(); },
        [] { return DateTimeToQDateTime(AgencyNow()).date(); });
    WebLink = std::make_unique<TWebLink>(*Web, *MainForm, *SokuhoWatcher, *Notices);
    FeedLink =
        std::make_unique<TFeedLink>(*MainForm, SelectVolForm.get(), *SokuhoForm, *Alarm, *Notices);
    FeedLink->SetWeb(Web.get());
    // Its first poll comes a few seconds after the start when the feed is on.
    FeedMonitor = std::make_unique<TFeedMonitor>(*FeedMemory, *FeedLink);

    TOrvaneraForm* main = MainForm.get();
    TSelectVolForm* selectVol = SelectVolForm.get();
    main->CatalogueLoading();
    CatalogueLoader = std::make_unique<TCatalogueLoader>(
        [&volsList, main, selectVol](const TCatalogueLoad& load) {
            volsList.Take(load);
            selectVol->CatalogueLoaded(load.ClientMade);
            main->CatalogueLoaded();
        });
    JoinStripAlarm(*Alarm, *Notices, *main);
    TSokuhoWatcher* sokuhoWatcher = SokuhoWatcher.get();
    JoinBulletinAlarm(*sokuhoWatcher, *Alarm, *Notices, *SokuhoForm);
    TOrvaneOptionsForm* options = OptionsForm.get();
    TFileManagerForm* fileManager = FileManagerForm.get();
    TFunkaSokuhoForm* sokuho = SokuhoForm.get();
    QObject::connect(main, &TOrvaneraForm::FileManagerRequested, fileManager,
                     [fileManager] { BringUp(*fileManager); });
    QObject::connect(main, &TOrvaneraForm::SokuhoRequested, sokuho, [sokuho] { BringUp(*sokuho); });
    QObject::connect(main, &TOrvaneraForm::SettingsRequested, options, [main, options] {
        main->KeepAbove(*options);
        BringUp(*options);
    });
    QObject::connect(main, &TOrvaneraForm::HourlyNextTimeChanged, options->NextTimeBox,
                     &QLabel::setText);
    QObject::connect(main, &TOrvaneraForm::RetentionNextTimeChanged, options->RetentionNextBox,
                     &QLabel::setText);
    QObject::connect(options, &TOrvaneOptionsForm::ScreenSnapChanged, main,
                     &TOrvaneraForm::SetScreenSnap);
    QObject::connect(options, &TOrvaneOptionsForm::ResetWindowRequested, main,
                     &TOrvaneraForm::ResetWindow);
    QObject::connect(options, &TOrvaneOptionsForm::AccessIntervalApplied, main,
                     [main] { main->SetAccessInterval(Settings().AccessInterval); });
    QObject::connect(options, &TOrvaneOptionsForm::SokuhoParaChanged, sokuhoWatcher,
                     &TSokuhoWatcher::SetPara);
    QObject::connect(options, &TOrvaneOptionsForm::SokuhoParaChanged, FeedMonitor.get(),
                     &TFeedMonitor::SetPara);
    QObject::connect(options, &TOrvaneOptionsForm::SokuhoFormRequested, sokuho,
                     [sokuho] { BringUp(*sokuho); });
    // Its server starts once the page has what the windows show.
    options->SetWebService(Web.get(), StartWebPage(*Web, MainForm->Ini()));
    // A bulletin sound that cannot sound is told through the centre.
    TNoticeCentre* notices = Notices.get();
    QObject::connect(
        AlarmSound.get(), &TAlarmSound::SoundNotice, notices, [notices](const QString& text) {
            notices->Notify({TNoticeKind::SoundFailure, TOrvaneraForm::TrayTitle(), text, false});
        });
    DaySummaries = std::make_unique<TDaySummaryWorker>();
    QObject::connect(
        DaySummaries.get(), &TDaySummaryWorker::Written,
        [](const QString& camera, QDate day) { AddLog(DaySummaryLogText(camera, day)); });
    DaySummaries->Start();
}

TProgramWindows::~TProgramWindows() {
    // A pass under way ends after the picture it reads.
    DaySummaries.reset();
    // A catalogue still on its way reaches no window any more; its request ends within a
    // second.
    CatalogueLoader.reset();
    // Nothing reaches the web page any more; its server ends before the centre its visits go to.
    WebLink.reset();
    // The tiles live until the main window goes, last: they must not reach the windows after.
    MainForm->SetTileParts(nullptr, nullptr, {});
    FeedMonitor.reset();
    FeedLink.reset();
    OptionsForm->SetWebService(nullptr);
    Web.reset();
    SokuhoForm.reset();
    SokuhoWatcher.reset();
    Alarm.reset();
    Notices.reset();
    Announced.reset();
    FeedMemory.reset();
    FileManagerForm->SetViewer(nullptr);
    FileManagerViewerForm.reset();
    FileManagerForm.reset();
    SelectVolForm.reset();
    HistogramForm.reset();
    LargeImageForm.reset();
    OptionsForm.reset();
    AlarmSound.reset();
    MainForm.reset();
}
