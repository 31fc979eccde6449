// The live strip as a new user runs it: the real program against the agency simulator with four
// tiles of 30 pictures each, offscreen. Prints the program's resident memory once the tiles are
// full, then the CPU time it uses and the times its threads wake up over a quiet window in which
// no picture arrives (the simulator makes no new picture and no fetch cycle falls due).
//
//   strip_memory_idle [--program PATH] [--sim PATH] [--window SECONDS]
//
// Not a test: run it by hand on an otherwise quiet machine and compare runs on the same machine.
#include "StripRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <cstdio>
#include <map>
#include <unistd.h>
#include <vector>

namespace {
constexpr int kTiles = 4;
constexpr int kPictures = 30;
// Long enough that the simulator makes no new picture during the run.
constexpr int kSimIntervalSeconds = 86400;
// The tiles take one queued picture per 100 ms; this leaves them well done with the last one.
constexpr int kSettleMs = 10000;

struct TThreadCpu {
    QString Name;
    qint64 RunNs = 0;    // time on a CPU
    qint64 Switches = 0; // voluntary and involuntary context switches
};

struct TCpu {
    qint64 Ticks = 0;                      // user + system time of the process, in clock ticks
    std::map<QString, TThreadCpu> Threads; // the threads alive, by thread id
};

TCpu ReadCpu(qint64 pid) {
    TCpu cpu;
    const QString base = QStringLiteral("/proc/%1").arg(pid);
    // Fields 14 and 15 of stat, counted after the command name in parentheses.
    const QByteArray stat = ReadProc(base + QStringLiteral("/stat"));
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    cpu.Ticks = fields.value(11).toLongLong() + fields.value(12).toLongLong();
    const QStringList tasks =
        QDir(base + QStringLiteral("/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& task : tasks) {
        const QString dir = base + QStringLiteral("/task/") + task;
        TThreadCpu& thread = cpu.Threads[task];
        thread.Name = QString::fromUtf8(ReadProc(dir + QStringLiteral("/comm"))).trimmed();
        thread.RunNs =
            ReadProc(dir + QStringLiteral("/schedstat")).split(' ').value(0).toLongLong();
        const QByteArray status = ReadProc(dir + QStringLiteral("/status"));
        thread.Switches = StatusValue(status, "voluntary_ctxt_switches") +
                          StatusValue(status, "nonvoluntary_ctxt_switches");
    }
    return cpu;
}

int Fail(const char* text) {
    std::fprintf(stderr, "strip_memory_idle: %s\n", text);
    return 1;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    TStripRunOptions run;
    run.Program = QStringLiteral(TESMORA_PROGRAM);
    run.SimProgram = QStringLiteral(AGENCY_SIM_PROGRAM);
    int windowSeconds = 30;
    if (!ReadRunArguments(app.arguments(), run, QStringLiteral("window"), windowSeconds))
        return Fail("usage: strip_memory_idle [--program PATH] [--sim PATH] [--window SECONDS]");
    run.SimIntervalSeconds = kSimIntervalSeconds;
    run.SimPictures = kPictures;
    run.Ini = (QStringLiteral("[Frame]\r\nLastVols=") +
               SimCameraNames(kTiles).join(QLatin1Char(',')) + QStringLiteral(",\r\n"))
                  .toUtf8();
    TStripRun strip;
    QString error;
    QElapsedTimer sinceStart;
    sinceStart.start();
    if (!strip.Start(run, error))
        return Fail(qPrintable(error));
    const qint64 pid = strip.Pid();

    // The tiles reopen one every 4 s and download their 30 pictures each.
    if (!WaitUntil([&] { return SavedPictures(strip.Images()).size() >= kTiles * kPictures; },
                   300000))
        return Fail("the tiles did not fill within 5 minutes");
    const qint64 filledMs = sinceStart.elapsed();
    QThread::msleep(kSettleMs);

    const QByteArray status = ReadProc(QStringLiteral("/proc/%1/status").arg(pid));
    const double rssMb = double(StatusValue(status, "VmRSS")) / 1024.0;
    const double anonMb = double(StatusValue(status, "RssAnon")) / 1024.0;
    const double peakMb = double(StatusValue(status, "VmHWM")) / 1024.0;
    const double pssMb =
        double(StatusValue(ReadProc(QStringLiteral("/proc/%1/smaps_rollup").arg(pid)), "Pss")) /
        1024.0;

    const TCpu before = ReadCpu(pid);
    QElapsedTimer window;
    window.start();
    QThread::sleep(windowSeconds);
    const TCpu after = ReadCpu(pid);
    const double windowNs = double(window.nsecsElapsed());
    const double ticksMs =
        double(after.Ticks - before.Ticks) * 1000.0 / double(sysconf(_SC_CLK_TCK));

    // Per thread over the window; a thread that started in it counts from nothing.
    std::vector<TThreadCpu> threads;
    qint64 runNs = 0;
    qint64 switches = 0;
    for (const auto& [id, thread] : after.Threads) {
        const auto was = before.Threads.find(id);
        const TThreadCpu start = was == before.Threads.end() ? TThreadCpu{} : was->second;
        threads.push_back({id + QLatin1Char(' ') + thread.Name, thread.RunNs - start.RunNs,
                           thread.Switches - start.Switches});
        runNs += threads.back().RunNs;
        switches += threads.back().Switches;
    }
    QStringList ended;
    for (const auto& [id, thread] : before.Threads)
        if (after.Threads.count(id) == 0)
            ended << id + QLatin1Char(' ') + thread.Name;

    std::printf("tiles filled (%d x %d pictures) %.1f s after start\n", kTiles, kPictures,
                double(filledMs) / 1000.0);
    std::printf("resident memory after filling: %.1f MB (anonymous %.1f MB, shared files %.1f MB; "
                "proportional %.1f MB; peak %.1f MB)\n",
                rssMb, anonMb, rssMb - anonMb, pssMb, peakMb);
    std::printf("quiet window: %.1f s, %d threads (ended in it: %s)\n", windowNs / 1e9,
                int(after.Threads.size()),
                ended.isEmpty() ? "none" : qPrintable(ended.join(QStringLiteral(", "))));
    std::printf("  CPU time: %.2f ms = %.4f %% of a core (whole process in clock ticks: %.0f ms)\n",
                double(runNs) / 1e6, 100.0 * double(runNs) / windowNs, ticksMs);
    std::printf("  thread wake-ups (context switches): %lld = %.2f per second\n", switches,
                double(switches) * 1e9 / windowNs);
    for (const TThreadCpu& thread : threads)
        std::printf("    thread %-22s %8.2f ms, %5lld wake-ups\n", qPrintable(thread.Name),
                    double(thread.RunNs) / 1e6, thread.Switches);

    strip.StopProgram();
    return 0;
}
