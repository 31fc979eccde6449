// Starts the real program from a folder of its own, ends it with SIGTERM and checks the settings
// file it leaves there.
#include "AgencySim.h"
#include "SimCatalogue.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>

namespace {
using IniSections = QMap<QString, QMap<QString, QString>>;

// Reads the settings text into section, key and value maps so the tests can look up single values.
// Lines must end in CRLF, as there is no split on a bare LF. Lines without '=' such as "; a
// comment" are dropped, keys before the first header go under an empty section name, and a
// repeated key keeps its last value.
IniSections ParseIni(const QByteArray& bytes) {
    IniSections sections;
    QString section;
    for (QString line : QString::fromUtf8(bytes).split(QStringLiteral("\r\n"))) {
        line = line.trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2);
            // The bare lookup inserts an empty map, so a header with no keys below it still counts
            // as a section present in the file.
            sections[section];
        } else if (const int eq = line.indexOf(QLatin1Char('=')); eq > 0) {
            // Split at the first '=' only: "Left=321" has it at index 4 and gives "Left" and
            // "321", while further '=' signs stay in the value. A line starting with '=' has no
            // key and is skipped by the eq > 0 test.
            sections[section][line.left(eq)] = line.mid(eq + 1);
        }
    }
    return sections;
}

// GoogleTest builds a new fixture for each test, so the tests share no folder, simulator or
// process. SetUp prepares the program and the simulator but leaves the start to the test, which
// can first write a settings file or inject faults.
class StartStop : public ::testing::Test {
protected:
    void SetUp() override {
        // A copy, not a link: the program's folder is where its file really lies.
        program = folder.filePath(QStringLiteral("tesmora"));
        // CopyProgram answers with an empty string on success and otherwise with the text shown in
        // the failure. A fatal failure in SetUp keeps the test body from running.
        const QString copy = CopyProgram(program);
        ASSERT_TRUE(copy.isEmpty()) << copy.toStdString();
        ASSERT_GT(sim.Start(), 0);
    }

    // The test's own options come first, then the simulator's address. The helper returns void
    // because the ASSERT macros leave the enclosing function with a plain return.
    void Start(QStringList extra = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        // The working folder differs from the program's folder on purpose: files found in the
        // program's folder then show that their place follows the executable, not the working
        // folder.
        process.setWorkingDirectory(QDir::tempPath());
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        extra << QStringLiteral("--agency") << QString::fromStdString(sim.BaseUrl());
        process.start(program, extra);
        ASSERT_TRUE(process.waitForStarted(30000));
        // The image folder appears while the main window reads the settings, after the
        // termination handlers are in place.
        ASSERT_TRUE(
            WaitFor([&] { return QDir(folder.filePath(QStringLiteral("Images"))).exists(); }));
    }

    // A process killed by an unhandled SIGTERM is reported as CrashExit, so NormalExit with code 0
    // proves that the program caught the signal and left through its own exit path.
    void Terminate() {
        ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
    }

    // Meaningful after the process has finished, since the settings under test are those written
    // on the way out.
    IniSections Saved() const {
        return ParseIni(ReadWholeFile(folder.filePath(QStringLiteral("Tesmora.ini"))));
    }

    // Members are destroyed in reverse order: the process goes first, and QProcess kills a program
    // still running after a failed check, then the simulator, and the temporary folder last.
    QTemporaryDir folder;
    QString program;
    AgencySim sim;
    QProcess process;
};

// No settings file exists before this run, so each key found afterwards was written by the program
// itself.
TEST_F(StartStop, SigtermSavesEverySetting) {
    Start();
    Terminate();
    const IniSections ini = Saved();
    // Sections and the keys that must be present in them. Only presence is checked here; extra
    // sections or keys do not fail the test, and selected values are compared further down.
    const QMap<QString, QStringList> expected = {
        {QStringLiteral("MainForm"), {QStringLiteral("Left"), QStringLiteral("Top")}},
        {QStringLiteral("OptionsForm"), {QStringLiteral("Left"), QStringLiteral("Top")}},
        {QStringLiteral("Form"), {QStringLiteral("SnapScreen"), QStringLiteral("FrameDirection")}},
        {QStringLiteral("Frame"),
         {QStringLiteral("Color"), QStringLiteral("ImageAutoSave"),
          QStringLiteral("DeleteImageFolderOnQuit"), QStringLiteral("LastVols"),
          QStringLiteral("AutoLevelAdjustment"), QStringLiteral("HourlyImages"),
          QStringLiteral("SmallBitmapAutoLevels")}},
        {QStringLiteral("Http"), {QStringLiteral("Interval"), QStringLiteral("UserAgent")}},
        {QStringLiteral("Play"), {QStringLiteral("Interval"), QStringLiteral("Loop")}},
        {QStringLiteral("Folder"), {QStringLiteral("Images")}},
        {QStringLiteral("Proxy"),
         {QStringLiteral("Enabled"), QStringLiteral("Server"), QStringLiteral("Port"),
          QStringLiteral("AuthEnabled"), QStringLiteral("Username"), QStringLiteral("Password")}},
        {QStringLiteral("Sokuho"),
         {QStringLiteral("Enabled"), QStringLiteral("Interval"), QStringLiteral("SoundEnabled"),
          QStringLiteral("SoundFile"), QStringLiteral("SoundVolume"),
          QStringLiteral("LastDateTime")}},
    };
    // The section is asserted first: ini is const, so looking up a missing section would quietly
    // give an empty map and report each of its keys instead of the real cause.
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        ASSERT_TRUE(ini.contains(it.key())) << it.key().toStdString();
        for (const QString& key : it.value())
            EXPECT_TRUE(ini[it.key()].contains(key))
                << it.key().toStdString() << "/" << key.toStdString();
    }
    // With nothing stored, both windows are saved at their starting place of 100, 100.
    EXPECT_EQ(ini[QStringLiteral("MainForm")][QStringLiteral("Left")], QStringLiteral("100"));
    EXPECT_EQ(ini[QStringLiteral("MainForm")][QStringLiteral("Top")], QStringLiteral("100"));
    EXPECT_EQ(ini[QStringLiteral("OptionsForm")][QStringLiteral("Left")], QStringLiteral("100"));
    EXPECT_EQ(ini[QStringLiteral("OptionsForm")][QStringLiteral("Top")], QStringLiteral("100"));
    // Four commas separate five fields, all empty here because no tile was open.
    EXPECT_EQ(ini[QStringLiteral("Frame")][QStringLiteral("LastVols")], QStringLiteral(",,,,"));
    EXPECT_FALSE(ini[QStringLiteral("Frame")].contains(QStringLiteral("RecentVols")))
        << "no tile was closed";
    EXPECT_EQ(ini[QStringLiteral("Frame")][QStringLiteral("Color")], QStringLiteral("$FF2020"));
    EXPECT_EQ(ini[QStringLiteral("Folder")][QStringLiteral("Images")],
              folder.filePath(QStringLiteral("Images")));
    // The site named on the command line was for this run only; nothing was stored before.
    EXPECT_FALSE(ini[QStringLiteral("Http")].contains(QStringLiteral("HomeURL")));
    EXPECT_FALSE(ini[QStringLiteral("Http")].contains(QStringLiteral("ImageURL")));
    EXPECT_FALSE(ini[QStringLiteral("Sokuho")].contains(QStringLiteral("URL")));
}

// A camera server that stops answering: the program still ends at once on SIGTERM, having written
// its settings, instead of waiting for the 20 s time-out.
TEST_F(StartStop, SigtermDuringAStalledCameraRequestEndsWithinThreeSecondsWithTheSettingsSaved) {
    const SimCamera& camera = SimCameras().front();
    const QString name = QString::fromStdString(camera.Name);
    // One name with one comma is enough as input; the program writes the list back with all five
    // fields.
    ASSERT_TRUE(WriteWholeFile(
        folder.filePath(QStringLiteral("Tesmora.ini")),
        (QStringLiteral("[Frame]\r\nLastVols=") + name + QStringLiteral(",\r\n")).toUtf8()));
    // The stall outlasts both the 20 s time-out and the 3 s allowed below, so a quick end cannot
    // come from the server answering after all.
    sim.SetStallTime(std::chrono::seconds(60));
    // Injected before the start, so that the very first request for this camera already meets the
    // fault.
    sim.InjectFault("camera:" + std::to_string(camera.Number), SimFaultKind::Stall);
    Start();
    // The tile reopens after 4 s and its first request stalls.
    ASSERT_TRUE(WaitFor([&] {
        // A POST in the simulator's record shows that the camera request is under way, so the
        // signal arrives while its answer is outstanding.
        for (const SimRequest& request : sim.Requests())
            if (request.Method == "POST")
                return true;
        return false;
    }));

    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    // Terminate() is not used here: its 60 s limit would also accept a program that sat out the 20
    // s time-out.
    ASSERT_TRUE(process.waitForFinished(3000)) << "still running 3 s after SIGTERM";
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    const IniSections ini = Saved();
    EXPECT_EQ(ini[QStringLiteral("MainForm")][QStringLiteral("Left")], QStringLiteral("100"));
    // The tile never received an answer, yet its camera keeps the first of the five fields,
    // followed by four empty ones.
    EXPECT_EQ(ini[QStringLiteral("Frame")][QStringLiteral("LastVols")],
              name + QStringLiteral(",,,,"));
    EXPECT_TRUE(ReadWholeFile(folder.filePath(QStringLiteral("TesmoraError.log"))).isEmpty())
        << "a stop is no failure";
}

// The camera list page and the XML feed stop answering from the start: the interface does not
// wait for them, and SIGTERM still ends the program within 3 s with its settings written.
TEST_F(StartStop, SigtermWhileTheCameraListAndTheFeedStallEndsWithinThreeSeconds) {
    const QString camera = QString::fromStdString(SimCameras().front().Name);
    ASSERT_TRUE(WriteWholeFile(
        folder.filePath(QStringLiteral("Tesmora.ini")),
        (QStringLiteral("[Frame]\r\nLastVols=") + camera + QStringLiteral(",\r\n")).toUtf8()));
    sim.SetStallTime(std::chrono::seconds(60));
    sim.InjectFault("list", SimFaultKind::Stall);
    sim.InjectFault("feed", SimFaultKind::Stall);
    Start();
    // Waits until the simulator has recorded a request for exactly this path. A stalled request
    // counts too, as what matters is that it was sent, not that it was answered.
    const auto asked = [&](const std::string& path, int timeoutMs) {
        return WaitFor(
            [&] {
                for (const SimRequest& request : sim.Requests())
                    if (request.Path == path)
                        return true;
                return false;
            },
            timeoutMs);
    };
    // The list request has to be seen first, so that the feed's poll is then awaited with the list
    // already stalled. The 8 s given to the feed stay below the 20 s time-out: a poll that waited
    // for the list request to give up would come too late.
    ASSERT_TRUE(asked("/volc_img.php", kWaitMs));
    // The feed's first poll comes 5 s after the start, while the camera list still stalls.
    EXPECT_TRUE(asked("/developer/xml/feed/eqvol.xml", 8000));

    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(3000)) << "still running 3 s after SIGTERM";
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    const IniSections ini = Saved();
    EXPECT_EQ(ini[QStringLiteral("MainForm")][QStringLiteral("Left")], QStringLiteral("100"));
    // The camera waiting for the list to reopen is still there for the next start.
    EXPECT_EQ(ini[QStringLiteral("Frame")][QStringLiteral("LastVols")],
              camera + QStringLiteral(",,,,"));
    EXPECT_TRUE(ReadWholeFile(folder.filePath(QStringLiteral("TesmoraError.log"))).isEmpty())
        << "a stop is no failure";
}

TEST_F(StartStop, StartedMinimisedTheStoredPlaceSurvivesARun) {
    // The places differ from the default of 100, so a value that was reset rather than kept would
    // show. The [Custom] section stands for entries that the program does not know and must carry
    // over.
    ASSERT_TRUE(WriteWholeFile(folder.filePath(QStringLiteral("Tesmora.ini")),
                               "[MainForm]\r\nLeft=321\r\nTop=234\r\n; a comment\r\n"
                               "[OptionsForm]\r\nLeft=55\r\nTop=66\r\n"
                               "[Custom]\r\nKeep=yes\r\n"));
    Start({QStringLiteral("--minimized")});
    Terminate();
    const IniSections ini = Saved();
    EXPECT_EQ(ini[QStringLiteral("MainForm")][QStringLiteral("Left")], QStringLiteral("321"));
    EXPECT_EQ(ini[QStringLiteral("MainForm")][QStringLiteral("Top")], QStringLiteral("234"));
    EXPECT_EQ(ini[QStringLiteral("OptionsForm")][QStringLiteral("Left")], QStringLiteral("55"));
    EXPECT_EQ(ini[QStringLiteral("OptionsForm")][QStringLiteral("Top")], QStringLiteral("66"));
    EXPECT_EQ(ini[QStringLiteral("Custom")][QStringLiteral("Keep")], QStringLiteral("yes"));
    // The key was absent from the file written above, so saving adds missing settings as well as
    // keeping the stored ones.
    EXPECT_EQ(ini[QStringLiteral("Frame")][QStringLiteral("LastVols")], QStringLiteral(",,,,"));
}

// Answered before any window system is touched: the environment names no display at all.
TEST_F(StartStop, HelpVersionAndAWrongOptionAnswerWithoutADisplay) {
    struct Case {
        QStringList arguments;
        int exitCode;
        QStringList printed; // on standard output for 0, on standard error otherwise
    };
    // Each row gives the arguments, the exit code and the fragments to look for, 2 being the code
    // for a wrong command line. TESMORA_VERSION must be a string literal, because it is joined to
    // the text before it at compile time.
    const Case cases[] = {
        {{QStringLiteral("--version")}, 0, {QStringLiteral("tesmora " TESMORA_VERSION)}},
        // The files of this copy, which lies in a folder it may write to: beside it.
        {{QStringLiteral("--help")},
         0,
         {QStringLiteral("--agency URL"), QStringLiteral("beside its executable"),
          QStringLiteral("settings   ") + folder.filePath(QStringLiteral("Tesmora.ini")),
          QStringLiteral("error log  ") + folder.filePath(QStringLiteral("TesmoraError.log")),
          QStringLiteral("pictures   ") + folder.filePath(QStringLiteral("Images"))}},
        // The error, and where to find the usage: not the whole help.
        {{QStringLiteral("--frobnicate")},
         2,
         {QStringLiteral("tesmora: unknown option: --frobnicate\nTry 'tesmora --help'")}},
        {{QStringLiteral("--agency"), QStringLiteral("ftp://127.0.0.1/")},
         2,
         {QStringLiteral("tesmora: --agency needs an http or https address: ftp://127.0.0.1/\n"
                         "Try 'tesmora --help'")}},
    };
    // QT_QPA_PLATFORM goes too: an inherited "offscreen" would let Qt start without a display and
    // hide that a window system was needed.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    for (const Case& c : cases) {
        const std::string name = c.arguments.join(QLatin1Char(' ')).toStdString();
        // A process of its own for each case keeps the outputs apart. Its channels stay separate
        // and readable, unlike the fixture's process, which forwards standard error.
        QProcess run;
        run.setProcessEnvironment(env);
        run.start(program, c.arguments);
        ASSERT_TRUE(run.waitForFinished(30000)) << name;
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << name;
        EXPECT_EQ(run.exitCode(), c.exitCode) << name;
        const QString out = QString::fromUtf8(run.readAllStandardOutput());
        const QString err = QString::fromUtf8(run.readAllStandardError());
        for (const QString& printed : c.printed)
            EXPECT_TRUE((c.exitCode == 0 ? out : err).contains(printed))
                << name << ": " << printed.toStdString() << "\nout: " << out.toStdString()
                << "\nerr: " << err.toStdString();
        // The other stream must stay silent: "--version" leaves standard error empty, and
        // "--frobnicate" leaves standard output empty.
        EXPECT_TRUE((c.exitCode == 0 ? err : out).isEmpty()) << name;
        if (c.exitCode != 0) {
            // "Options:" marks the full help text, which a wrong option must not bring up.
            EXPECT_FALSE(err.contains(QStringLiteral("Options:")))
                << name << ": " << err.toStdString();
        }
    }
    // Checked after all the cases: none of these runs may get as far as writing settings beside
    // the program.
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("Tesmora.ini"))));
}
} // namespace
