/*
 * Carries the settings between the INI store and the values in memory. ReadIni checks what the
 * file holds and fills TSettings, taking defaults from BuiltIn or from the folder and address
 * functions; WriteIni puts the values back into the store. The work is cut into guarded steps, so
 * a failure in one is logged and the steps after it still run. WriteIni leaves the file on disk
 * alone until UpdateFile is called, while StoreWebIni writes the web section and updates the file
 * at once. A base address for the agency's site has to be set before ReadIni, which then ignores
 * the stored addresses.
 */
#include "settings/SettingsIni.h"

#include "common/ErrorLog.h"
#include "common/ProgramFolders.h"
#include "common/TextHelpers.h"
#include "language/InterfaceLanguage.h"
#include "settings/ImageFolderRule.h"
#include "settings/OptionValues.h"
#include "settings/Password.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <exception>

namespace {
const QString kBasic = QStringLiteral("Basic");
const QString kForm = QStringLiteral("Form");
const QString kFrame = QStringLiteral("Frame");
const QString kHttp = QStringLiteral("Http");
const QString kPlay = QStringLiteral("Play");
const QString kFolder = QStringLiteral("Folder");
const QString kProxy = QStringLiteral("Proxy");
const QString kSokuho = QStringLiteral("Sokuho");
const QString kFeed = QStringLiteral("Feed");
const QString kRetention = QStringLiteral("Retention");
const QString kWeb = QStringLiteral("Web");
// WriteWebSection stores these words and ReadWebIni compares with them, so with a changed spelling
// a value stored earlier would no longer be recognised.
const QString kListenLocal = QStringLiteral("local");
const QString kListenLan = QStringLiteral("lan");

// The same bounds as MinAccessInterval and MaxAccessInterval in OptionValues.h; the two pairs have
// to change together.
constexpr int kMinAccessInterval = 60;
constexpr int kMaxAccessInterval = 360;

// The built-in values of every setting that has one fixed default.
const TSettings& BuiltIn() {
    // Made on first use from the member initialisers of TSettings, so a fixed default is changed
    // there. Members without an initialiser, such as HomeURL and SoundFile, get their defaults
    // from functions instead.
    static const TSettings defaults;
    return defaults;
}

QString DefaultImageFolder() {
    return ProgramFolders().ImageFolder;
}
QString DefaultSoundFile() {
    return ProgramFolders().SoundFile;
}

// The folder a relative Images value is resolved against; absolute even when the store was opened
// by a relative file name.
QString SettingsFolderOf(const IniFile& ini) {
    return QFileInfo(ini.FileName()).absolutePath();
}

// Until none is left: removing one can join the text around it into another.
QString WithoutIndexPage(QString url) {
    const QString page = QStringLiteral("index.html");
    // For example "a/indexindex.html.html" becomes "a/index.html" after the first round and "a/"
    // after the second. Each round shortens the text, so the loop ends. Letter case counts.
    while (url.contains(page))
        url.remove(page);
    return url;
}

// Runs one key's step; a failure is logged and touches no other key.
template <typename Step> void Guarded(const QString& name, Step step) {
    // Nothing is rolled back: what a step had assigned before it threw stays. Steps that set a
    // default first rely on this to leave a usable value.
    try {
        step();
    } catch (const std::exception& e) {
        WriteErrorLog(name, QString::fromUtf8(e.what()));
    } catch (...) {
        WriteErrorLog(name, QString());
    }
}

// Fills the store only; both callers run it inside Guarded. The key comes last, so a throw while
// sealing it finds the three plain values already written.
void WriteWebSection(IniFile& ini, const TSettings& s) {
    ini.WriteBool(kWeb, QStringLiteral("Enabled"), s.WebEnabled);
    ini.WriteInteger(kWeb, QStringLiteral("Port"), s.WebPort);
    ini.WriteString(kWeb, QStringLiteral("Listen"), s.WebLan ? kListenLan : kListenLocal);
    const QString key = s.WebKey;
    // An empty result can mean an empty key or a failed sealing. Testing the key itself tells the
    // two apart, so a key the user cleared is cleared in the file too.
    const QString stored = EncodePassword(key);
    // Like the proxy password: a key that could not be sealed keeps the value already stored.
    if (key.isEmpty() || !stored.isEmpty())
        ini.WriteString(kWeb, QStringLiteral("Key"), stored);
}
} // namespace

// Gives the text as stored, without the check against the known choices that ReadIni makes.
QString LanguageSetting(const IniFile& ini) {
    return ini.ReadString(kBasic, QStringLiteral("Language"), BuiltIn().Language);
}

// Resolves the value but neither asks ImageFolderRefusal nor makes the folder, so the result can
// differ from the ImageFolder that ReadIni settles on.
QString ImageFolderSetting(const IniFile& ini) {
    return ResolveImageFolder(
        ini.ReadString(kFolder, QStringLiteral("Images"), DefaultImageFolder()),
        SettingsFolderOf(ini));
}

QStringList SplitCommaList(const QString& value) {
    if (value.isEmpty())
        return {};
    QStringList entries = value.split(QLatin1Char(','));
    // JoinCommaList ends each entry with a comma, which leaves one empty field at the end. Just
    // that one goes: "A,B," gives A and B, while "A,," gives A and an empty entry.
    if (entries.back().isEmpty())
        entries.removeLast();
    return entries;
}

// A and B give "A,B,", and an empty list gives an empty text. Entries must hold no comma of their
// own: none is escaped, so such an entry would be read back as two.
QString JoinCommaList(const QStringList& entries) {
    QString value;
    for (const QString& entry : entries)
        value += entry + QLatin1Char(',');
    // Reading trims blanks and control characters off the value's ends: a first entry that
    // begins with one keeps it behind an empty field, which reading gives back as an empty entry.
    if (TrimBlanks(value) != value)
        value.prepend(QLatin1Char(','));
    return value;
}

// Six digits are the least, not the most: 255 gives "$0000FF", and a larger number keeps all its
// digits. The cast makes a negative colour come out as its unsigned bits, -1 as "$FFFFFFFF", not
// with a minus sign.
QString ColorToIniText(int color) {
    return QLatin1Char('$') + QString::number(static_cast<quint32>(color), 16)
                                  .rightJustified(6, QLatin1Char('0'))
                                  .toUpper();
}

// Runs on the interface thread, where the settings may be written. Besides filling s and lastVols
// it makes the image folder when that is missing.
void ReadIni(IniFile& ini, TSettings& s, QStringList& lastVols) {
    const TSettings& d = BuiltIn();
    const QString name = QStringLiteral("TOrvaneraForm.ReadIni");
    // The defaults are passed by reference because an atomic cannot be copied; each is loaded when
    // ReadBool or ReadInteger takes it as a plain value.
    const auto readBool = [&](const QString& section, const QString& key, std::atomic<bool>& value,
                              const std::atomic<bool>& def) {
        Guarded(name, [&] { value = ini.ReadBool(section, key, def); });
    };
    // Stores the number without a range check. The keys that are checked or clamped have steps of
    // their own below.
    const auto readInt = [&](const QString& section, const QString& key, std::atomic<int>& value,
                             const std::atomic<int>& def) {
        Guarded(name, [&] { value = ini.ReadInteger(section, key, def); });
    };

    // Every setting then takes its default; the file itself is left alone at exit.
    if (!ini.ReadError().isEmpty())
        WriteErrorLog(name, ini.ReadError());
    // The stored text is turned into a choice and back, so Language holds the choice's own text
    // and not the raw one from the file.
    Guarded(name, [&] { s.Language = LanguageChoiceText(LanguageChoiceOf(LanguageSetting(ini))); });
    readBool(kForm, QStringLiteral("SnapScreen"), s.SnapScreen, d.SnapScreen);
    readInt(kForm, QStringLiteral("FrameDirection"), s.FrameDirection, d.FrameDirection);

    Guarded(name, [&] {
        int color = 0;
        const QString text =
            ini.ReadString(kFrame, QStringLiteral("Color"), ColorToIniText(d.FrameColor));
        // The load() is needed: int and std::atomic<int> convert to each other, which would leave
        // the two branches without a common type.
        s.FrameColor = TryParseIniInteger(text, color) ? color : d.FrameColor.load();
    });
    readBool(kFrame, QStringLiteral("ImageAutoSave"), s.ImageAutoSave, d.ImageAutoSave);
    readBool(kFrame, QStringLiteral("DeleteImageFolderOnQuit"), s.DeleteImageFolderOnQuit,
             d.DeleteImageFolderOnQuit);
    readBool(kFrame, QStringLiteral("AutoLevelAdjustment"), s.AutoLevelAdjustment,
             d.AutoLevelAdjustment);
    readBool(kFrame, QStringLiteral("HourlyImages"), s.HourlyImages, d.HourlyImages);
    readBool(kFrame, QStringLiteral("SmallBitmapAutoLevels"), s.SmallBitmapAutoLevels,
             d.SmallBitmapAutoLevels);
    Guarded(name, [&] {
        const QString recent = ini.ReadString(kFrame, QStringLiteral("RecentVols"), QString());
        // An absent or empty value leaves the list as s already held it.
        if (!recent.isEmpty())
            s.RecentVolsList = SplitCommaList(recent);
    });
    Guarded(name, [&] {
        lastVols = SplitCommaList(ini.ReadString(kFrame, QStringLiteral("LastVols"), QString()));
        // Also drops the empty field JoinCommaList puts before a first entry that begins with a
        // blank: ", A," is split into an empty entry and " A", and " A" remains.
        lastVols.removeAll(QString());
    });

    // A site named on the command line wins over the stored addresses for this run.
    const bool agencyGiven = AgencyBaseGiven();
    Guarded(name, [&] {
        const QString home = ini.ReadString(kHttp, QStringLiteral("HomeURL"), QString());
        // The || binds before the ?:, so the default replaces an empty address as well as any
        // address while a base is given. ReadString's own default would cover an absent key but
        // not a present empty one.
        s.HomeURL = home.isEmpty() || agencyGiven ? DefaultCameraListURL() : home;
    });
    Guarded(name, [&] {
        const QString image = ini.ReadString(kHttp, QStringLiteral("ImageURL"), QString());
        s.ImageURL = image.isEmpty() || agencyGiven ? DefaultImageURL() : image;
    });
    Guarded(name, [&] {
        const int interval = ini.ReadInteger(kHttp, QStringLiteral("Interval"), d.AccessInterval);
        // Out of range gives the default, not the nearest bound: 30 and 400 both give 120.
        s.AccessInterval = interval < kMinAccessInterval || interval > kMaxAccessInterval
                               ? d.AccessInterval.load()
                               : interval;
    });
    Guarded(name, [&] {
        // Only an absent key gives the default; a key that is present but empty makes the user
        // agent empty.
        s.UserAgent = ini.ReadString(kHttp, QStringLiteral("UserAgent"), d.UserAgent.get());
    });

    readInt(kPlay, QStringLiteral("Interval"), s.PlayInterval, d.PlayInterval);
    readBool(kPlay, QStringLiteral("Loop"), s.PlayLoop, d.PlayLoop);

    Guarded(name, [&] {
        QString text = ini.ReadString(kFolder, QStringLiteral("Images"), DefaultImageFolder());
        QString folder = ResolveImageFolder(text, SettingsFolderOf(ini));
        // Asked about the resolved folder, since a relative value such as "../.." shows where it
        // leads only once it is joined to the settings folder.
        const QString refusal = ImageFolderRefusal(folder, QDir::homePath());
        if (!refusal.isEmpty()) {
            WriteErrorLog(name, refusal + QStringLiteral("; the default is used"));
            // Both are replaced, so that ImageFolderText goes on naming the folder in use.
            // WriteIni then stores the default over the refused value.
            text = folder = DefaultImageFolder();
        }
        s.ImageFolder = folder;
        s.ImageFolderText = text;
        // An empty value names no folder; a folder that cannot be made shows when saving fails.
        if (!folder.isEmpty() && !QDir(folder).exists())
            QDir().mkpath(folder);
    });

    readBool(kProxy, QStringLiteral("Enabled"), s.ProxyEnabled, d.ProxyEnabled);
    Guarded(name,
            [&] { s.ProxyServer = ini.ReadString(kProxy, QStringLiteral("Server"), QString()); });
    Guarded(name, [&] {
        // A number that names no port would leave the HTTP library on a port of its own choice.
        const int port = ini.ReadInteger(kProxy, QStringLiteral("Port"), d.ProxyPort);
        // 0 passes, as it means that no port is given; -1 and 70000 both fall back to the default,
        // which is 0 too.
        s.ProxyPort = port < 0 || port > MaxPort ? d.ProxyPort.load() : port;
    });
    readBool(kProxy, QStringLiteral("AuthEnabled"), s.ProxyAuthEnabled, d.ProxyAuthEnabled);
    Guarded(name, [&] {
        s.ProxyUsername = ini.ReadString(kProxy, QStringLiteral("Username"), QString());
    });
    Guarded(name, [&] {
        const QString stored = ini.ReadString(kProxy, QStringLiteral("Password"), QString());
        // DecodePassword also reads the plain stored form. The next WriteIni puts the sealed form
        // in its place, provided sealing succeeds.
        s.ProxyPassword = stored.isEmpty() ? QString() : DecodePassword(stored);
    });

    readBool(kSokuho, QStringLiteral("Enabled"), s.SokuhoEnabled, d.SokuhoEnabled);
    Guarded(name, [&] {
        // The page of a given base is taken as it stands; a stored or built-in address loses its
        // index page. A present but empty value stays empty here, unlike HomeURL and ImageURL.
        s.SokuhoURL = agencyGiven ? DefaultSokuhoURL()
                                  : WithoutIndexPage(ini.ReadString(kSokuho, QStringLiteral("URL"),
                                                                    DefaultSokuhoURL()));
    });
    readInt(kSokuho, QStringLiteral("Interval"), s.SokuhoInterval, d.SokuhoInterval);
    readBool(kSokuho, QStringLiteral("SoundEnabled"), s.SoundEnabled, d.SoundEnabled);
    Guarded(name, [&] {
        s.SoundFile = ini.ReadString(kSokuho, QStringLiteral("SoundFile"), DefaultSoundFile());
    });
    readInt(kSokuho, QStringLiteral("SoundVolume"), s.SoundVolume, d.SoundVolume);
    Guarded(name, [&] {
        s.LastDateTime = ini.ReadDateTime(kSokuho, QStringLiteral("LastDateTime"), d.LastDateTime);
    });

    readBool(kFeed, QStringLiteral("Enabled"), s.FeedEnabled, d.FeedEnabled);
    Guarded(name, [&] {
        // A number outside the range goes to the nearest bound, 10 to 30 and 900 to 600; a text
        // that is no number gives the default of 60.
        s.FeedInterval =
            std::clamp(ini.ReadInteger(kFeed, QStringLiteral("Interval"), d.FeedInterval),
                       MinFeedInterval, MaxFeedInterval);
    });

    // Out of range, also beyond what an integer holds: the nearest bound; not a number: the
    // default. Either is logged.
    const auto readBounded = [&](const QString& key, std::atomic<int>& value,
                                 const std::atomic<int>& def, int highest) {
        Guarded(name, [&] {
            // Read as text because ReadInteger gives the default for anything it cannot read,
            // which would hide the difference between a word and a number too large.
            const QString text = ini.ReadString(kRetention, key, QString()).trimmed();
            // Set before any check: an absent or empty key returns with the default and no log
            // line, and the message for a text that is no number reports this value.
            value = def.load();
            if (text.isEmpty())
                return;
            const bool negative = text.startsWith(QLatin1Char('-'));
            // The sign is cut off so that the digit test below sees the number alone; a lone "-"
            // leaves nothing and counts as not a number.
            const QString digits =
                negative || text.startsWith(QLatin1Char('+')) ? text.mid(1) : text;
            int stored = 0;
            if (TryParseIniInteger(text, stored)) {
                value = std::clamp(stored, 0, highest);
                // The clamp changed nothing, so the number was in range and there is nothing to
                // log. For Days, 4000 becomes 3650 and -5 becomes 0, and both go on to the message
                // at the end.
                if (value == stored)
                    return;
            } else if (!digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](QChar c) {
                           // Plain decimal digits only. A hexadecimal text that could not be
                           // parsed fails here and gets the default instead of a bound.
                           return c >= QLatin1Char('0') && c <= QLatin1Char('9');
                       })) {
                // Decimal digits that did not parse are beyond an int: 99999999999 gives the
                // highest value, -99999999999 gives 0.
                value = negative ? 0 : highest;
            } else {
                WriteErrorLog(name, QStringLiteral("%1/%2=%3 is not a number: %4 is used")
                                        .arg(kRetention, key, text)
                                        .arg(value.load()));
                return;
            }
            WriteErrorLog(name, QStringLiteral("%1/%2=%3 is out of range 0 to %4: %5 is used")
                                    .arg(kRetention, key, text)
                                    .arg(highest)
                                    .arg(value.load()));
        });
    };
    readBounded(QStringLiteral("Days"), s.RetentionDays, d.RetentionDays, kMaxRetentionDays);
    readBounded(QStringLiteral("MaxMB"), s.RetentionMaxMB, d.RetentionMaxMB, kMaxRetentionMB);
    readBounded(QStringLiteral("MinFreeMB"), s.MinFreeMB, d.MinFreeMB, kMaxMinFreeMB);
    ReadWebIni(ini, s);
}

// Reads the [Web] section alone and leaves the other settings untouched. ReadIni ends with it, and
// its failures are logged under ReadIni's name.
void ReadWebIni(const IniFile& ini, TSettings& s) {
    const TSettings& d = BuiltIn();
    const QString name = QStringLiteral("TOrvaneraForm.ReadIni");
    Guarded(name,
            [&] { s.WebEnabled = ini.ReadBool(kWeb, QStringLiteral("Enabled"), d.WebEnabled); });
    Guarded(name, [&] {
        const QString text = ini.ReadString(kWeb, QStringLiteral("Port"), QString()).trimmed();
        int port = d.WebPort;
        // The default stands unless a valid port replaces it, so an absent or empty key needs no
        // more work and is not logged.
        s.WebPort = d.WebPort.load();
        if (text.isEmpty())
            return;
        // A port out of range is not moved to the nearest bound: 80 gives 8765, with a log line.
        if (TryParseIniInteger(text, port) && port >= kMinWebPort && port <= kMaxWebPort) {
            s.WebPort = port;
            return;
        }
        WriteErrorLog(name, QStringLiteral("%1/Port=%2 is not a port from %3 to %4: %5 is used")
                                .arg(kWeb, text)
                                .arg(kMinWebPort)
                                .arg(kMaxWebPort)
                                .arg(d.WebPort.load()));
    });
    Guarded(name, [&] {
        const QString text = ini.ReadString(kWeb, QStringLiteral("Listen"), kListenLocal).trimmed();
        // Only the exact word "lan" switches WebLan on. Any other text, even "LAN" or a present
        // but empty value, keeps the page on the local address and is logged; an absent key gives
        // local without a message.
        s.WebLan = text == kListenLan;
        if (text != kListenLan && text != kListenLocal)
            WriteErrorLog(name, QStringLiteral("%1/Listen=%2 is neither %3 nor %4: %3 is used")
                                    .arg(kWeb, text, kListenLocal, kListenLan));
    });
    Guarded(name, [&] {
        const QString stored = ini.ReadString(kWeb, QStringLiteral("Key"), QString());
        s.WebKey = stored.isEmpty() ? QString() : DecodePassword(stored);
    });
}

// Changes the store in memory; the file follows when UpdateFile is called. A key whose step fails
// before its write keeps the value it had in the store.
void WriteIni(IniFile& ini, const TSettings& s, const QStringList& lastVols) {
    const QString name = QStringLiteral("TOrvaneraForm.WriteIni");
    const auto step = [&](auto write) {
        Guarded(name, write);
    };
    // The addresses of a run against a site named on the command line hold for that run only,
    // also when changed in the settings dialog: the stored ones stay as they are.
    const bool storeAddresses = !AgencyBaseGiven();

    step([&] { ini.WriteBool(kForm, QStringLiteral("SnapScreen"), s.SnapScreen); });
    step([&] { ini.WriteInteger(kForm, QStringLiteral("FrameDirection"), s.FrameDirection); });

    step([&] { ini.WriteString(kFrame, QStringLiteral("Color"), ColorToIniText(s.FrameColor)); });
    step([&] { ini.WriteBool(kFrame, QStringLiteral("ImageAutoSave"), s.ImageAutoSave); });
    step([&] {
        ini.WriteBool(kFrame, QStringLiteral("DeleteImageFolderOnQuit"), s.DeleteImageFolderOnQuit);
    });
    step([&] {
        // An empty list is not written, so the names stored before stay in the file.
        if (!s.RecentVolsList.isEmpty())
            ini.WriteString(kFrame, QStringLiteral("RecentVols"), JoinCommaList(s.RecentVolsList));
    });
    // Written even when empty, unlike RecentVols, so that a run ending without entries clears the
    // list of the run before.
    step([&] { ini.WriteString(kFrame, QStringLiteral("LastVols"), JoinCommaList(lastVols)); });
    step([&] {
        ini.WriteBool(kFrame, QStringLiteral("AutoLevelAdjustment"), s.AutoLevelAdjustment);
    });
    step([&] { ini.WriteBool(kFrame, QStringLiteral("HourlyImages"), s.HourlyImages); });
    step([&] {
        ini.WriteBool(kFrame, QStringLiteral("SmallBitmapAutoLevels"), s.SmallBitmapAutoLevels);
    });

    if (storeAddresses) {
        step([&] { ini.WriteString(kHttp, QStringLiteral("HomeURL"), s.HomeURL); });
        step([&] { ini.WriteString(kHttp, QStringLiteral("ImageURL"), s.ImageURL); });
    }
    step([&] { ini.WriteInteger(kHttp, QStringLiteral("Interval"), s.AccessInterval); });
    step([&] { ini.WriteString(kHttp, QStringLiteral("UserAgent"), s.UserAgent); });

    step([&] { ini.WriteInteger(kPlay, QStringLiteral("Interval"), s.PlayInterval); });
    step([&] { ini.WriteBool(kPlay, QStringLiteral("Loop"), s.PlayLoop); });

    step([&] {
        // The text read is written back while it still names the folder in use.
        const QString folder = s.ImageFolder;
        // With the settings file in /data/conf, the text "pics" names /data/conf/pics and is
        // stored as "pics" while that folder is in use. Once ImageFolder is /data/other the two
        // differ, and the full path is stored.
        const bool asRead = !s.ImageFolderText.isEmpty() &&
                            ResolveImageFolder(s.ImageFolderText, SettingsFolderOf(ini)) == folder;
        ini.WriteString(kFolder, QStringLiteral("Images"), asRead ? s.ImageFolderText : folder);
    });

    step([&] { ini.WriteBool(kProxy, QStringLiteral("Enabled"), s.ProxyEnabled); });
    step([&] { ini.WriteString(kProxy, QStringLiteral("Server"), s.ProxyServer); });
    step([&] { ini.WriteInteger(kProxy, QStringLiteral("Port"), s.ProxyPort); });
    step([&] { ini.WriteBool(kProxy, QStringLiteral("AuthEnabled"), s.ProxyAuthEnabled); });
    step([&] { ini.WriteString(kProxy, QStringLiteral("Username"), s.ProxyUsername); });
    step([&] {
        // One copy serves both the sealing and the test below, so the two judge the same text even
        // though the setting is shared between threads.
        const QString password = s.ProxyPassword;
        const QString stored = EncodePassword(password);
        // A password that could not be sealed keeps the value already stored: it is never
        // written readable, and never silently dropped.
        if (password.isEmpty() || !stored.isEmpty())
            ini.WriteString(kProxy, QStringLiteral("Password"), stored);
    });

    step([&] { ini.WriteBool(kSokuho, QStringLiteral("Enabled"), s.SokuhoEnabled); });
    if (storeAddresses)
        step([&] { ini.WriteString(kSokuho, QStringLiteral("URL"), s.SokuhoURL); });
    step([&] { ini.WriteInteger(kSokuho, QStringLiteral("Interval"), s.SokuhoInterval); });
    step([&] { ini.WriteBool(kSokuho, QStringLiteral("SoundEnabled"), s.SoundEnabled); });
    step([&] { ini.WriteString(kSokuho, QStringLiteral("SoundFile"), s.SoundFile); });
    step([&] { ini.WriteInteger(kSokuho, QStringLiteral("SoundVolume"), s.SoundVolume); });
    step([&] { ini.WriteDateTime(kSokuho, QStringLiteral("LastDateTime"), s.LastDateTime); });

    step([&] { ini.WriteBool(kFeed, QStringLiteral("Enabled"), s.FeedEnabled); });
    step([&] { ini.WriteInteger(kFeed, QStringLiteral("Interval"), s.FeedInterval); });
    step([&] { ini.WriteInteger(kRetention, QStringLiteral("Days"), s.RetentionDays); });
    step([&] { ini.WriteInteger(kRetention, QStringLiteral("MaxMB"), s.RetentionMaxMB); });
    step([&] { ini.WriteInteger(kRetention, QStringLiteral("MinFreeMB"), s.MinFreeMB); });
    step([&] { ini.WriteString(kBasic, QStringLiteral("Language"), s.Language); });
    step([&] { WriteWebSection(ini, s); });
}

// Stores the web settings without waiting for the exit. UpdateFile rewrites the whole file, so
// other changes already made in ini are saved with them, while settings not yet passed to WriteIni
// stay as stored.
bool StoreWebIni(IniFile& ini, const TSettings& s) {
    const QString name = QStringLiteral("TWebSettings.Store");
    // A failure here is logged but does not stop the update, so the result tells only whether the
    // file was written.
    Guarded(name, [&] { WriteWebSection(ini, s); });
    if (ini.UpdateFile())
        return true;
    // UpdateFile also refuses when the file could not be read at the start, to keep its content;
    // WriteError then gives the reason.
    WriteErrorLog(name, ini.WriteError());
    return false;
}

// Changes the values in memory only. The image folder, the recent cameras, LastDateTime, the two
// automatic level settings and the [Web] settings keep their values. A new setting that a reset
// should cover needs a line here.
void ResetSettingsToDefaults(TSettings& s) {
    const TSettings& d = BuiltIn();
    s.Language = d.Language;
    // The load() is needed because one atomic cannot be assigned to another.
    s.SnapScreen = d.SnapScreen.load();
    s.FrameDirection = d.FrameDirection.load();
    s.FrameColor = d.FrameColor.load();
    s.ImageAutoSave = d.ImageAutoSave.load();
    s.DeleteImageFolderOnQuit = d.DeleteImageFolderOnQuit.load();
    s.HourlyImages = d.HourlyImages.load();
    // While a base is given these functions name its pages, so a reset does not take the run back
    // to the built-in site.
    s.HomeURL = DefaultCameraListURL();
    s.ImageURL = DefaultImageURL();
    s.AccessInterval = d.AccessInterval.load();
    s.UserAgent = d.UserAgent.get();
    s.PlayInterval = d.PlayInterval.load();
    s.PlayLoop = d.PlayLoop.load();
    s.ProxyEnabled = d.ProxyEnabled.load();
    s.ProxyServer = QString();
    s.ProxyPort = d.ProxyPort.load();
    s.ProxyAuthEnabled = d.ProxyAuthEnabled.load();
    s.ProxyUsername = QString();
    s.ProxyPassword = QString();
    s.SokuhoEnabled = d.SokuhoEnabled.load();
    // Stripped as ReadIni does for an absent URL key, so without a given base a reset and an empty
    // settings file lead to the same address.
    s.SokuhoURL = WithoutIndexPage(DefaultSokuhoURL());
    s.SokuhoInterval = d.SokuhoInterval.load();
    s.SoundEnabled = d.SoundEnabled.load();
    s.SoundFile = DefaultSoundFile();
    s.SoundVolume = d.SoundVolume.load();
    s.FeedEnabled = d.FeedEnabled.load();
    s.FeedInterval = d.FeedInterval.load();
    // Both limits go back to 0, which means no age limit and no cap: after a reset no picture is
    // too old or too many.
    s.RetentionDays = d.RetentionDays.load();
    s.RetentionMaxMB = d.RetentionMaxMB.load();
    s.MinFreeMB = d.MinFreeMB.load();
}
