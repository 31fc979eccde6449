/*
 * Runs a copied program against a local simulator in a temporary folder and gathers what
 * benchmarks want to know of it. Start brings the simulator up first, because the program's
 * --agency address needs the port that the simulator writes to a file. The environment built there
 * is kept for Command, which runs the same copy again as a separate process. The free functions
 * poll, read /proc and parse arguments without shared state.
 */
#include "StripRun.h"

#include "SimCatalogue.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <csignal>

// The program ends first, while its simulator is still up. FFolder is declared before the
// processes, so it is removed after them.
TStripRun::~TStripRun() {
    StopProgram(10000);
    if (FSim.state() != QProcess::NotRunning) {
        FSim.terminate();
        FSim.waitForFinished(10000);
    }
}

bool TStripRun::Start(const TStripRunOptions& options, QString& error) {
    const QString copy = FFolder.filePath(QStringLiteral("tesmora"));
    // QFile::copy does not overwrite, so a second Start on the same object fails here.
    if (!QFile::copy(options.Program, copy) ||
        !QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::ExeOwner)) {
        error = QStringLiteral("cannot copy the program");
        return false;
    }
    const QString portFile = FFolder.filePath(QStringLiteral("port"));
    FSim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    FSim.setStandardOutputFile(QProcess::nullDevice());
    FSim.start(options.SimProgram,
               {QStringLiteral("--port-file"), portFile, QStringLiteral("--interval"),
                QString::number(options.SimIntervalSeconds), QStringLiteral("--pictures"),
                QString::number(options.SimPictures)});
    if (!FSim.waitForStarted(10000) || !WaitUntil([&] { return QFile::exists(portFile); }, 10000)) {
        error = QStringLiteral("the agency simulator did not start");
        return false;
    }
    const QString base =
        QStringLiteral("http://127.0.0.1:%1/").arg(QString::fromUtf8(ReadProc(portFile)).trimmed());

    QFile ini(FFolder.filePath(QStringLiteral("Tesmora.ini")));
    if (!ini.open(QIODevice::WriteOnly) || ini.write(options.Ini) != options.Ini.size()) {
        error = QStringLiteral("cannot write the settings file");
        return false;
    }
    // Closing flushes the buffered text before the program starts and reads it.
    ini.close();

    FEnvironment = QProcessEnvironment::systemEnvironment();
    FEnvironment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Only the first '=' splits: A=b=c sets A to b=c. An entry replaces an inherited value,
    // QT_QPA_PLATFORM included.
    for (const QString& entry : options.Environment)
        FEnvironment.insert(entry.section(QLatin1Char('='), 0, 0),
                            entry.section(QLatin1Char('='), 1));
    FStrip.setProcessEnvironment(FEnvironment);
    FStrip.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    FStrip.setStandardOutputFile(QProcess::nullDevice());
    FStrip.start(copy, {QStringLiteral("--agency"), base});
    if (!FStrip.waitForStarted(10000)) {
        error = QStringLiteral("the program did not start");
        return false;
    }
    return true;
}

// Needs a successful Start; a run longer than 30 s counts as failed.
QString TStripRun::Command(const QStringList& arguments) const {
    QProcess run;
    run.setProcessEnvironment(FEnvironment);
    run.start(FFolder.filePath(QStringLiteral("tesmora")), arguments);
    if (!run.waitForFinished(30000) || run.exitCode() != 0)
        return {};
    return QString::fromUtf8(run.readAllStandardOutput());
}

bool TStripRun::StopProgram(int timeoutMs) {
    // Without a running process processId() is 0, and kill with 0 would signal the benchmark's own
    // process group.
    if (FStrip.state() == QProcess::NotRunning)
        return true;
    ::kill(pid_t(FStrip.processId()), SIGTERM);
    return FStrip.waitForFinished(timeoutMs);
}

QStringList SimCameraNames(int count) {
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QString::fromStdString(SimCameras()[size_t(i)].Name);
    return names;
}

QByteArray ReadProc(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The colon keeps a key from matching a longer one. "VmRSS:   2048 kB" is cut to "2048 kB" and
// gives 2048, the unit dropped. Empty text, as ReadProc returns for an unreadable file, gives -1.
qint64 StatusValue(const QByteArray& status, const QByteArray& key) {
    for (const QByteArray& line : status.split('\n'))
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).simplified().split(' ').value(0).toLongLong();
    return -1;
}

// QDir::System keeps links whose target is no existing path, such as sockets and pipes under fd.
int ProcEntries(qint64 pid, const char* folder) {
    return int(QDir(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(folder)))
                   .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)
                   .size());
}

QStringList SavedPictures(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, {QStringLiteral("*.jpg")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

// The condition is tested before the clock, so it runs at least once, and a slow one can overrun
// timeoutMs.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QThread::msleep(100);
    }
    return true;
}

bool ReadRunArguments(const QStringList& arguments, TStripRunOptions& run,
                      const QString& numberName, int& number) {
    // The program name plus pairs makes an odd count; the name alone passes and keeps the caller's
    // defaults.
    if (arguments.size() % 2 == 0)
        return false;
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == QLatin1String("--program"))
            run.Program = arguments[i + 1];
        else if (arguments[i] == QLatin1String("--sim"))
            run.SimProgram = arguments[i + 1];
        else if (arguments[i] == QStringLiteral("--") + numberName)
            number = qMax(1, arguments[i + 1].toInt());
        else
            return false;
    }
    return true;
}
