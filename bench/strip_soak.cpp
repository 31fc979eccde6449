// Weeks of the live strip in half an hour: the real program with four tiles against the agency
// simulator, which publishes a new picture per camera every 20 s (six per fetch cycle), for 30
// minutes. The settings ask for the shortest access interval allowed (60 s); the tiles' own
// cycle stays at 120 s. Prints the program's resident memory, open files and threads once the
// tiles are full and at the end, with a line per fetch cycle between, then checks that every
// picture the simulator published while the tiles watched is on disk exactly once, in the hour
// folder of its own time, byte for byte as served.
//
//   strip_soak [--program PATH] [--sim PATH] [--minutes N]
//
// Not a test: run it by hand. Ends with 1 when a picture is missing, doubled or changed, or when
// open files, threads or resident memory grew.
#include "AgencySim.h"
#include "SimCatalogue.h"
#include "SimTime.h"
#include "StripRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <vector>

namespace {
constexpr int kTiles = 4;
constexpr int kSimIntervalSeconds = 20;
// Ten minutes of pictures on a page: a cycle late by several minutes still finds its pictures.
constexpr int kPictures = 30;
constexpr int kCycleSeconds = 120;
// The tiles take one queued picture per 100 ms; this leaves them well done with their first page.
constexpr int kSettleMs = 10000;
// Resident memory may move by this much between the two readings without counting as growth:
// the allocator keeps and returns room in blocks, and the last cycle's pictures may still be
// in their tiles' queues.
constexpr double kMemoryNoiseFraction = 0.10;

struct TFigures {
    double RssMb = 0;
    double AnonMb = 0;
    int OpenFiles = 0;
    int Threads = 0;
};

TFigures Read(qint64 pid) {
    const QByteArray status = ReadProc(QStringLiteral("/proc/%1/status").arg(pid));
    return {double(StatusValue(status, "VmRSS")) / 1024.0,
            double(StatusValue(status, "RssAnon")) / 1024.0, ProcEntries(pid, "fd"),
            ProcEntries(pid, "task")};
}

void Print(const char* when, const TFigures& f) {
    std::printf("%-6s resident %.1f MB (anonymous %.1f MB), %d open files, %d threads\n", when,
                f.RssMb, f.AnonMb, f.OpenFiles, f.Threads);
}

int Fail(const char* text) {
    std::fprintf(stderr, "strip_soak: %s\n", text);
    return 1;
}

// One saved picture as its name tells it.
struct TPicture {
    std::time_t Time = 0;
    QString Path;
};

// Checks the saved tree against what the simulator published from each camera's first page up
// to one cycle before the end. Returns the number of problems, each printed.
int CheckPictures(const QString& images, std::time_t end, int& checked) {
    int problems = 0;
    const auto problem = [&](const QString& text) {
        std::printf("  problem: %s\n", qPrintable(text));
        ++problems;
    };
    std::map<int, std::vector<TPicture>> byCamera;
    std::map<QString, int> copies;
    for (const QString& path : SavedPictures(images)) {
        const QString name = QFileInfo(path).fileName();
        ++copies[name];
        std::time_t time = 0;
        // "yyyymmddhhnnss_<camera>.jpg"
        const bool named = name.size() > 19 && name[14] == QLatin1Char('_') &&
                           name.endsWith(QLatin1String(".jpg"));
        const SimCamera* sim = named ? FindSimCamera(name.mid(15).chopped(4).toInt()) : nullptr;
        if (!sim || !ParsePictureStamp(name.toStdString(), time)) {
            problem(QStringLiteral("not a picture of the simulator: ") + path);
            continue;
        }
        const QString stamp = name.left(14);
        const QString expected = images + QLatin1Char('/') + QString::fromStdString(sim->Name) +
                                 QLatin1Char('/') + stamp.left(4) + QLatin1Char('/') +
                                 stamp.mid(4, 2) + QLatin1Char('/') + stamp.mid(6, 2) +
                                 QLatin1Char('/') + stamp.mid(8, 2) + QLatin1Char('/') + name;
        if (path != expected)
            problem(QStringLiteral("in the wrong folder: ") + path);
        byCamera[sim->Number].push_back({time, path});
    }
    for (const auto& [name, count] : copies)
        if (count != 1)
            problem(QStringLiteral("%1 saved %2 times").arg(name).arg(count));

    for (int tile = 0; tile < kTiles; ++tile) {
        const SimCamera& camera = SimCameras()[size_t(tile)];
        std::vector<TPicture>& pictures = byCamera[camera.Number];
        std::sort(pictures.begin(), pictures.end(),
                  [](const TPicture& a, const TPicture& b) { return a.Time < b.Time; });
        if (pictures.size() < size_t(kPictures)) {
            problem(QStringLiteral("camera %1: only %2 pictures")
                        .arg(camera.Number)
                        .arg(pictures.size()));
            continue;
        }
        for (size_t i = 1; i < pictures.size(); ++i)
            if (pictures[i].Time - pictures[i - 1].Time != kSimIntervalSeconds)
                problem(QStringLiteral("camera %1: missing pictures between %2 and %3")
                            .arg(camera.Number)
                            .arg(QFileInfo(pictures[i - 1].Path).fileName(),
                                 QFileInfo(pictures[i].Path).fileName()));
        // The last cycle ran within a cycle before the end and took what was published by then.
        const std::time_t lastNeeded = end - kCycleSeconds - kSimIntervalSeconds - 10;
        if (pictures.back().Time < lastNeeded)
            problem(QStringLiteral("camera %1: the newest picture saved is %2 s before the end")
                        .arg(camera.Number)
                        .arg(end - pictures.back().Time));
        for (const TPicture& picture : pictures) {
            QFile file(picture.Path);
            const std::string served =
                AgencySim::PictureBytes(QFileInfo(picture.Path).fileName().toStdString());
            if (!file.open(QIODevice::ReadOnly) || file.readAll().toStdString() != served)
                problem(QStringLiteral("not the picture served: ") + picture.Path);
            ++checked;
        }
    }
    return problems;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    TStripRunOptions run;
    run.Program = QStringLiteral(TESMORA_PROGRAM);
    run.SimProgram = QStringLiteral(AGENCY_SIM_PROGRAM);
    int minutes = 30;
    if (!ReadRunArguments(app.arguments(), run, QStringLiteral("minutes"), minutes))
        return Fail("usage: strip_soak [--program PATH] [--sim PATH] [--minutes N]");
    run.SimIntervalSeconds = kSimIntervalSeconds;
    run.SimPictures = kPictures;
    run.Ini =
        (QStringLiteral("[Frame]\r\nLastVols=") + SimCameraNames(kTiles).join(QLatin1Char(',')) +
         QStringLiteral(",\r\n[Http]\r\nInterval=60\r\n"))
            .toUtf8();

    TStripRun strip;
    QString error;
    if (!strip.Start(run, error))
        return Fail(qPrintable(error));
    const qint64 pid = strip.Pid();
    // The tiles reopen one every 4 s and save their first page each.
    if (!WaitUntil([&] { return SavedPictures(strip.Images()).size() >= kTiles * kPictures; },
                   300000))
        return Fail("the tiles did not fill within 5 minutes");
    QThread::msleep(kSettleMs);

    const TFigures start = Read(pid);
    std::printf("soak: %d tiles, a new picture per camera every %d s, for %d minutes\n", kTiles,
                kSimIntervalSeconds, minutes);
    Print("start", start);
    QElapsedTimer soak;
    soak.start();
    double peakRss = start.RssMb;
    while (soak.elapsed() < qint64(minutes) * 60000) {
        QThread::msleep(
            std::min<qint64>(kCycleSeconds * 1000, qint64(minutes) * 60000 - soak.elapsed()));
        const TFigures now = Read(pid);
        peakRss = std::max(peakRss, now.RssMb);
        std::printf("  %5.1f min: resident %.1f MB, %d open files, %d threads, %lld pictures\n",
                    double(soak.elapsed()) / 60000.0, now.RssMb, now.OpenFiles, now.Threads,
                    static_cast<long long>(SavedPictures(strip.Images()).size()));
        std::fflush(stdout);
    }
    const TFigures end = Read(pid);
    const std::time_t endTime = std::time(nullptr);
    Print("end", end);
    std::printf("highest resident memory between: %.1f MB\n", peakRss);
    if (!strip.StopProgram())
        return Fail("the program did not end within 60 s of SIGTERM");

    int checked = 0;
    const int problems = CheckPictures(strip.Images(), endTime, checked);
    std::printf("pictures checked: %d, problems: %d\n", checked, problems);
    const bool filesGrew = end.OpenFiles > start.OpenFiles;
    const bool threadsGrew = end.Threads > start.Threads;
    const bool memoryGrew = end.RssMb > start.RssMb * (1.0 + kMemoryNoiseFraction);
    std::printf("open files %s, threads %s, resident memory %s (%+.1f MB)\n",
                filesGrew ? "GREW" : "steady", threadsGrew ? "GREW" : "steady",
                memoryGrew ? "GREW" : "steady", end.RssMb - start.RssMb);
    return problems == 0 && !filesGrew && !threadsGrew && !memoryGrew ? 0 : 1;
}
