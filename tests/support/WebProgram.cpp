/*
 * Drives a copy of the real program as a child process and talks to it over loopback HTTP. Start
 * comes first: it fills the temporary folder, picks the port and learns the address, and so sets
 * FPort, FUrl and FKey, on which Get relies. Run starts further processes of the same copy beside
 * the long-running one, with the same environment. Stop ends the long-running one, and the
 * destructor calls it as well.
 */
#include "WebProgram.h"

#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <csignal>
#include <gtest/gtest.h>

TWebProgram::~TWebProgram() {
    Stop();
}

// Shared by Start and Run, so that a --web-url call looks in the same config folder as the running
// program.
QProcessEnvironment TWebProgram::Environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    // The key that seals the web key lies in the run's folder, not the user's.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), FFolder.filePath(QStringLiteral("config")));
    return env;
}

// A failed ASSERT leaves only this function; the calling test goes on unless it checks for a fatal
// failure itself.
void TWebProgram::Start(const QString& base, const QStringList& cameras,
                        const QByteArray& moreIni) {
    const QString program = FFolder.filePath(QStringLiteral("tesmora"));
    const QString copy = CopyProgram(program);
    ASSERT_TRUE(copy.isEmpty()) << copy.toStdString();
    // The sound module and the program's sound beside it, as the build lays them out.
    const QDir built = QFileInfo(qEnvironmentVariable("TESMORA_BINARY")).dir();
    for (const char* name : {"libtesmora-sound.so", "Beep.wma"})
        QFile::copy(built.filePath(QLatin1String(name)), FFolder.filePath(QLatin1String(name)));
    FPort = FreeLoopbackPort();
    ASSERT_GT(FPort, 0);
    // Cameras A and B on port 40001 give "LastVols=,A,B," and "Port=40001". Since moreIni follows
    // the [Web] lines, keys at its start without a section header of their own still belong to
    // [Web].
    const QByteArray ini =
        QStringLiteral("[Frame]\r\nLastVols=,%1,\r\n[Web]\r\nEnabled=1\r\nPort=%2\r\n")
            .arg(cameras.join(QLatin1Char(',')))
            .arg(FPort)
            .toUtf8() +
        moreIni;
    ASSERT_TRUE(WriteWholeFile(FFolder.filePath(QStringLiteral("Tesmora.ini")), ini));

    FProcess.setProcessEnvironment(Environment());
    FProcess.setWorkingDirectory(FFolder.path());
    FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    FProcess.setStandardOutputFile(QProcess::nullDevice());
    FProcess.start(program, {QStringLiteral("--agency"), base});
    ASSERT_TRUE(FProcess.waitForStarted(30000));
    // The key is made and stored at the start.
    QString output;
    // Retried because the first calls may come before the key is stored; output then holds the
    // text of the call that succeeded.
    ASSERT_TRUE(WaitFor([&] { return Run({QStringLiteral("--web-url")}, &output) == 0; }))
        << "--web-url never told the address";
    FUrl = output.trimmed();
    FKey = FUrl.mid(FUrl.indexOf(QStringLiteral("key=")) + 4).toStdString();
    // Rebuilding the whole address from port and key also catches an output without "key=" or with
    // text after the key.
    ASSERT_EQ(
        FUrl,
        QStringLiteral("http://127.0.0.1:%1/?key=%2").arg(FPort).arg(QString::fromStdString(FKey)));
    ASSERT_TRUE(WaitFor([&] { return Get("/").Status == 200; })) << "the server never answered";
}

// Gives -1 for a program that did not start, crashed or ran over 30 seconds. After a timeout
// output and errors stay untouched.
int TWebProgram::Run(const QStringList& arguments, QString* output, QString* errors) {
    QProcess run;
    run.setProcessEnvironment(Environment());
    run.start(FFolder.filePath(QStringLiteral("tesmora")), arguments);
    if (!run.waitForFinished(30000))
        return -1;
    if (output)
        *output = QString::fromUtf8(run.readAllStandardOutput());
    if (errors)
        *errors = QString::fromUtf8(run.readAllStandardError());
    return run.exitStatus() == QProcess::NormalExit ? run.exitCode() : -1;
}

bool TWebProgram::Stop() {
    // A program that never started or has already ended counts as stopped, so a second call does
    // no harm.
    if (FProcess.state() == QProcess::NotRunning)
        return true;
    ::kill(static_cast<pid_t>(FProcess.processId()), SIGTERM);
    return FProcess.waitForFinished(30000) && FProcess.exitCode() == 0;
}

QString TWebProgram::ErrorLog() const {
    return QString::fromUtf8(ReadWholeFile(FFolder.filePath(QStringLiteral("TesmoraError.log"))));
}

TRawReply TWebProgram::Get(const std::string& target) const {
    return Exchange(FPort, GetRequest(target, CookieLine()));
}
