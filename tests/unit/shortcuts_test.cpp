// The program's desktop entries in a home folder of the test's own: where they go, that desktops
// accept them, and that they start the program whatever its path holds.
#include "TestSupport.h"
#include "shortcuts/MakeShortcutFile.h"
#include "shortcuts/ProgramShortcuts.h"
#include "shortcuts/ShortcutFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <filesystem>
#include <gtest/gtest.h>

namespace {
// Gives each test an empty home folder and an application folder of its own, so that entries and
// log lines never reach the real ones of whoever runs the tests.
class ShortcutsTest : public ::testing::Test {
protected:
    QString Home() const { return FHome.path(); }
    QString Autostart() const { return Home() + QStringLiteral("/.config/autostart"); }
    // A missing folder gives an empty list, so this can be asked before anything is registered.
    // Hidden files are listed too, so a leftover temporary file with a leading dot would show up.
    QStringList AutostartEntries() const {
        return QDir(Autostart()).entryList(QDir::Files | QDir::Hidden);
    }
    QString ErrorLog() const {
        return QString::fromUtf8(ReadWholeFile(FApp.file(QStringLiteral("TesmoraError.log"))));
    }

    // desktop-file-validate's complaints; empty when the entry is valid.
    static QString Validate(const QString& file) {
        QProcess validate;
        // Complaints may come on either stream; merged, readAll returns both.
        validate.setProcessChannelMode(QProcess::MergedChannels);
        validate.start(QStringLiteral("desktop-file-validate"), {file});
        // Also false when the tool could not be started, so a missing tool gives a text and can't
        // pass for a valid entry.
        if (!validate.waitForFinished(30000))
            return QStringLiteral("desktop-file-validate did not run (package desktop-file-utils)");
        const QString output = QString::fromUtf8(validate.readAll());
        // Output with exit code 0 still counts as a complaint, so warnings fail the test as errors
        // do.
        return validate.exitCode() == 0 && output.trimmed().isEmpty()
                   ? QString()
                   : QStringLiteral("exit %1: %2").arg(validate.exitCode()).arg(output);
    }

    TempAppPath FApp;
    QTemporaryDir FHome;
    // FHome has to be declared before this member: members are initialised in order of
    // declaration, and this one reads its path.
    ScopedEnv FHomeEnv{"HOME", FHome.path().toLocal8Bit()};
    // Keeps a value from the surrounding session from moving the autostart folder away from the
    // one Autostart() names.
    ScopedEnv FConfigEnv{"XDG_CONFIG_HOME", QByteArray()};
    const QString FProgram = QStringLiteral("/opt/tesmora/tesmora");
};
} // namespace

TEST_F(ShortcutsTest, TheAutostartFolderFollowsXdgConfigHomeWhenItIsAnAbsolutePath) {
    const struct {
        const char* Name;
        QByteArray Value;
        QString Expected;
    } cases[] = {
        {"unset or empty", QByteArray(), Autostart()},
        {"absolute", "/tmp/conf/", QStringLiteral("/tmp/conf/autostart")},
        {"relative is ignored", "conf", Autostart()},
    };
    // Each pass sets its own value over the fixture's for the length of the loop body. The
    // trailing slash in "/tmp/conf/" must not be doubled in the result.
    for (const auto& c : cases) {
        ScopedEnv env("XDG_CONFIG_HOME", c.Value);
        EXPECT_EQ(getStartUpPath(), c.Expected) << c.Name;
    }
}

TEST_F(ShortcutsTest, TheDesktopFolderIsTheOneTheUserDirsNameOrDesktopInTheHomeFolder) {
    // No tool is asked: a search path without any leaves the answer the same.
    const QTemporaryDir noTools;
    const ScopedEnv path("PATH", noTools.path().toLocal8Bit());
    EXPECT_EQ(getDesktopPath(), Home() + QStringLiteral("/Desktop"));
    ASSERT_TRUE(QDir().mkpath(Home() + QStringLiteral("/.config")));
    // The value holds $HOME, a blank and Japanese letters: the first must be replaced by the home
    // folder, the rest kept. The second call sees the new file, so the earlier answer must not be
    // cached.
    ASSERT_TRUE(WriteWholeFile(Home() + QStringLiteral("/.config/user-dirs.dirs"),
                               "XDG_DESKTOP_DIR=\"$HOME/デスク トップ\"\n"));
    EXPECT_EQ(getDesktopPath(), Home() + QStringLiteral("/デスク トップ"));
}

TEST_F(ShortcutsTest, RegisteringTwiceLeavesOneEntryAndRemovingLeavesNone) {
    RemoveStartupShortcut(FProgram);
    EXPECT_FALSE(QDir(Autostart()).exists()) << "removing alone changes nothing";

    ASSERT_TRUE(MakeStartupShortcut(FProgram));
    // The file name depends only on the program, so the second call ends up at the same file
    // instead of adding another.
    ASSERT_TRUE(MakeStartupShortcut(FProgram));
    EXPECT_EQ(AutostartEntries(), QStringList{QStringLiteral("tesmora.desktop")});

    RemoveStartupShortcut(FProgram);
    EXPECT_TRUE(AutostartEntries().isEmpty());
    // Also covers the first removal, where there was nothing to remove: that is no error and must
    // not be logged.
    EXPECT_TRUE(ErrorLog().isEmpty()) << ErrorLog().toStdString();
}

TEST_F(ShortcutsTest, TheEntryIsNamedAfterTheExecutableSoARenamedOneLeavesTheOldEntry) {
    // Only the last suffix is cut off: my.prog.bin becomes my.prog, not my.
    EXPECT_EQ(ShortcutFileFor(QStringLiteral("/a/b"), QStringLiteral("/x/my.prog.bin")),
              QStringLiteral("/a/b/my.prog.desktop"));
    ASSERT_TRUE(MakeStartupShortcut(FProgram));
    // Looks for renamed.desktop and so doesn't touch tesmora.desktop. A change to the naming rule
    // would likewise leave entries already registered under the old name.
    RemoveStartupShortcut(QStringLiteral("/opt/tesmora/renamed"));
    EXPECT_EQ(AutostartEntries(), QStringList{QStringLiteral("tesmora.desktop")});
}

TEST_F(ShortcutsTest, BothEntriesAreValidExecutableLaunchersThatStartMinimised) {
    ASSERT_TRUE(MakeStartupShortcut(FProgram));
    ASSERT_TRUE(MakeDesktopShortcut(FProgram));
    // Neither folder exists in the fresh home, so both calls have to create theirs.
    for (const QString& file : {Autostart() + QStringLiteral("/tesmora.desktop"),
                                Home() + QStringLiteral("/Desktop/tesmora.desktop")}) {
        ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
        EXPECT_EQ(Validate(file), QString()) << file.toStdString();
        const QString text = QString::fromUtf8(ReadWholeFile(file));
        EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]\n"))) << text.toStdString();
        // Searched with a line feed on both sides, so the whole line must match: an Exec line with
        // a further argument would fail.
        for (const QString& line :
             {QStringLiteral("Type=Application"),
              QStringLiteral("Exec=/opt/tesmora/tesmora --minimized"),
              QStringLiteral("Icon=tesmora"), QStringLiteral("Terminal=false")})
            EXPECT_TRUE(text.contains(QLatin1Char('\n') + line + QLatin1Char('\n')))
                << line.toStdString() << " in " << text.toStdString();
        // An exact comparison: a missing execute bit fails, and so does write access for the
        // group.
        EXPECT_EQ(std::filesystem::status(file.toStdString()).permissions(),
                  std::filesystem::perms(0755))
            << file.toStdString();
    }
}

TEST_F(ShortcutsTest, AnEntryStartsAProgramWhosePathHoldsBlanksQuotesAndJapanese) {
    // A "%" in the path is written as the format asks ("%%"), but GLib then looks for the
    // program under the doubled name; the path here holds none.
    const QString folder = Home() + QStringLiteral("/火山 \"カメラ\" $HOME 'x' \\ 1");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString program = folder + QStringLiteral("/tesmora");
    const QString marker = Home() + QStringLiteral("/started");
    // Writes its working folder and its arguments, one a line, and only then names the file
    // marker, so that the test never reads it half written.
    const QByteArray quoted = "\"" + marker.toUtf8() + "\"";
    // The script puts the marker path in plain double quotes, which works because the marker lies
    // directly in the home folder, outside the oddly named one.
    ASSERT_TRUE(
        WriteWholeFile(program, "#!/bin/sh\n{ pwd; for a in \"$@\"; do echo \"$a\"; done; } > " +
                                    quoted + ".part && mv " + quoted + ".part " + quoted + "\n"));
    ASSERT_TRUE(
        QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner));
    const QString entry = Home() + QStringLiteral("/start.desktop");

    // "%u" is a field code in an Exec line, which the launcher would replace or drop; it must be
    // escaped to reach the program as text. "a b" must arrive as one argument.
    ASSERT_TRUE(
        MakeShortcutFile(program, {QStringLiteral("a b"), QStringLiteral("%u")}, folder, entry));
    EXPECT_EQ(Validate(entry), QString());
    QProcess launch;
    launch.setProcessChannelMode(QProcess::ForwardedChannels);
    launch.start(QStringLiteral("gio"), {QStringLiteral("launch"), entry});
    ASSERT_TRUE(launch.waitForFinished(30000)) << "gio (package libglib2.0-bin) did not run";
    EXPECT_EQ(launch.exitCode(), 0);
    // The end of gio doesn't mean that the launched program has finished, so the marker is waited
    // for separately.
    ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(marker); }));
    // The first line is the working folder, which shows that $HOME in its name was not expanded.
    // MakeShortcutFile puts --minimized ahead of the caller's arguments.
    EXPECT_EQ(QString::fromUtf8(ReadWholeFile(marker)),
              folder + QStringLiteral("\n--minimized\na b\n%u\n"));
}

TEST_F(ShortcutsTest, AnAutostartFolderThatCannotBeWrittenLeavesOneErrorLine) {
    // A file where the folder should be stops root as well as anyone else.
    ASSERT_TRUE(QDir().mkpath(Home() + QStringLiteral("/.config")));
    ASSERT_TRUE(WriteWholeFile(Autostart(), "not a folder"));
    EXPECT_FALSE(MakeStartupShortcut(FProgram));
    // The text after the last line end is empty and skipped, so the size is the number of lines
    // written.
    const QStringList lines = ErrorLog().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1) << ErrorLog().toStdString();
    // The failure is logged under MakeShortcutFile, although the test called MakeStartupShortcut,
    // and only once on the way back.
    EXPECT_TRUE(lines[0].contains(QStringLiteral("-MakeShortcutFile:"))) << lines[0].toStdString();
}
