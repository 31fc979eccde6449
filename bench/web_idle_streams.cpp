// The strip's web page with 20 browsers on its event stream: the real program against the
// simulator with four full tiles, offscreen. Prints the processor time and the resident memory of
// the program over a quiet window (no new picture, no fetch cycle due) without a browser, then
// again with 20 open /events streams, as a phone's page holds one.
//
//   web_idle_streams [--program PATH] [--sim PATH] [--window SECONDS]
//
// Not a test: run it by hand on an otherwise quiet machine.
#include "WebStrip.h"
#include "WebTestClient.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {
constexpr int kTiles = 4;
constexpr int kPictures = 30;
constexpr int kBrowsers = 20;
constexpr int kSimIntervalSeconds = 86400; // no new picture during the run
constexpr int kSettleMs = 10000;

// The time each thread of the process spent on a processor, in nanoseconds, by thread id (the
// scheduler's count, finer than the clock ticks of /proc/pid/stat).
std::map<QString, double> ThreadNs(qint64 pid) {
    const QString base = QStringLiteral("/proc/%1/task").arg(pid);
    std::map<QString, double> threads;
    for (const QString& task : QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        threads[task] = ReadProc(base + QLatin1Char('/') + task + QStringLiteral("/schedstat"))
                            .split(' ')
                            .value(0)
                            .toDouble();
    return threads;
}

double RssMb(qint64 pid) {
    return double(StatusValue(ReadProc(QStringLiteral("/proc/%1/status").arg(pid)), "VmRSS")) /
           1024.0;
}

// The share of a core the process used over a window of seconds.
double IdleShare(qint64 pid, int seconds) {
    const std::map<QString, double> before = ThreadNs(pid);
    QElapsedTimer window;
    window.start();
    QThread::sleep(seconds);
    const double elapsed = double(window.nsecsElapsed());
    // A thread that started in the window counts from nothing.
    double used = 0;
    for (const auto& [thread, ns] : ThreadNs(pid)) {
        const auto was = before.find(thread);
        used += ns - (was == before.end() ? 0.0 : was->second);
    }
    return used / elapsed;
}

int Fail(const char* text) {
    std::fprintf(stderr, "web_idle_streams: %s\n", text);
    return 1;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    TStripRunOptions options;
    options.Program = QStringLiteral(TESMORA_PROGRAM);
    options.SimProgram = QStringLiteral(AGENCY_SIM_PROGRAM);
    int windowSeconds = 120;
    if (!ReadRunArguments(app.arguments(), options, QStringLiteral("window"), windowSeconds))
        return Fail("usage: web_idle_streams [--program PATH] [--sim PATH] [--window SECONDS]");
    options.SimIntervalSeconds = kSimIntervalSeconds;
    options.SimPictures = kPictures;
    options.Ini = (QStringLiteral("[Frame]\r\nLastVols=") +
                   SimCameraNames(kTiles).join(QLatin1Char(',')) + QStringLiteral(",\r\n"))
                      .toUtf8();
    TStripRun run;
    TWebStrip web;
    QString error;
    if (!StartWebStrip(run, options, web, error))
        return Fail(qPrintable(error));
    const qint64 pid = run.Pid();
    if (!WaitUntil([&] { return SavedPictures(run.Images()).size() >= kTiles * kPictures; },
                   300000))
        return Fail("the tiles did not fill within 5 minutes");
    QThread::msleep(kSettleMs);

    const double rssAlone = RssMb(pid);
    const double shareAlone = IdleShare(pid, windowSeconds);

    std::vector<std::unique_ptr<TTestSocket>> browsers;
    for (int i = 0; i < kBrowsers; ++i) {
        browsers.push_back(std::make_unique<TTestSocket>(web.Port));
        browsers.back()->Send("GET /events HTTP/1.1\r\nHost: x\r\n" + web.CookieLine() + "\r\n");
        if (browsers.back()->ReadUntil(": ready\n\n", std::chrono::seconds(10)).find(": ready") ==
            std::string::npos)
            return Fail("an event stream did not open");
    }
    QThread::msleep(2000);
    const double rssStreams = RssMb(pid);
    const double shareStreams = IdleShare(pid, windowSeconds);
    for (const auto& browser : browsers)
        if (browser->Closed())
            return Fail("an event stream closed during the window");

    std::printf("quiet windows of %d s, four full tiles, the web page on\n", windowSeconds);
    std::printf("  no browser:            %.4f %% of a core, %.1f MB resident\n",
                100.0 * shareAlone, rssAlone);
    std::printf("  %d event streams:      %.4f %% of a core, %.1f MB resident\n", kBrowsers,
                100.0 * shareStreams, rssStreams);
    std::printf("  the streams add:       %+.4f %% of a core, %+.2f MB\n",
                100.0 * (shareStreams - shareAlone), rssStreams - rssAlone);
    run.StopProgram();
    return 0;
}
