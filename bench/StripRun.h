#pragma once
// The real program against the agency simulator executable, both in a temporary folder of their
// own, offscreen; and what /proc tells of the program while it runs. For the benchmark programs
// that watch the whole strip.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

struct TStripRunOptions {
    QString Program; // the tesmora executable, copied into the run's folder
    QString SimProgram;
    int SimIntervalSeconds = 60; // between two pictures of a camera
    int SimPictures = 10;        // pictures a camera page lists
    QByteArray Ini;              // Tesmora.ini as the run starts
    QStringList Environment;     // "NAME=value" for the program beside the system's
};

class TStripRun {
public:
    TStripRun() = default;
    // Ends the program with SIGTERM and the simulator, when still running.
    ~TStripRun();
    TStripRun(const TStripRun&) = delete;
    TStripRun& operator=(const TStripRun&) = delete;

    // Starts the simulator, then the program against it; false with error set when one fails.
    bool Start(const TStripRunOptions& options, QString& error);
    // Ends the program the way the user's session does (SIGTERM); true when it ended in time.
    bool StopProgram(int timeoutMs = 60000);

    qint64 Pid() const { return FStrip.processId(); }
    // Runs the run's copy of the program with arguments, in the program's environment, to its
    // end; its standard output, empty when it failed.
    QString Command(const QStringList& arguments) const;
    QString Folder() const { return FFolder.path(); }
    QString Images() const { return FFolder.filePath(QStringLiteral("Images")); }

private:
    QTemporaryDir FFolder;
    QProcessEnvironment FEnvironment;
    QProcess FSim;
    QProcess FStrip;
};

// The benchmarks' command line: --program PATH, --sim PATH and one number, --<numberName> N (at
// least 1), each optional; false for anything else.
bool ReadRunArguments(const QStringList& arguments, TStripRunOptions& run,
                      const QString& numberName, int& number);

// The camera names of the simulator's first count cameras, as LastVols lists them.
QStringList SimCameraNames(int count);
QByteArray ReadProc(const QString& path);
// A "Key: value" line of a /proc status file, as a number; -1 when it is missing.
qint64 StatusValue(const QByteArray& status, const QByteArray& key);
// The entries of /proc/pid/<folder> (fd: open files, task: threads).
int ProcEntries(qint64 pid, const char* folder);
// Every *.jpg below folder.
QStringList SavedPictures(const QString& folder);
// Polls condition every 100 ms; false when timeoutMs passed first.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs);
