// The real program against the agency-sim program: a bulletin issued through the simulator's
// control endpoint, on the bulletin page or in the XML feed, is announced with the program's own
// sound, written by SDL's disk driver, and remembered in the settings file at the end.
#include "TestSupport.h"
#include "feed/FeedMemory.h"
#include "http/Http.h"
#include "settings/HttpSettings.h"
#include "settings/IniFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {
QString SokuhoIniValue(const QByteArray& ini, const QString& section, const QString& key) {
    QString current;
    for (const QString& line : QString::fromUtf8(ini).split(QStringLiteral("\r\n"))) {
        if (line.startsWith(QLatin1Char('[')))
            current = line.mid(1, line.size() - 2);
        else if (current == section && line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1);
    }
    return {};
}

bool HasSound(const QByteArray& raw) {
    const auto* samples = reinterpret_cast<const qint16*>(raw.constData());
    for (qsizetype i = 0; i < raw.size() / 2; ++i)
        if (std::abs(static_cast<int>(samples[i])) > 3000)
            return true;
    return false;
}

void Terminate(QProcess& process) {
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
}

// The feed's memory as a run left it in the settings file.
struct SavedFeed {
    explicit SavedFeed(const QString& iniPath) : Ini(iniPath), Memory(Ini) {}
    IniFile Ini;
    TFeedMemory Memory;
    int Level(const QString& volcano) const {
        const auto found = Memory.Levels().find(volcano);
        return found == Memory.Levels().end() ? -1 : found->second.Level;
    }
};

// The program laid out as installed in a temporary folder (the program in bin, its sound module
// in lib/tesmora, its sound beside it), and agency-sim running on a free port.
class ProgramAndSim {
public:
    void Prepare(const QStringList& simArguments = {}) {
        const QString binary = qEnvironmentVariable("TESMORA_BINARY");
        const QString simBinary = qEnvironmentVariable("TESMORA_AGENCY_SIM");
        ASSERT_FALSE(binary.isEmpty()) << "TESMORA_BINARY is not set";
        ASSERT_FALSE(simBinary.isEmpty()) << "TESMORA_AGENCY_SIM is not set";
        const QDir root(Folder.path());
        ASSERT_TRUE(root.mkpath(QStringLiteral("bin")) &&
                    root.mkpath(QStringLiteral("lib/tesmora")));
        Bin = QDir(root.filePath(QStringLiteral("bin")));
        Program = Bin.filePath(QStringLiteral("tesmora"));
        const QString copy = CopyProgram(Program);
        ASSERT_TRUE(copy.isEmpty()) << copy.toStdString();
        const QDir built = QFileInfo(binary).dir();
        ASSERT_TRUE(QFile::copy(built.filePath(QStringLiteral("libtesmora-sound.so")),
                                root.filePath(QStringLiteral("lib/tesmora/libtesmora-sound.so"))));
        // The build puts the program's sound beside it.
        ASSERT_TRUE(QFile::copy(built.filePath(QStringLiteral("Beep.wma")),
                                Bin.filePath(QStringLiteral("Beep.wma"))));

        ASSERT_NO_FATAL_FAILURE(StartSim(simArguments));
    }
    // Starts agency-sim on a free port with extra arguments; Base names it.
    void StartSim(const QStringList& extra = {}) {
        const QString portFile = Folder.filePath(QStringLiteral("sim.port"));
        QFile::remove(portFile);
        Sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        Sim.start(qEnvironmentVariable("TESMORA_AGENCY_SIM"),
                  QStringList{QStringLiteral("--port-file"), portFile} + extra);
        ASSERT_TRUE(Sim.waitForStarted(30000));
        ASSERT_TRUE(WaitFor([&] { return QFile::exists(portFile); }));
        Base = QStringLiteral("http://127.0.0.1:%1/")
                   .arg(QString::fromUtf8(ReadWholeFile(portFile)).trimmed());
    }
    // A control request to the simulator; its answer's first line.
    QString Control(const QString& path, const QStringList& fields = {}) {
        std::unique_ptr<THttpClient> client;
        CreateHttp(client);
        EXPECT_TRUE(client);
        QByteArray reply;
        if (client)
            client->Post(Base + path, fields, reply);
        return QString::fromUtf8(reply).trimmed();
    }
    // Starts the program against the simulator, its sound written by SDL's disk driver; extra
    // is added to its environment.
    void Run(const QList<QPair<QString, QString>>& extra = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const auto& [name, value] : extra)
            env.insert(name, value);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("disk"));
        env.insert(QStringLiteral("SDL_DISKAUDIOFILE"), Disk());
        env.insert(QStringLiteral("SDL_DISKAUDIODELAY"), QStringLiteral("0"));
        Process.setProcessEnvironment(env);
        Process.setWorkingDirectory(QDir::tempPath());
        Process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        Process.start(Program, {QStringLiteral("--agency"), Base});
        ASSERT_TRUE(Process.waitForStarted(30000));
    }
    QString Disk() const { return Folder.filePath(QStringLiteral("disk.raw")); }
    QString Ini() const { return Bin.filePath(QStringLiteral("Tesmora.ini")); }
    QString Errors() const {
        return QString::fromUtf8(ReadWholeFile(Bin.filePath(QStringLiteral("TesmoraError.log"))));
    }

    QTemporaryDir Folder;
    QDir Bin;
    QString Program;
    QString Base;
    QProcess Sim;
    QProcess Process;
};
} // namespace
TEST(Sokuho, ANewBulletinIsAnnouncedWithTheSoundAndRememberedAtTheEnd) {
    ProgramAndSim run;
    ASSERT_NO_FATAL_FAILURE(run.Prepare());
    const QString page = run.Control(QStringLiteral("control/bulletin"));
    ASSERT_TRUE(page.endsWith(QStringLiteral(".html"))) << page.toStdString();

    // The XML feed stays off: the page alone announces here.
    ASSERT_TRUE(WriteWholeFile(run.Ini(), "[Sokuho]\r\nEnabled=1\r\n\r\n[Feed]\r\nEnabled=0\r\n"));
    ASSERT_NO_FATAL_FAILURE(run.Run());
    // The first poll comes 30 s after the start.
    EXPECT_TRUE(WaitFor([&] { return HasSound(ReadWholeFile(run.Disk())); }, 120000));
    Terminate(run.Process);
    Terminate(run.Sim);

    const QByteArray ini = ReadWholeFile(run.Ini());
    QDateTime seen = QDateTime::fromString(
        SokuhoIniValue(ini, QStringLiteral("Sokuho"), QStringLiteral("LastDateTime")),
        QStringLiteral("yyyy/MM/dd hh:mm:ss"));
    ASSERT_TRUE(seen.isValid()) << ini.toStdString();
    // Issued in the minute the test asked for it, printed and read back in whole minutes, on
    // the agency's clock.
    EXPECT_EQ(seen.time().second(), 0);
    seen.setTimeZone(QTimeZone(9 * 3600));
    EXPECT_LE(std::abs(seen.secsTo(QDateTime::currentDateTimeUtc())), 600);
    EXPECT_EQ(SokuhoIniValue(ini, QStringLiteral("SokuhoForm"), QStringLiteral("Left")),
              QStringLiteral("100"));
    const QString errors = run.Errors();
    EXPECT_FALSE(errors.contains(QStringLiteral("Sokuho"))) << errors.toStdString();
    EXPECT_FALSE(errors.contains(QStringLiteral("Audio"))) << errors.toStdString();
}

TEST(Sokuho, AFeedBulletinIsAnnouncedWithTheSoundAndItsEntryRememberedAfterSigterm) {
    ProgramAndSim run;
    ASSERT_NO_FATAL_FAILURE(run.Prepare());
    const QString id =
        run.Control(QStringLiteral("control/report"),
                    {QStringLiteral("type=VFVO56"), QStringLiteral("volcano=浅間山")});
    ASSERT_TRUE(id.startsWith(QStringLiteral("urn:uuid:"))) << id.toStdString();

    // Not the first start, when older entries are only listed; the bulletin page stays off.
    ASSERT_TRUE(WriteWholeFile(run.Ini(), "[Feed]\r\nNewest=2024-05-01T00:00:00Z\r\n"));
    ASSERT_NO_FATAL_FAILURE(run.Run());
    // The feed's first poll comes a few seconds after the start.
    EXPECT_TRUE(WaitFor([&] { return HasSound(ReadWholeFile(run.Disk())); }, 120000));
    Terminate(run.Process);
    Terminate(run.Sim);

    const QByteArray ini = ReadWholeFile(run.Ini());
    EXPECT_EQ(SokuhoIniValue(ini, QStringLiteral("Feed"), QStringLiteral("Handled")), id)
        << ini.toStdString();
    EXPECT_EQ(SokuhoIniValue(ini, QStringLiteral("Feed"), QStringLiteral("Enabled")),
              QStringLiteral("1"));
    const QString errors = run.Errors();
    EXPECT_FALSE(errors.contains(QStringLiteral("Feed"))) << errors.toStdString();
    EXPECT_FALSE(errors.contains(QStringLiteral("Audio"))) << errors.toStdString();
}

// The machine's clock two hours fast (libfaketime): the agency's own times decide. On the very
// first start a bulletin issued a moment ago sounds, and the pictures around its eruption are kept.
TEST(Sokuho, WithTheClockTwoHoursFastAFreshBulletinSoundsAndItsPicturesAreKept) {
    const QString faketime =
        QStringLiteral("/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1");
    ASSERT_TRUE(QFile::exists(faketime)) << "the Debian package faketime (scripts/setup)";
    ProgramAndSim run;
    ASSERT_NO_FATAL_FAILURE(run.Prepare());
    const QString id =
        run.Control(QStringLiteral("control/report"),
                    {QStringLiteral("type=VFVO56"), QStringLiteral("volcano=浅間山")});
    ASSERT_TRUE(id.startsWith(QStringLiteral("urn:uuid:"))) << id.toStdString();

    // No settings file: the very first start, when entries older than an hour are only listed.
    ASSERT_NO_FATAL_FAILURE(
        run.Run({{QStringLiteral("LD_PRELOAD"), faketime},
                 {QStringLiteral("FAKETIME"), QStringLiteral("+2h")},
                 {QStringLiteral("FAKETIME_DONT_FAKE_MONOTONIC"), QStringLiteral("1")}}));
    EXPECT_TRUE(WaitFor([&] { return HasSound(ReadWholeFile(run.Disk())); }, 120000));
    // The bulletin opened the volcano's camera; its pictures reach the eruption folder.
    const QDir eruptions(run.Bin.filePath(QStringLiteral("Images/噴火")));
    const auto kept = [&] {
        qsizetype count = 0;
        for (const QString& folder : eruptions.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            count += QDir(eruptions.filePath(folder)).entryList({QStringLiteral("*.jpg")}).size();
        return count;
    };
    EXPECT_TRUE(WaitFor([&] { return kept() > 0; }, 120000));
    Terminate(run.Process);
    Terminate(run.Sim);
    const QString errors = run.Errors();
    EXPECT_FALSE(errors.contains(QStringLiteral("Feed"))) << errors.toStdString();
}

// The simulator numbers its entries anew at every start, as a demo restarted by hand does: what
// the first run handled must not hide the reports of the second simulator, whose start levels
// then stand on the tiles.
TEST(Sokuho, AReportOfASimulatorStartedAgainBetweenTwoRunsIsAnnounced) {
    ProgramAndSim run;
    ASSERT_NO_FATAL_FAILURE(run.Prepare());
    const QString first =
        run.Control(QStringLiteral("control/report"),
                    {QStringLiteral("type=VFVO56"), QStringLiteral("volcano=浅間山")});
    run.Control(
        QStringLiteral("control/report"),
        {QStringLiteral("type=VFVO50"), QStringLiteral("volcano=桜島"), QStringLiteral("level=4")});
    ASSERT_TRUE(WriteWholeFile(run.Ini(), "[Feed]\r\nNewest=2024-05-01T00:00:00Z\r\n"));
    ASSERT_NO_FATAL_FAILURE(run.Run());
    EXPECT_TRUE(WaitFor([&] { return HasSound(ReadWholeFile(run.Disk())); }, 120000));
    Terminate(run.Process);
    Terminate(run.Sim);
    {
        const SavedFeed saved(run.Ini());
        ASSERT_TRUE(saved.Memory.IsHandled(first));
        EXPECT_EQ(saved.Level(QStringLiteral("桜島")), 4);
    }

    ASSERT_NO_FATAL_FAILURE(run.StartSim({QStringLiteral("--levels"), QStringLiteral("桜島=3")}));
    const QString second =
        run.Control(QStringLiteral("control/report"),
                    {QStringLiteral("type=VFVO56"), QStringLiteral("volcano=桜島")});
    ASSERT_TRUE(second.startsWith(QStringLiteral("urn:uuid:"))) << second.toStdString();
    ASSERT_TRUE(QFile::remove(run.Disk()));
    ASSERT_NO_FATAL_FAILURE(run.Run());
    EXPECT_TRUE(WaitFor([&] { return HasSound(ReadWholeFile(run.Disk())); }, 120000))
        << "the bulletin issued after the restart was not announced";
    Terminate(run.Process);
    Terminate(run.Sim);

    const SavedFeed saved(run.Ini());
    EXPECT_TRUE(saved.Memory.IsHandled(second));
    EXPECT_TRUE(saved.Memory.IsHandled(first)) << "the first run's entries stay handled";
    EXPECT_EQ(saved.Level(QStringLiteral("桜島")), 3) << "the new simulator's start level";
    const QString errors = run.Errors();
    EXPECT_FALSE(errors.contains(QStringLiteral("Feed"))) << errors.toStdString();
}
