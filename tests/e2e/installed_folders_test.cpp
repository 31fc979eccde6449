// The real program run as an installed copy: from a read-only bin folder with its data folder
// beside it, and a home folder of the test's own. It keeps its files in that home, none beside
// itself, and still runs and closes when the XDG folders it is given cannot be used.
#include "AgencySim.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>

namespace {
// Lays out an installed copy below one temporary folder: prefix/bin, prefix/share/tesmora, a home,
// and a locked folder for XDG paths that cannot be used. SetUp builds it, Run takes the program
// through one start and end, and the tests then look at the files left behind.
class InstalledFolders : public ::testing::Test {
protected:
    void SetUp() override {
        const QString binary = qEnvironmentVariable("TESMORA_BINARY");
        ASSERT_FALSE(binary.isEmpty()) << "TESMORA_BINARY is not set";
        for (const QString& folder : {Bin(), DataFolder(), Home(), Locked()})
            ASSERT_TRUE(QDir().mkpath(folder));
        // The copy has to be made while the bin folder can still be written. QFile::copy carries
        // the permissions over, so the copy stays executable.
        ASSERT_TRUE(QFile::copy(binary, Bin() + QStringLiteral("/tesmora")));
        ASSERT_TRUE(WriteWholeFile(Sound(), "sound"));
        // Locked last, once everything inside is in place; from here on the program cannot create
        // files beside itself.
        for (const QString& folder : {Bin(), Locked()})
            ASSERT_TRUE(QFile::setPermissions(folder, kReadOnlyFolder));
        ASSERT_GT(sim.Start(), 0);
    }
    void TearDown() override {
        // The temporary folder can only be removed once its subfolders are writable again. gtest
        // calls TearDown even when SetUp failed, so the results are not asserted.
        for (const QString& folder : {Bin(), Locked()})
            QFile::setPermissions(folder, kWritableFolder);
    }

    QString Bin() const { return root.filePath(QStringLiteral("prefix/bin")); }
    QString DataFolder() const { return root.filePath(QStringLiteral("prefix/share/tesmora")); }
    QString Sound() const { return DataFolder() + QStringLiteral("/Beep.wma"); }
    QString Home() const { return root.filePath(QStringLiteral("home")); }
    QString Locked() const { return root.filePath(QStringLiteral("locked")); }
    // The default places below HOME when the XDG variables are unset; the fallback test expects
    // the same ones.
    QString SettingsFolder() const { return Home() + QStringLiteral("/.config/tesmora"); }
    QString Images() const { return Home() + QStringLiteral("/.local/share/tesmora/Images"); }

    // Runs the program until its default image folder appears (the settings are read by then, and
    // the termination handlers are in place), then ends it with SIGTERM.
    void Run(const QMap<QString, QString>& xdg) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), Home());
        // No sound device is needed, and none of its client libraries' files in the home.
        env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
        // Values inherited from the user running the test would lead the program out of the test's
        // home, so they go before the test's own are added.
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_PICTURES_DIR"})
            env.remove(QString::fromLatin1(name));
        for (auto it = xdg.begin(); it != xdg.end(); ++it)
            env.insert(it.key(), it.value());
        QProcess process;
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(QDir::tempPath());
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(Bin() + QStringLiteral("/tesmora"),
                      {QStringLiteral("--agency"), QString::fromStdString(sim.BaseUrl())});
        ASSERT_TRUE(process.waitForStarted(30000));
        // Images() is the place below the home even when xdg names other folders, so for unusable
        // ones this wait already proves the fallback.
        ASSERT_TRUE(WaitFor([&] { return QDir(Images()).exists(); }));
        ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
        // The tests read the settings and the log after Run, so the program must have ended by
        // then.
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
    }

    QString Settings() const {
        return QString::fromUtf8(ReadWholeFile(SettingsFolder() + QStringLiteral("/Tesmora.ini")));
    }

    // gtest makes a new fixture for each test, so no test sees the files of another.
    QTemporaryDir root;
    AgencySim sim;
};

// Starts the program directly instead of through Run, which would wait for an image folder and
// send SIGTERM; with --help the program has to end by itself.
TEST_F(InstalledFolders, HelpNamesTheFilesInTheUsersFolders) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), Home());
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_PICTURES_DIR"})
        env.remove(QString::fromLatin1(name));
    QProcess help;
    help.setProcessEnvironment(env);
    help.start(Bin() + QStringLiteral("/tesmora"), {QStringLiteral("--help")});
    ASSERT_TRUE(help.waitForFinished(30000));
    EXPECT_EQ(help.exitCode(), 0);
    const QString out = QString::fromUtf8(help.readAllStandardOutput());
    // Each text must appear with exactly this spacing, and the paths must be those below the
    // test's home.
    for (const QString& line :
         {QStringLiteral("runs installed"),
          QStringLiteral("settings   ") + SettingsFolder() + QStringLiteral("/Tesmora.ini"),
          QStringLiteral("error log  ") + SettingsFolder() + QStringLiteral("/TesmoraError.log"),
          QStringLiteral("pictures   ") + Images()})
        EXPECT_TRUE(out.contains(line)) << line.toStdString() << "\n" << out.toStdString();
    EXPECT_FALSE(QDir(SettingsFolder()).exists()) << "asking for help makes no folder";
}

TEST_F(InstalledFolders, KeepsItsFilesInTheHomeFolderAndFindsItsSoundInTheDataFolder) {
    Run({});
    const QString ini = Settings();
    // The line breaks on both sides make this match a whole line, so a longer path that merely
    // begins with Images() fails.
    EXPECT_TRUE(ini.contains(QStringLiteral("\r\nImages=") + Images() + QStringLiteral("\r\n")))
        << ini.toStdString();
    EXPECT_TRUE(ini.contains(QStringLiteral("\r\nSoundFile=") + Sound() + QStringLiteral("\r\n")))
        << ini.toStdString();
    // Hidden is included so that a dot file beside the program would be noticed too.
    EXPECT_EQ(QDir(Bin()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("tesmora")});
}

TEST_F(InstalledFolders, UnusableXdgFoldersFallBackAndAreLogged) {
    // The first two folders exist but are read-only; the third is never created.
    Run({{QStringLiteral("XDG_CONFIG_HOME"), Locked()},
         {QStringLiteral("XDG_DATA_HOME"), Locked()},
         {QStringLiteral("XDG_PICTURES_DIR"), root.filePath(QStringLiteral("no-pictures"))}});
    // The test writes no settings file, so a section found in the home's file shows that the
    // program saved its settings there.
    EXPECT_TRUE(Settings().contains(QStringLiteral("[MainForm]")));
    const QString log =
        QString::fromUtf8(ReadWholeFile(SettingsFolder() + QStringLiteral("/TesmoraError.log")));
    // One entry is expected for each locked folder: the settings path here, the image path below.
    EXPECT_TRUE(log.contains(QStringLiteral("-DecideProgramFolders:") + Locked() +
                             QStringLiteral("/tesmora: cannot be written")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("-DecideProgramFolders:") + Locked() +
                             QStringLiteral("/tesmora/Images: cannot be written")))
        << log.toStdString();
    EXPECT_FALSE(QFile::exists(Locked() + QStringLiteral("/tesmora")));
}
} // namespace
