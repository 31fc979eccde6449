// Two demo runs in a row, as scripts/run --demo makes them: each run starts an agency-sim of its
// own on a free port and names it with --agency, and the second run starts from the settings
// file the first one saved. Both fill their tiles, and the addresses stored in the settings file
// are never replaced by a simulator's.
#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>

namespace {
// The agency-sim program on a free port of 127.0.0.1, stopped with the object.
class SimProgram {
public:
    explicit SimProgram(const QString& portFile) {
        FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FProcess.start(qEnvironmentVariable("TESMORA_AGENCY_SIM"),
                       {QStringLiteral("--port-file"), portFile});
        if (FProcess.waitForStarted(30000) && WaitFor([&] { return QFile::exists(portFile); }))
            FBase = QStringLiteral("http://127.0.0.1:%1/")
                        .arg(QString::fromUtf8(ReadWholeFile(portFile)).trimmed());
    }
    ~SimProgram() { Stop(); }
    void Stop() {
        if (FProcess.state() == QProcess::NotRunning)
            return;
        FProcess.terminate();
        FProcess.waitForFinished(30000);
    }
    // Empty when the program did not start.
    const QString& Base() const { return FBase; }

private:
    QProcess FProcess;
    QString FBase;
};

int SavedPictureCount(const QString& folder) {
    int count = 0;
    QDirIterator it(folder, {QStringLiteral("*.jpg")}, QDir::Files, QDirIterator::Subdirectories);
    for (; it.hasNext(); it.next())
        ++count;
    return count;
}

QString IniValue(const QString& iniPath, const QString& section, const QString& key) {
    QString current;
    const QString text = QString::fromUtf8(ReadWholeFile(iniPath));
    for (const QString& line : text.split(QStringLiteral("\r\n"))) {
        if (line.startsWith(QLatin1Char('[')))
            current = line.mid(1, line.size() - 2);
        else if (current == section && line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1);
    }
    return QStringLiteral("<absent>");
}
} // namespace

TEST(DemoRuns, EachRunTalksToItsOwnSimulatorAndTheStoredAddressesStay) {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("TESMORA_AGENCY_SIM"))
        << "TESMORA_AGENCY_SIM is not set";
    QTemporaryDir folder;
    const QString program = folder.filePath(QStringLiteral("tesmora"));
    const QString copy = CopyProgram(program);
    ASSERT_TRUE(copy.isEmpty()) << copy.toStdString();

    // Addresses where nothing answers: a run that used them would fill no tile.
    const QString stored = QStringLiteral("http://127.0.0.1:9/stored/");
    const QString camera = SimCameraName(1);
    const QString ini = folder.filePath(QStringLiteral("Tesmora.ini"));
    ASSERT_TRUE(WriteWholeFile(ini, (QStringLiteral("[Frame]\r\nLastVols=%1,\r\n\r\n"
                                                    "[Http]\r\nHomeURL=%2volc_img.php\r\n"
                                                    "ImageURL=%2gazo/\r\n\r\n"
                                                    "[Sokuho]\r\nURL=%2funkasokuho/index.html\r\n")
                                         .arg(camera, stored))
                                        .toUtf8()));
    const QString storedValues[][3] = {
        {QStringLiteral("Http"), QStringLiteral("HomeURL"),
         stored + QStringLiteral("volc_img.php")},
        {QStringLiteral("Http"), QStringLiteral("ImageURL"), stored + QStringLiteral("gazo/")},
        {QStringLiteral("Sokuho"), QStringLiteral("URL"),
         stored + QStringLiteral("funkasokuho/index.html")},
    };

    // Both run at once at first, so their ports differ.
    SimProgram first(folder.filePath(QStringLiteral("first.port")));
    SimProgram second(folder.filePath(QStringLiteral("second.port")));
    ASSERT_FALSE(first.Base().isEmpty());
    ASSERT_FALSE(second.Base().isEmpty());
    ASSERT_NE(first.Base(), second.Base());

    const QString images = folder.filePath(QStringLiteral("Images"));
    const QString cameraFolder = images + QLatin1Char('/') + camera;
    for (SimProgram* sim : {&first, &second}) {
        const std::string run = sim == &first ? "first run" : "second run";
        SCOPED_TRACE(run);
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(QDir::tempPath());
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(program, {QStringLiteral("--agency"), sim->Base()});
        ASSERT_TRUE(process.waitForStarted(30000));

        // The camera of the last run reopens and its tile fills from this run's simulator.
        EXPECT_TRUE(WaitFor([&] { return SavedPictureCount(cameraFolder) > 0; }, 90000));

        ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);

        for (const auto& [section, key, value] : storedValues)
            EXPECT_EQ(IniValue(ini, section, key), value) << key.toStdString();
        EXPECT_EQ(IniValue(ini, QStringLiteral("Frame"), QStringLiteral("LastVols")),
                  camera + QStringLiteral(",,,,"));

        // The next run must fill the tile on its own, with the first simulator gone.
        sim->Stop();
        ASSERT_TRUE(QDir(images).removeRecursively());
    }
    const QString errors =
        QString::fromUtf8(ReadWholeFile(folder.filePath(QStringLiteral("TesmoraError.log"))));
    EXPECT_FALSE(errors.contains(stored)) << errors.toStdString();
}
