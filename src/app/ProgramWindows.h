#pragma once
// The program's eight windows, the alarm, the watchers of the agency's bulletin page and XML
// feed and the strip's web page, made in their fixed order and joined to one another the way the
// running program needs them: the menus that open windows, the settings dialog's "適用" buttons and
// snapping box, the hourly archiver's next time on the dialog, and where the notices of the alarm
// go; and the thread that writes the day summaries. They are destroyed in the reverse order, the
// main window last, which saves the settings.
#include <memory>

class TAlarm;
class TAlarmSound;
class TAnnouncedMemory;
class TCatalogueLoader;
class TDaySummaryWorker;
class TFeedLink;
class TFeedMemory;
class TFeedMonitor;
class TFileManagerForm;
class TFileManagerViewerForm;
class TFunkaSokuhoForm;
class TGetVolsList;
class THistogramForm;
class TLargeImageForm;
class TOrvaneOptionsForm;
class TOrvaneraForm;
class TNoticeCentre;
class TSelectVolForm;
class TSokuhoWatcher;
class TWebLink;
class TWebService;

class TProgramWindows {
public:
    // Reads the settings (the main window does) and starts loading the camera catalogue into
    // volsList off the interface thread: the strip and the selection dialog take it when it has
    // come. volsList must outlive the windows.
    explicit TProgramWindows(TGetVolsList& volsList);
    ~TProgramWindows();
    TProgramWindows(const TProgramWindows&) = delete;
    TProgramWindows& operator=(const TProgramWindows&) = delete;

    // In the order of creation.
    std::unique_ptr<TOrvaneraForm> MainForm;
    // Made once the settings are read: it starts at SoundVolume.
    std::unique_ptr<TAlarmSound> AlarmSound;
    std::unique_ptr<TOrvaneOptionsForm> OptionsForm;
    std::unique_ptr<TLargeImageForm> LargeImageForm;
    std::unique_ptr<THistogramForm> HistogramForm;
    std::unique_ptr<TSelectVolForm> SelectVolForm;
    std::unique_ptr<TFileManagerForm> FileManagerForm;
    std::unique_ptr<TFileManagerViewerForm> FileManagerViewerForm;
    std::unique_ptr<TFeedMemory> FeedMemory;
    std::unique_ptr<TAnnouncedMemory> Announced;
    std::unique_ptr<TNoticeCentre> Notices;
    std::unique_ptr<TAlarm> Alarm;
    std::unique_ptr<TSokuhoWatcher> SokuhoWatcher;
    std::unique_ptr<TFunkaSokuhoForm> SokuhoForm;
    // The strip's web page: its server runs from here while the settings have it on.
    std::unique_ptr<TWebService> Web;
    std::unique_ptr<TWebLink> WebLink;
    std::unique_ptr<TFeedLink> FeedLink;
    std::unique_ptr<TFeedMonitor> FeedMonitor;
    // Its thread ends once the catalogue has come.
    std::unique_ptr<TCatalogueLoader> CatalogueLoader;
    // Writes the day summaries shortly after the start and after every agency midnight.
    std::unique_ptr<TDaySummaryWorker> DaySummaries;
};
