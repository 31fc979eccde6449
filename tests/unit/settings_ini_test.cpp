/*
 * Passes settings files through a read into TSettings and a save back, then checks the values in
 * memory, the text on disk and the error log. Most tests go through ReadAndSave, which leaves the
 * settings, the last camera names and the file read back in a RoundTrip. SettingsFixture supplies
 * the program folder and the password key path. The key path, the agency base, HOME and the
 * working folder outlive a single object, so a test that changes one has to put it back.
 */
#include "TestSupport.h"
#include "common/AppGlobals.h"
#include "settings/IniFile.h"
#include "settings/Password.h"
#include "settings/Settings.h"
#include "settings/SettingsIni.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {
// A program folder with its own settings file and password key.
struct SettingsFixture {
    // Declared before ini, whose initialiser asks it for a path; members are initialised in the
    // order of declaration.
    TempAppPath app;
    QString ini = app.file(QStringLiteral("Tesmora.ini"));
    SettingsFixture() { SetPasswordKeyFile(app.file(QStringLiteral("key/password.key"))); }
    // Runs before app is destroyed, so the key path no longer points into this test's folder when
    // that goes.
    ~SettingsFixture() { SetPasswordKeyFile(QString()); }
};

QString Bool(bool b) {
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

// Reads a file holding the given lines, then saves it again; returns the file read back.
struct RoundTrip {
    TSettings settings;
    QStringList lastVols;
    // Empty until ReadAndSave has saved the file and opened it again; tests use it only after that
    // call.
    std::optional<IniFile> saved;
};

// Null content leaves the file on disk as it is: either there is none, or it is the one an earlier
// call saved. Without slots, the names just read are written back, as in a run where no camera
// changed.
void ReadAndSave(const QString& path, const QByteArray& content, RoundTrip& r,
                 const std::optional<QStringList>& slots = std::nullopt) {
    // Tests for null and not for empty, so that an empty but non-null content would still be
    // written as an empty file.
    if (!content.isNull()) {
        ASSERT_TRUE(WriteWholeFile(path, content));
    }
    IniFile ini(path);
    ReadIni(ini, r.settings, r.lastVols);
    // Writes into the same IniFile that was read, which is how sections and keys the settings do
    // not know stay in the file.
    WriteIni(ini, r.settings, slots.value_or(r.lastVols));
    ASSERT_TRUE(ini.UpdateFile());
    // A fresh IniFile, so that the checks see what reached the disk and not what the first object
    // still holds.
    r.saved.emplace(path);
}
} // namespace

TEST(SettingsIni, EachKeyFromStoredToMemoryToWritten) {
    using Show = std::function<QString(const TSettings&, const QStringList&)>;
    // One row follows a single key: the text in the file, the value in memory after the read, and
    // the text after the save. A corrected value is also saved corrected: feed interval 10 becomes
    // 30 in memory and 30 in the file.
    struct Case {
        const char* name;
        const char* section;
        const char* key;
        std::optional<QString> stored; // nullopt: key absent
        // Turns the setting into text, so that numbers, booleans and lists fit in one table.
        Show show;
        QString inMemory;
        std::optional<QString> written; // nullopt: no key written
    };
    // Hexadecimal without padding, so $0000FF shows as ff. Decimal and 0x forms are read too, but
    // the save uses the $ form with six digits.
    const auto color = [](const TSettings& s, const QStringList&) {
        return QString::number(s.FrameColor.load(), 16);
    };
    // Only 60 to 360 is accepted. Anything else falls back to 120 instead of moving to the nearest
    // bound: 361 gives 120, not 360.
    const auto interval = [](const TSettings& s, const QStringList&) {
        return QString::number(s.AccessInterval.load());
    };
    // The separator makes empty entries visible. Reading LastVols drops them, so ",,A,," shows as
    // A alone.
    const auto last = [](const TSettings&, const QStringList& l) {
        return l.join(QLatin1Char('|'));
    };
    // Unlike LastVols, this list keeps an inner empty entry: "A,,B," shows as A||B. The comma at
    // the end closes B and adds no entry.
    const auto recent = [](const TSettings& s, const QStringList&) {
        return s.RecentVolsList.join(QLatin1Char('|'));
    };
    // Any number but 0 is true and is saved as 1. A word is no number and gives the default, so
    // even "off" ends up true.
    const auto snap = [](const TSettings& s, const QStringList&) {
        return Bool(s.SnapScreen);
    };
    // An empty address counts as an absent one, and both give the default.
    const auto home = [](const TSettings& s, const QStringList&) {
        return s.HomeURL.get();
    };
    // Here empty and absent differ: an empty user agent is kept, and only a missing key gives the
    // default.
    const auto agent = [](const TSettings& s, const QStringList&) {
        return s.UserAgent.get();
    };
    // A trailing index.html is cut until none is left: index.htindex.htmlml loses its inner
    // index.html, which leaves another index.html, and that goes too. The comparison minds case,
    // so INDEX.HTML stays.
    const auto sokuho = [](const TSettings& s, const QStringList&) {
        return s.SokuhoURL.get();
    };
    const auto volume = [](const TSettings& s, const QStringList&) {
        return QString::number(s.SoundVolume.load());
    };
    // A number outside 0 to 65535 becomes 0 and is not moved to the nearest bound.
    const auto port = [](const TSettings& s, const QStringList&) {
        return QString::number(s.ProxyPort.load());
    };
    // The value counts days from 1899/12/30, with the time of day as a fraction. 2016/12/06 is day
    // 42710, and 14:03 is 843 of 1440 minutes, or 0.585417. Unreadable text gives 0, which is
    // saved as the bare date 1899/12/30.
    const auto lastTime = [](const TSettings& s, const QStringList&) {
        return QString::number(s.LastDateTime.load(), 'f', 6);
    };
    // Shows both keys, so a row that stores one also checks the default of the other. The interval
    // is held within 30 to 600: 10 gives 30 and 900 gives 600.
    const auto feed = [](const TSettings& s, const QStringList&) {
        return Bool(s.FeedEnabled) + QLatin1Char(' ') + QString::number(s.FeedInterval.load());
    };
    // Held within 0 to 3650, while text that is no number gives 0.
    const auto days = [](const TSettings& s, const QStringList&) {
        return QString::number(s.RetentionDays.load());
    };
    const auto maxMB = [](const TSettings& s, const QStringList&) {
        return QString::number(s.RetentionMaxMB.load());
    };
    // An absent key gives 1024 but a stored 0 stays 0, so the two must not be treated alike.
    const auto minFree = [](const TSettings& s, const QStringList&) {
        return QString::number(s.MinFreeMB.load());
    };
    // A port outside 1024 to 65535 gives 8765, not the nearest bound. Listen is lan only for that
    // very word; an unknown word such as "all" falls back to local and is saved so.
    const auto web = [](const TSettings& s, const QStringList&) {
        return Bool(s.WebEnabled) + QLatin1Char(' ') + QString::number(s.WebPort.load()) +
               (s.WebLan ? QStringLiteral(" lan") : QStringLiteral(" local"));
    };
    const QString base = QStringLiteral("http://127.0.0.1:1/");
    const Case cases[] = {
        {"color absent", "Frame", "Color", std::nullopt, color, "ff2020", "$FF2020"},
        {"color red in $ form", "Frame", "Color", "$0000FF", color, "ff", "$0000FF"},
        {"color in decimal", "Frame", "Color", "255", color, "ff", "$0000FF"},
        {"color in 0x form", "Frame", "Color", "0x20", color, "20", "$000020"},
        {"color not a number", "Frame", "Color", "red", color, "ff2020", "$FF2020"},
        {"interval 59", "Http", "Interval", "59", interval, "120", "120"},
        {"interval 60", "Http", "Interval", "60", interval, "60", "60"},
        {"interval 360", "Http", "Interval", "360", interval, "360", "360"},
        {"interval 361", "Http", "Interval", "361", interval, "120", "120"},
        {"interval not a number", "Http", "Interval", "fast", interval, "120", "120"},
        {"boolean 2", "Form", "SnapScreen", "2", snap, "true", "1"},
        {"boolean -1", "Form", "SnapScreen", "-1", snap, "true", "1"},
        {"boolean 0", "Form", "SnapScreen", "0", snap, "false", "0"},
        {"boolean word", "Form", "SnapScreen", "off", snap, "true", "1"},
        {"home empty", "Http", "HomeURL", "", home, DefaultCameraListURL(), DefaultCameraListURL()},
        {"home absent", "Http", "HomeURL", std::nullopt, home, DefaultCameraListURL(),
         DefaultCameraListURL()},
        {"home set", "Http", "HomeURL", base + "v.php", home, base + "v.php", base + "v.php"},
        {"user agent empty", "Http", "UserAgent", "", agent, "", ""},
        {"user agent absent", "Http", "UserAgent", std::nullopt, agent, "Orvane v1", "Orvane v1"},
        {"sokuho index page", "Sokuho", "URL", base + "funkasokuho/index.html", sokuho,
         base + "funkasokuho/", base + "funkasokuho/"},
        {"sokuho index page left by removing one", "Sokuho", "URL", base + "index.htindex.htmlml",
         sokuho, base, base},
        {"sokuho index page upper case", "Sokuho", "URL", base + "INDEX.HTML", sokuho,
         base + "INDEX.HTML", base + "INDEX.HTML"},
        {"sokuho absent", "Sokuho", "URL", std::nullopt, sokuho, DefaultSokuhoURL(),
         DefaultSokuhoURL()},
        {"volume unchecked", "Sokuho", "SoundVolume", "-20000", volume, "-20000", "-20000"},
        {"port 65535", "Proxy", "Port", "65535", port, "65535", "65535"},
        {"port 70000 names no port", "Proxy", "Port", "70000", port, "0", "0"},
        {"port below 0", "Proxy", "Port", "-1", port, "0", "0"},
        {"last time unreadable", "Sokuho", "LastDateTime", "someday", lastTime, "0.000000",
         "1899/12/30"},
        {"last time", "Sokuho", "LastDateTime", "2016/12/06 14:03:00", lastTime, "42710.585417",
         "2016/12/06 14:03:00"},
        {"last vols empties dropped, slots written as given", "Frame", "LastVols", ",,A,,", last,
         "A", "A,,,,"},
        {"last vols absent", "Frame", "LastVols", std::nullopt, last, "", "A,,,,"},
        {"recent vols absent stays unwritten", "Frame", "RecentVols", std::nullopt, recent, "",
         std::nullopt},
        {"recent vols", "Frame", "RecentVols", "桜島,阿蘇山,", recent, "桜島|阿蘇山",
         "桜島,阿蘇山,"},
        {"recent vols inner empty kept", "Frame", "RecentVols", "A,,B,", recent, "A||B", "A,,B,"},
        {"feed absent", "Feed", "Interval", std::nullopt, feed, "true 60", "60"},
        {"feed interval below 30", "Feed", "Interval", "10", feed, "true 30", "30"},
        {"feed interval above 600", "Feed", "Interval", "900", feed, "true 600", "600"},
        {"feed off", "Feed", "Enabled", "0", feed, "false 60", "0"},
        {"days absent", "Retention", "Days", std::nullopt, days, "0", "0"},
        {"days 30", "Retention", "Days", "30", days, "30", "30"},
        {"days 3650", "Retention", "Days", "3650", days, "3650", "3650"},
        {"days above the bound", "Retention", "Days", "3651", days, "3650", "3650"},
        {"days below the bound", "Retention", "Days", "-1", days, "0", "0"},
        {"days not a number", "Retention", "Days", "week", days, "0", "0"},
        {"cap above the bound", "Retention", "MaxMB", "10000001", maxMB, "10000000", "10000000"},
        {"cap", "Retention", "MaxMB", "500", maxMB, "500", "500"},
        {"free space absent", "Retention", "MinFreeMB", std::nullopt, minFree, "1024", "1024"},
        {"free space never", "Retention", "MinFreeMB", "0", minFree, "0", "0"},
        {"free space below the bound", "Retention", "MinFreeMB", "-5", minFree, "0", "0"},
        {"web absent: off on 8765, local", "Web", "Port", std::nullopt, web, "false 8765 local",
         "8765"},
        {"web on", "Web", "Enabled", "1", web, "true 8765 local", "1"},
        {"web port 1024", "Web", "Port", "1024", web, "false 1024 local", "1024"},
        {"web port 65535", "Web", "Port", "65535", web, "false 65535 local", "65535"},
        {"web port below 1024", "Web", "Port", "1023", web, "false 8765 local", "8765"},
        {"web port above 65535", "Web", "Port", "65536", web, "false 8765 local", "8765"},
        {"web port not a number", "Web", "Port", "http", web, "false 8765 local", "8765"},
        {"web on the network", "Web", "Listen", "lan", web, "false 8765 lan", "lan"},
        {"web listen unknown", "Web", "Listen", "all", web, "false 8765 local", "local"},
    };
    for (const Case& c : cases) {
        // A new program folder for each row, so no file or folder from the row before can affect
        // it.
        SettingsFixture f;
        const QString section = QString::fromUtf8(c.section);
        const QString key = QString::fromUtf8(c.key);
        // For an absent key the file still exists and holds an unrelated section, which is a
        // different case from having no file.
        QByteArray content("[Unused]\r\nx=1\r\n");
        if (c.stored)
            content = QStringLiteral("[%1]\r\n%2=%3\r\n").arg(section, key, *c.stored).toUtf8();
        RoundTrip r;
        // One name and three empty slots. Each slot is written with a comma after it, which gives
        // "A,,,," whatever LastVols held before.
        ReadAndSave(f.ini, content, r, QStringList{QStringLiteral("A"), {}, {}, {}});
        EXPECT_EQ(c.show(r.settings, r.lastVols), c.inMemory) << c.name;
        // Checked apart from the value, because RecentVols stays unwritten when the key was absent
        // and the list is empty.
        EXPECT_EQ(r.saved->ValueExists(section, key), c.written.has_value()) << c.name;
        if (c.written) {
            // The fallback text tells a missing key from one with an empty value.
            EXPECT_EQ(r.saved->ReadString(section, key, QStringLiteral("<absent>")), *c.written)
                << c.name;
        }
    }
}

TEST(SettingsIni, NoFileGivesEveryDefaultAndTheSaveWritesEverySectionInOrder) {
    SettingsFixture f;
    RoundTrip r;
    // The null content leaves the folder without a settings file. The four empty slots are written
    // as four commas.
    ReadAndSave(f.ini, QByteArray(), r, QStringList{{}, {}, {}, {}});
    const TSettings& s = r.settings;
    EXPECT_TRUE(s.SnapScreen);
    EXPECT_EQ(s.FrameColor, 0xFF2020);
    EXPECT_EQ(s.ImageURL.get(), DefaultImageURL());
    EXPECT_EQ(s.ImageFolder.get(), f.app.file(QStringLiteral("Images")));
    // With no folder stored, the default one is not just named but also created.
    EXPECT_TRUE(QDir(f.app.file(QStringLiteral("Images"))).exists());
    EXPECT_EQ(s.SoundFile.get(), f.app.file(QStringLiteral("Beep.wma")));
    EXPECT_EQ(s.PlayInterval, 2000);
    EXPECT_EQ(s.SokuhoInterval, 180);
    EXPECT_EQ(s.SoundVolume, -1000);
    EXPECT_TRUE(r.lastVols.isEmpty());

    // The five values go in with a single arg call, so a percent sign inside an address or path is
    // not taken for the next placeholder.
    const QString expected =
        QStringLiteral(
            "[Form]\r\nSnapScreen=1\r\nFrameDirection=0\r\n\r\n"
            "[Frame]\r\nColor=$FF2020\r\nImageAutoSave=1\r\nDeleteImageFolderOnQuit=0\r\n"
            "LastVols=,,,,\r\nAutoLevelAdjustment=1\r\nHourlyImages=0\r\n"
            "SmallBitmapAutoLevels=1\r\n\r\n"
            "[Http]\r\nHomeURL=%1\r\nImageURL=%2\r\nInterval=120\r\nUserAgent=Orvane v1\r\n\r\n"
            "[Play]\r\nInterval=2000\r\nLoop=0\r\n\r\n"
            "[Folder]\r\nImages=%3\r\n\r\n"
            "[Proxy]\r\nEnabled=0\r\nServer=\r\nPort=0\r\nAuthEnabled=0\r\nUsername=\r\n"
            "Password=\r\n\r\n"
            "[Sokuho]\r\nEnabled=0\r\nURL=%4\r\nInterval=180\r\nSoundEnabled=1\r\n"
            "SoundFile=%5\r\nSoundVolume=-1000\r\nLastDateTime=1899/12/30\r\n\r\n"
            "[Feed]\r\nEnabled=1\r\nInterval=60\r\n\r\n"
            "[Retention]\r\nDays=0\r\nMaxMB=0\r\nMinFreeMB=1024\r\n\r\n"
            "[Basic]\r\nLanguage=auto\r\n\r\n"
            "[Web]\r\nEnabled=0\r\nPort=8765\r\nListen=local\r\nKey=\r\n\r\n")
            .arg(DefaultCameraListURL(), DefaultImageURL(), f.app.file(QStringLiteral("Images")),
                 DefaultSokuhoURL(), f.app.file(QStringLiteral("Beep.wma")));
    // Comparing the whole file also fixes the order of sections and keys, the CRLF line ends and
    // the blank line after each section. There is no RecentVols line.
    EXPECT_EQ(QString::fromUtf8(ReadWholeFile(f.ini)), expected);
}

TEST(SettingsIni, EveryStoredValueSurvivesAReadAndASave) {
    SettingsFixture f;
    const QString folder = f.app.file(QStringLiteral("写真/火山"));
    // Nearly every value differs from its default, so a key that was not read would come back
    // changed. The section MainForm and the key OldKey, which a save without a file does not
    // produce, must stay in their places.
    const QByteArray content =
        QStringLiteral(
            "[MainForm]\r\nLeft=10\r\nTop=20\r\n\r\n"
            "[Form]\r\nSnapScreen=0\r\nFrameDirection=1\r\n\r\n"
            "[Frame]\r\nColor=$00FF00\r\nImageAutoSave=0\r\nDeleteImageFolderOnQuit=1\r\n"
            "RecentVols=桜島,\r\nLastVols=B,C,,,\r\nAutoLevelAdjustment=0\r\nHourlyImages=1\r\n"
            "SmallBitmapAutoLevels=0\r\nOldKey=kept\r\n\r\n"
            "[Http]\r\nHomeURL=h\r\nImageURL=i\r\nInterval=300\r\nUserAgent=UA\r\n\r\n"
            "[Play]\r\nInterval=500\r\nLoop=1\r\n\r\n"
            "[Folder]\r\nImages=%1\r\n\r\n"
            "[Proxy]\r\nEnabled=1\r\nServer=proxy.local\r\nPort=8080\r\nAuthEnabled=1\r\n"
            "Username=me\r\nPassword=\r\n\r\n"
            "[Sokuho]\r\nEnabled=1\r\nURL=s/\r\nInterval=60\r\nSoundEnabled=0\r\n"
            "SoundFile=/x/音.wav\r\nSoundVolume=-500\r\nLastDateTime=2024/05/01 08:09:10\r\n\r\n"
            "[Feed]\r\nEnabled=0\r\nInterval=120\r\n\r\n"
            "[Retention]\r\nDays=30\r\nMaxMB=2048\r\nMinFreeMB=0\r\n\r\n"
            "[Basic]\r\nLanguage=en\r\n\r\n"
            "[Web]\r\nEnabled=1\r\nPort=9000\r\nListen=lan\r\nKey=\r\n\r\n")
            .arg(folder)
            .toUtf8();
    RoundTrip r;
    // No slots are given, so the names just read, B and C, are the ones written.
    ReadAndSave(f.ini, content, r);
    EXPECT_EQ(r.lastVols, (QStringList{QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_TRUE(QDir(folder).exists());
    EXPECT_EQ(r.settings.ProxyPort, 8080);
    EXPECT_EQ(r.settings.FrameDirection, 1);
    // Written back unchanged, except LastVols which carries the slots the caller gave.
    QByteArray expected = content;
    // The read drops the empty fields, so only two slots remain, each closed by its comma.
    expected.replace("LastVols=B,C,,,", "LastVols=B,C,");
    EXPECT_EQ(ReadWholeFile(f.ini), expected);
}

// Whatever the file holds, the next start reads what this one saved: the same cameras, and the
// same file when saved again.
TEST(SettingsIni, WhatIsSavedReadsBackTheSame) {
    struct Case {
        const char* name;
        QByteArray stored;
        QStringList lastVols;
    };
    // These values are hard to keep stable: names that begin or end with blanks or control
    // characters, empty fields in front of them, and lines ended by a bare carriage return or line
    // feed. A name with such a start must not lose it when the saved value is read again.
    const Case cases[] = {
        {"control character after an empty field, bare carriage return line end",
         QByteArray("[Frame]\rLastVols=,\x10s"),
         {QStringLiteral("\x10s")}},
        {"name of blanks and control characters only",
         QByteArray("[Frame]\nLastVols=, \x10,A"),
         {QStringLiteral(" \x10"), QStringLiteral("A")}},
        {"padded names behind empty fields",
         QByteArray("[Frame]\r\nLastVols=,,\t浅間山 ,\x7f桜島\x01,,\r\n"),
         {QStringLiteral("\t浅間山 "), QStringLiteral("\x7f桜島\x01")}},
        {"recent list with empty and padded names",
         QByteArray("[Frame]\rRecentVols=\x01, A,,\x02\r\rLastVols=\r"),
         {}},
        {"index page that removing one leaves",
         QByteArray("[Sokuho]\nURL=index.htindex.htmlml"),
         {}},
    };
    for (const Case& c : cases) {
        SettingsFixture f;
        RoundTrip first;
        ReadAndSave(f.ini, c.stored, first);
        // Taken before the second save overwrites the file, for the last comparison in this loop.
        const QByteArray saved = ReadWholeFile(f.ini);
        RoundTrip second;
        // Null content, so this reads the file the first round saved.
        ReadAndSave(f.ini, QByteArray(), second);
        // Guards against a result that is stable but wrong; the checks after it only compare the
        // two rounds.
        EXPECT_EQ(first.lastVols, c.lastVols) << c.name;
        EXPECT_EQ(second.lastVols, first.lastVols) << c.name;
        EXPECT_EQ(second.settings.RecentVolsList, first.settings.RecentVolsList) << c.name;
        // If the first read cut index.html only once, it would save an address still ending in
        // index.html, and the second read would then give a different one.
        EXPECT_EQ(second.settings.SokuhoURL.get(), first.settings.SokuhoURL.get()) << c.name;
        EXPECT_EQ(ReadWholeFile(f.ini), saved) << c.name;
    }
}

TEST(SettingsIni, SiteGivenOnTheCommandLineHoldsForTheRunAndLeavesTheStoredAddresses) {
    const QString site = QStringLiteral("http://127.0.0.1:2/");
    struct Case {
        const char* name;
        QByteArray stored;
    };
    // The three states an address can have in the file. Each must be found again as it was: the
    // stored index.html stays uncut, an empty value is not filled in, and a missing key is not
    // added.
    const Case cases[] = {
        {"stored", "[Http]\r\nHomeURL=http://127.0.0.1:1/v.php\r\nImageURL=http://127.0.0.1:1/g/"
                   "\r\n\r\n[Sokuho]\r\nURL=http://127.0.0.1:1/s/index.html\r\n\r\n"},
        {"empty", "[Http]\r\nHomeURL=\r\nImageURL=\r\n\r\n[Sokuho]\r\nURL=\r\n\r\n"},
        {"absent", "[Http]\r\nInterval=120\r\n\r\n[Sokuho]\r\nInterval=180\r\n\r\n"},
    };
    const std::pair<const char*, const char*> addresses[] = {
        {"Http", "HomeURL"}, {"Http", "ImageURL"}, {"Sokuho", "URL"}};
    for (const Case& c : cases) {
        SettingsFixture f;
        ASSERT_TRUE(WriteWholeFile(f.ini, c.stored));
        // Opened before the save, to keep the stored state for the comparison with the file
        // afterwards.
        const IniFile before(f.ini);
        // Set before ReadIni, which then derives all three addresses from this site, even where
        // the file holds others.
        SetAgencyBase(site);
        IniFile ini(f.ini);
        TSettings s;
        QStringList last;
        ReadIni(ini, s, last);
        EXPECT_EQ(s.HomeURL.get(), site + QStringLiteral("volc_img.php")) << c.name;
        EXPECT_EQ(s.ImageURL.get(), site + QStringLiteral("gazo/")) << c.name;
        EXPECT_EQ(s.SokuhoURL.get(), site + QStringLiteral("funkasokuho/")) << c.name;
        // Changed in the settings dialog during the run: still not stored.
        s.HomeURL = QStringLiteral("http://127.0.0.1:3/volc_img.php");
        WriteIni(ini, s, last);
        ASSERT_TRUE(ini.UpdateFile());
        // Cleared only after the save, because WriteIni has to know that a site was given in order
        // to leave the stored addresses alone.
        SetAgencyBase(QString());

        const IniFile after(f.ini);
        for (const auto& [section, key] : addresses) {
            const QString sec = QString::fromUtf8(section);
            const QString k = QString::fromUtf8(key);
            // Checks presence as well as text, so a key written without need would be noticed.
            EXPECT_EQ(after.ValueExists(sec, k), before.ValueExists(sec, k))
                << c.name << " " << key;
            EXPECT_EQ(after.ReadString(sec, k, QStringLiteral("<absent>")),
                      before.ReadString(sec, k, QStringLiteral("<absent>")))
                << c.name << " " << key;
        }
        // The file of the first case has no such key, so finding it there shows that the save did
        // write the other settings.
        EXPECT_TRUE(after.ValueExists(QStringLiteral("Http"), QStringLiteral("Interval")))
            << "the other settings are saved as always";
    }
    EXPECT_FALSE(AgencyBaseGiven());
    EXPECT_TRUE(DefaultCameraListURL().startsWith(QStringLiteral("https://www.data.jma.go.jp/")))
        << "an empty base brings the built-in addresses back";
}

TEST(SettingsIni, ProxyPasswordIsSealedInTheFileAndPlainInMemory) {
    SettingsFixture f;
    const QString password = QStringLiteral("pass:ワード");
    // The password as Base64 of its UTF-8 bytes, without sealing. The read accepts this form, and
    // the following save replaces it with the sealed one.
    const QByteArray plainForm = password.toUtf8().toBase64();
    RoundTrip first;
    ReadAndSave(f.ini, "[Proxy]\r\nPassword=" + plainForm + "\r\n", first);
    EXPECT_EQ(first.settings.ProxyPassword.get(), password);
    const QString stored =
        first.saved->ReadString(QStringLiteral("Proxy"), QStringLiteral("Password"), QString());
    EXPECT_FALSE(stored.isEmpty());
    EXPECT_NE(stored.toLatin1(), plainForm);
    // Not being equal to the plain form is not enough: the password must not appear inside the
    // decoded bytes either.
    EXPECT_FALSE(QByteArray::fromBase64(stored.toLatin1()).contains(password.toUtf8()));

    RoundTrip second;
    // Now the file holds the sealed form, and the same key path has to turn it back into the
    // password.
    ReadAndSave(f.ini, QByteArray(), second);
    EXPECT_EQ(second.settings.ProxyPassword.get(), password);
}

TEST(SettingsIni, PasswordThatCannotBeSealedKeepsTheStoredValue) {
    SettingsFixture f;
    // An ordinary file where the key path needs a folder, so no key file can be made below it.
    ASSERT_TRUE(WriteWholeFile(f.app.file(QStringLiteral("blocker")), "a file, not a folder"));
    // Replaces the path set by the fixture, so it has to come after the fixture is built.
    SetPasswordKeyFile(f.app.file(QStringLiteral("blocker/password.key")));
    ASSERT_TRUE(WriteWholeFile(f.ini, "[Proxy]\r\nPassword=b2xk\r\n"));
    IniFile ini(f.ini);
    TSettings s;
    QStringList last;
    ReadIni(ini, s, last);
    EXPECT_EQ(s.ProxyPassword.get(), QStringLiteral("old"));
    // The new password cannot be sealed. The save then keeps the stored text instead of writing
    // the password unsealed or losing the old one, and logs the failure.
    s.ProxyPassword = QStringLiteral("new");
    WriteIni(ini, s, last);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Proxy"), QStringLiteral("Password"), QString()),
              QStringLiteral("b2xk"));
    EXPECT_TRUE(QString::fromUtf8(ReadWholeFile(f.app.file(QStringLiteral("TesmoraError.log"))))
                    .contains(QStringLiteral("******Encode:")));

    // Clearing the password needs no sealing, so it reaches the file even though the key still
    // cannot be made.
    s.ProxyPassword = QString();
    WriteIni(ini, s, last);
    EXPECT_EQ(
        ini.ReadString(QStringLiteral("Proxy"), QStringLiteral("Password"), QStringLiteral("x")),
        QString());
}

TEST(SettingsIni, EmptyImageFolderStaysEmptyAndCreatesNothing) {
    SettingsFixture f;
    RoundTrip r;
    // The key is present but empty. That is kept as a choice of its own, unlike a missing key,
    // which gives the default folder and creates it.
    ReadAndSave(f.ini, "[Folder]\r\nImages=\r\n", r);
    EXPECT_EQ(r.settings.ImageFolder.get(), QString());
    EXPECT_FALSE(QDir(f.app.file(QStringLiteral("Images"))).exists());
    EXPECT_EQ(r.saved->ReadString(QStringLiteral("Folder"), QStringLiteral("Images"),
                                  QStringLiteral("x")),
              QString());
}

TEST(SettingsIni, RetentionOutOfRangeIsLoggedOncePerKey) {
    SettingsFixture f;
    RoundTrip r;
    // Days is above its bound and MaxMB below its own, while 2048 is a valid MinFreeMB. That makes
    // two log lines, and the save adds no more.
    ReadAndSave(f.ini, "[Retention]\r\nDays=99999\r\nMaxMB=-3\r\nMinFreeMB=2048\r\n", r);
    const QString log =
        QString::fromUtf8(ReadWholeFile(f.app.file(QStringLiteral("TesmoraError.log"))));
    EXPECT_EQ(log.count(QStringLiteral("-TOrvaneraForm.ReadIni:")), 2) << log.toStdString();
    EXPECT_TRUE(log.contains(
        QStringLiteral("Retention/Days=99999 is out of range 0 to 3650: 3650 is used")));
    EXPECT_TRUE(log.contains(
        QStringLiteral("Retention/MaxMB=-3 is out of range 0 to 10000000: 0 is used")));
}

TEST(SettingsIni, ImageFolderIsNeverTheWorkingFolderNorHomeOrAbove) {
    SettingsFixture f;
    QTemporaryDir home;
    QTemporaryDir working;
    // Makes the temporary folder the home folder until the end of the test, so the real one is not
    // involved.
    const ScopedEnv homeEnv("HOME", QFile::encodeName(home.path()));
    const QString oldWorking = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(working.path()));
    // A link inside the program folder that leads to home, so comparing the path as written would
    // not recognise it.
    ASSERT_TRUE(QFile::link(home.path(), f.app.file(QStringLiteral("homeLink"))));
    const QString defaultFolder = f.app.file(QStringLiteral("Images"));
    struct Case {
        QString stored;
        // A relative path is taken from the program folder, not from the working folder, so "."
        // gives the program folder itself.
        QString folder;  // in memory
        // An accepted path is saved as it was stored, relative or not. For a refused one the
        // default folder is saved in full.
        QString written; // at the end
        bool refused;
    };
    // A folder inside home is accepted. Home itself, with or without a slash at the end, its
    // parent, the root and the link to home are refused.
    const Case cases[] = {
        {QStringLiteral("."), f.app.path(), QStringLiteral("."), false},
        {QStringLiteral("写真/火山"), f.app.file(QStringLiteral("写真/火山")),
         QStringLiteral("写真/火山"), false},
        {home.filePath(QStringLiteral("Pictures")), home.filePath(QStringLiteral("Pictures")),
         home.filePath(QStringLiteral("Pictures")), false},
        {home.path(), defaultFolder, defaultFolder, true},
        {home.path() + QStringLiteral("/"), defaultFolder, defaultFolder, true},
        {QFileInfo(home.path()).path(), defaultFolder, defaultFolder, true},
        {QStringLiteral("/"), defaultFolder, defaultFolder, true},
        {QStringLiteral("homeLink"), defaultFolder, defaultFolder, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        // All cases share one program folder, so the log is cleared to show only what this case
        // adds.
        QFile::remove(f.app.file(QStringLiteral("TesmoraError.log")));
        RoundTrip r;
        ReadAndSave(f.ini, QStringLiteral("[Folder]\r\nImages=%1\r\n").arg(c.stored).toUtf8(), r);
        EXPECT_EQ(r.settings.ImageFolder.get(), c.folder);
        EXPECT_EQ(r.saved->ReadString(QStringLiteral("Folder"), QStringLiteral("Images"), {}),
                  c.written);
        EXPECT_EQ(ReadWholeFile(f.app.file(QStringLiteral("TesmoraError.log")))
                      .contains("-TOrvaneraForm.ReadIni:The image folder"),
                  c.refused);
    }
    // Had a relative path been resolved against the working folder, 写真/火山 would have been created
    // here.
    EXPECT_TRUE(QDir(working.path()).isEmpty()) << "nothing made in the working folder";
    // Done before the temporary folder that is now the working folder is removed at the end of the
    // test.
    ASSERT_TRUE(QDir::setCurrent(oldWorking));
}

TEST(SettingsIni, DefaultsResetTheListedSettingsOnly) {
    TempAppPath app;
    // The settings are given values other than their defaults first, so a reset that skipped one
    // would show.
    TSettings s;
    s.SnapScreen = false;
    s.FrameColor = 1;
    s.HourlyImages = true;
    s.HomeURL = QStringLiteral("h");
    s.UserAgent = QString();
    s.ProxyPassword = QStringLiteral("p");
    s.SokuhoURL = QStringLiteral("s");
    s.SoundFile = QStringLiteral("f");
    s.SoundVolume = 0;
    s.SmallBitmapAutoLevels = false;
    s.AutoLevelAdjustment = false;
    s.ImageFolder = QStringLiteral("/pictures");
    s.LastDateTime = 5;
    s.RecentVolsList = QStringList{QStringLiteral("A")};
    s.RetentionDays = 7;
    s.RetentionMaxMB = 100;
    s.MinFreeMB = 0;
    // The image folder, the last time, the recent list and the two automatic level settings are
    // not touched by the reset and keep the values set above.
    ResetSettingsToDefaults(s);
    EXPECT_EQ(s.RetentionDays, 0);
    EXPECT_EQ(s.RetentionMaxMB, 0);
    EXPECT_EQ(s.MinFreeMB, 1024);
    EXPECT_TRUE(s.SnapScreen);
    EXPECT_EQ(s.FrameColor, 0xFF2020);
    EXPECT_FALSE(s.HourlyImages);
    EXPECT_EQ(s.HomeURL.get(), DefaultCameraListURL());
    EXPECT_EQ(s.UserAgent.get(), QStringLiteral("Orvane v1"));
    EXPECT_EQ(s.ProxyPassword.get(), QString());
    EXPECT_EQ(s.SokuhoURL.get(), DefaultSokuhoURL());
    EXPECT_EQ(s.SoundFile.get(), app.file(QStringLiteral("Beep.wma")));
    EXPECT_EQ(s.SoundVolume, -1000);
    // Stays false although a start without a settings file gives true, so the reset is not the
    // same as reading an empty file.
    EXPECT_FALSE(s.SmallBitmapAutoLevels);
    EXPECT_FALSE(s.AutoLevelAdjustment);
    EXPECT_EQ(s.ImageFolder.get(), QStringLiteral("/pictures"));
    EXPECT_EQ(s.LastDateTime, 5);
    EXPECT_EQ(s.RecentVolsList, QStringList{QStringLiteral("A")});
}

TEST(SettingsIni, CommaListsFollowTheStoredForm) {
    struct Case {
        const char* stored;
        QStringList entries;
    };
    // A comma closes an entry instead of separating two. So "," is one empty entry, "A,B," is two
    // entries, and a last entry without its comma, as in "A", still counts.
    const Case cases[] = {
        {"", {}},
        {",", {QString()}},
        {"A", {QStringLiteral("A")}},
        {"A,B,", {QStringLiteral("A"), QStringLiteral("B")}},
        {",,A,,", {QString(), QString(), QStringLiteral("A"), QString()}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitCommaList(QString::fromUtf8(c.stored)), c.entries) << c.stored;
    // Four entries give four commas, the empty ones included, so the position of each slot is
    // kept.
    EXPECT_EQ(JoinCommaList({QStringLiteral("B"), QStringLiteral("C"), {}, {}}),
              QStringLiteral("B,C,,,"));
    EXPECT_EQ(JoinCommaList({{}, {}, {}, {}}), QStringLiteral(",,,,"));
    // A first name that the trimming of the value would cut goes behind an empty field.
    EXPECT_EQ(JoinCommaList({QStringLiteral(" 浅間山"), {}, {}, {}}),
              QStringLiteral(", 浅間山,,,,"));
    // The control character would be trimmed at the start of the value, so an empty field goes
    // first; the read of LastVols drops it again.
    EXPECT_EQ(JoinCommaList({QStringLiteral("\x10s")}), QStringLiteral(",\x10s,"));
    EXPECT_EQ(ColorToIniText(0xFF2020), QStringLiteral("$FF2020"));
    EXPECT_EQ(ColorToIniText(0xff), QStringLiteral("$0000FF"));
}

TEST(SettingsIni, RetentionValuesOutOfRangeOrNoNumberAreLoggedWithTheValueUsed) {
    struct Case {
        const char* stored;
        int used;
        const char* logged; // empty: no line
    };
    // The first two numbers do not fit in 32 bits and must still be reported as out of range, with
    // the bound on their own side, not as text that is no number. An empty value gives 0 without a
    // log line.
    const Case cases[] = {
        {"99999999999", 3650, "Retention/Days=99999999999 is out of range 0 to 3650: 3650 is used"},
        {"-99999999999", 0, "Retention/Days=-99999999999 is out of range 0 to 3650: 0 is used"},
        {"4000", 3650, "Retention/Days=4000 is out of range 0 to 3650: 3650 is used"},
        {"week", 0, "Retention/Days=week is not a number: 0 is used"},
        {"7", 7, ""},
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        SettingsFixture f;
        RoundTrip r;
        ReadAndSave(f.ini, QByteArray("[Retention]\r\nDays=") + c.stored + "\r\n", r);
        EXPECT_EQ(r.settings.RetentionDays, c.used);
        const QString log = f.app.errorLog();
        // One line for a row with a message and none for the others. The check after it always
        // holds for an empty message, so the count is what covers those rows.
        EXPECT_EQ(log.count(QStringLiteral("-TOrvaneraForm.ReadIni:")), *c.logged ? 1 : 0)
            << log.toStdString();
        EXPECT_TRUE(log.contains(QString::fromUtf8(c.logged))) << log.toStdString();
    }
}
