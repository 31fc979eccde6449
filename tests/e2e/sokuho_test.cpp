// The real program with bulletin polling on, against the agency-sim program: the bulletin issued
// through the simulator's control endpoint is announced with the program's own sound, written by
// SDL's disk driver, and the bulletin's time is saved at the end.
#include "TestSupport.h"
#include "http/Http.h"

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
QString IniValue(const QByteArray& ini, const QString& section, const QString& key) {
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
} // namespace

TEST(Sokuho, ANewBulletinIsAnnouncedWithTheSoundAndRememberedAtTheEnd) {
    const QString binary = qEnvironmentVariable("TESMORA_BINARY");
    const QString simBinary = qEnvironmentVariable("TESMORA_AGENCY_SIM");
    ASSERT_FALSE(binary.isEmpty()) << "TESMORA_BINARY is not set";
    ASSERT_FALSE(simBinary.isEmpty()) << "TESMORA_AGENCY_SIM is not set";
    QTemporaryDir folder;
    // Laid out as installed: the program in bin, its sound module in lib/tesmora.
    const QDir root(folder.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("bin")) && root.mkpath(QStringLiteral("lib/tesmora")));
    const QDir bin(root.filePath(QStringLiteral("bin")));
    const QString program = bin.filePath(QStringLiteral("tesmora"));
    ASSERT_TRUE(QFile::copy(binary, program));
    ASSERT_TRUE(
        QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner));
    const QDir built = QFileInfo(binary).dir();
    ASSERT_TRUE(QFile::copy(built.filePath(QStringLiteral("libtesmora-sound.so")),
                            root.filePath(QStringLiteral("lib/tesmora/libtesmora-sound.so"))));
    // The build puts the program's sound beside it.
    ASSERT_TRUE(QFile::copy(built.filePath(QStringLiteral("Beep.wma")),
                            bin.filePath(QStringLiteral("Beep.wma"))));

    QProcess sim;
    const QString portFile = folder.filePath(QStringLiteral("sim.port"));
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sim.start(simBinary, {QStringLiteral("--port-file"), portFile});
    ASSERT_TRUE(sim.waitForStarted(30000));
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(portFile); }));
    const QString base = QStringLiteral("http://127.0.0.1:%1/")
                             .arg(QString::fromUtf8(ReadWholeFile(portFile)).trimmed());

    std::unique_ptr<THttpClient> client;
    CreateHttp(client);
    ASSERT_TRUE(client);
    QByteArray reply;
    client->Post(base + QStringLiteral("control/bulletin"), {}, reply);
    const QString page = QString::fromUtf8(reply).trimmed();
    ASSERT_TRUE(page.endsWith(QStringLiteral(".html"))) << reply.toStdString();

    ASSERT_TRUE(
        WriteWholeFile(bin.filePath(QStringLiteral("Tesmora.ini")), "[Sokuho]\r\nEnabled=1\r\n"));
    const QString disk = folder.filePath(QStringLiteral("disk.raw"));
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("disk"));
    env.insert(QStringLiteral("SDL_DISKAUDIOFILE"), disk);
    env.insert(QStringLiteral("SDL_DISKAUDIODELAY"), QStringLiteral("0"));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(QDir::tempPath());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, {QStringLiteral("--agency"), base});
    ASSERT_TRUE(process.waitForStarted(30000));

    // The first poll comes 30 s after the start.
    EXPECT_TRUE(WaitFor([&] { return HasSound(ReadWholeFile(disk)); }, 120000));
    Terminate(process);
    Terminate(sim);

    const QByteArray ini = ReadWholeFile(bin.filePath(QStringLiteral("Tesmora.ini")));
    QDateTime seen = QDateTime::fromString(
        IniValue(ini, QStringLiteral("Sokuho"), QStringLiteral("LastDateTime")),
        QStringLiteral("yyyy/MM/dd hh:mm:ss"));
    ASSERT_TRUE(seen.isValid()) << ini.toStdString();
    // Issued in the minute the test asked for it, printed and read back in whole minutes, on
    // the agency's clock.
    EXPECT_EQ(seen.time().second(), 0);
    seen.setTimeZone(QTimeZone(9 * 3600));
    EXPECT_LE(std::abs(seen.secsTo(QDateTime::currentDateTimeUtc())), 600);
    EXPECT_EQ(IniValue(ini, QStringLiteral("SokuhoForm"), QStringLiteral("Left")),
              QStringLiteral("100"));
    const QString errors =
        QString::fromUtf8(ReadWholeFile(bin.filePath(QStringLiteral("TesmoraError.log"))));
    EXPECT_FALSE(errors.contains(QStringLiteral("Sokuho"))) << errors.toStdString();
    EXPECT_FALSE(errors.contains(QStringLiteral("Audio"))) << errors.toStdString();
}
