#pragma once
// The process-wide settings values. Written on the interface thread only; numbers and flags are
// atomics and texts are LockedText, so the fetch threads may read them at any time.
#include "common/DateTime.h"
#include "common/LockedText.h"

#include <QStringList>
#include <atomic>

// [Web] Port: its range and default.
constexpr int kMinWebPort = 1024;
constexpr int kMaxWebPort = 65535;
constexpr int kDefaultWebPort = 8765;

struct TSettings {
    // [Basic] Language: "auto", "ja" or "en", taken at the next start. Interface thread only.
    QString Language = QStringLiteral("auto");
    std::atomic<bool> SnapScreen{true};
    std::atomic<int> FrameDirection{0};
    std::atomic<int> FrameColor{0xFF2020}; // 0x00BBGGRR
    std::atomic<bool> ImageAutoSave{true};
    std::atomic<bool> DeleteImageFolderOnQuit{false};
    std::atomic<bool> AutoLevelAdjustment{true};
    std::atomic<bool> HourlyImages{false};
    std::atomic<bool> SmallBitmapAutoLevels{true};
    QStringList RecentVolsList; // interface thread only

    LockedText HomeURL;
    LockedText ImageURL;
    std::atomic<int> AccessInterval{120};
    LockedText UserAgent{QStringLiteral("Orvane v1")};

    std::atomic<int> PlayInterval{2000};
    std::atomic<bool> PlayLoop{false};

    LockedText ImageFolder;
    // Images as stored, ImageFolder's source: a relative value is written back as it stood.
    // Interface thread only.
    QString ImageFolderText;

    std::atomic<bool> ProxyEnabled{false};
    LockedText ProxyServer;
    std::atomic<int> ProxyPort{0};
    std::atomic<bool> ProxyAuthEnabled{false};
    LockedText ProxyUsername;
    LockedText ProxyPassword; // always the plain password in memory

    std::atomic<bool> SokuhoEnabled{false};
    LockedText SokuhoURL;
    std::atomic<int> SokuhoInterval{180};
    std::atomic<bool> SoundEnabled{true};
    LockedText SoundFile;
    std::atomic<int> SoundVolume{-1000};
    std::atomic<TDateTime> LastDateTime{0};

    // The agency's XML feed, watched beside the bulletin list.
    std::atomic<bool> FeedEnabled{true};
    std::atomic<int> FeedInterval{60}; // seconds
    // [Retention]: pictures are kept this many days (0: for ever) and within this many megabytes
    // (0: no cap); below MinFreeMB megabytes free (0: never) no picture is saved.
    std::atomic<int> RetentionDays{0};
    std::atomic<int> RetentionMaxMB{0};
    std::atomic<int> MinFreeMB{1024};

    // [Web]: the strip's web page for phones, off by default; on 127.0.0.1 only, or on every
    // address of the machine (WebLan); its access key, sealed in the file, plain in memory.
    std::atomic<bool> WebEnabled{false};
    std::atomic<int> WebPort{kDefaultWebPort};
    std::atomic<bool> WebLan{false};
    LockedText WebKey;
};

// The highest values of the [Retention] settings; their lowest is 0.
constexpr int kMaxRetentionDays = 3650;
constexpr int kMaxRetentionMB = 10'000'000;
constexpr int kMaxMinFreeMB = 10'000'000;

// The one instance the whole program reads.
TSettings& Settings();

// Addresses of the agency's site: the built-in ones, or the pages under the base folder given
// with the --agency start option.
QString DefaultCameraListURL();
QString DefaultImageURL();
QString DefaultSokuhoURL();
// The agency's Atom feed of earthquake and volcano reports.
QString DefaultFeedURL();
// Names the site this run talks to; an empty base goes back to the built-in addresses.
void SetAgencyBase(const QString& baseUrl);
// True while a base is set: HomeURL, ImageURL and SokuhoURL then hold its pages for the run
// whatever is stored, and the stored values are left as they are when the settings are saved.
bool AgencyBaseGiven();
