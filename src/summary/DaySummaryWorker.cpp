/*
 * Runs passes on a thread of its own: it waits the first delay, makes the missing summaries, then
 * sleeps in short stretches until the next scheduled time. The stop token runs through everything,
 * ending sleeps at once and cancelling a summary between pictures. Signals are queued to the
 * object's thread, so receivers never run on the worker thread.
 */
#include "summary/DaySummaryWorker.h"

#include "common/ErrorLog.h"
#include "common/ProgramFolders.h"
#include "dates/AgencyTime.h"
#include "language/InterfaceLanguage.h"
#include "settings/Settings.h"
#include "store/DaySummaryFolder.h"
#include "store/SavedPictures.h"
#include "summary/DaySummaryFiles.h"
#include "summary/DaySummarySchedule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {
const QString kWriteName = QStringLiteral("TDaySummary.Write");
const QString kReadName = QStringLiteral("TDaySummary.ReadPicture");
} // namespace

QString DaySummaryLogText(const QString& camera, QDate day) {
    return QCoreApplication::translate("TDaySummaryWorker", "日別: %1 の %2 のまとめを作成しました")
        .arg(camera, day.toString(InterfaceDateFormat()));
}

TDaySummaryWorker::TDaySummaryWorker(TDaySummaryTiming timing, QObject* parent)
    : QObject(parent), FTiming(std::move(timing)) {}

TDaySummaryWorker::~TDaySummaryWorker() {
    // The request also wakes a sleeping thread through the token its wait was given, so the join
    // does not last a whole sleep.
    FThread.request_stop();
    if (FThread.joinable())
        FThread.join();
}

void TDaySummaryWorker::Start() {
    // A second call does nothing, since the thread stays joinable until the destructor joins it.
    if (!FThread.joinable())
        FThread = std::jthread([this](const std::stop_token& stop) { Execute(stop); });
}

void TDaySummaryWorker::Sleep(const std::stop_token& stop, std::chrono::milliseconds time) {
    std::unique_lock lock(FLock);
    // The predicate is always false, so a spurious wake-up does not end the sleep: only the time
    // or a stop does.
    FWake.wait_for(lock, stop, time, [] { return false; });
}

void TDaySummaryWorker::Execute(const std::stop_token& stop) {
    Sleep(stop, FTiming.FirstDelay);
    while (!stop.stop_requested()) {
        const int written = RunPass(stop);
        // A pass cut short by the stop is not announced.
        if (stop.stop_requested())
            return;
        // Delivered on this object's thread; a queued call dies with the object.
        QMetaObject::invokeMethod(
            this, [this, written] { Q_EMIT PassFinished(written); }, Qt::QueuedConnection);
        const TDateTime next = NextSummaryTime(ToAgencyTime(FTiming.Clock()));
        for (;;) {
            // The clock is read anew after each sleep, so a clock set forward or a computer that
            // slept is noticed within MaxWait.
            const TDateTime now = ToAgencyTime(FTiming.Clock());
            if (now >= next || stop.stop_requested())
                break;
            // The cast drops fractions of a millisecond; the extra one keeps the thread from
            // waking just before the time. Ten seconds give 10001 ms, while an hour is cut to
            // MaxWait, which must be at least 1 ms for the clamp.
            const auto due = std::chrono::milliseconds(qint64((next - now) * kMsPerDay) + 1);
            Sleep(stop, std::clamp(due, std::chrono::milliseconds(1), FTiming.MaxWait));
        }
    }
}

bool TDaySummaryWorker::SummaryFolderReady(const QString& imageFolder) {
    const QString folder = imageFolder + QLatin1Char('/') + DaySummaryFolderName();
    const bool ready =
        QDir().mkpath(folder) && QFileInfo(folder).isDir() && IsWritableFolder(folder);
    if (ready) {
        // A folder that works again clears the mark, so a later fault is logged anew.
        FFolderTold = false;
    } else if (!FFolderTold) {
        FFolderTold = true;
        WriteErrorLog(kWriteName,
                      QStringLiteral("cannot write into %1: no day summary is made").arg(folder));
    }
    return ready;
}

int TDaySummaryWorker::RunPass(const std::stop_token& stop) {
    const QString imageFolder = Settings().ImageFolder.get();
    if (imageFolder.isEmpty() || !QFileInfo(imageFolder).isDir())
        return 0;
    const std::vector<QDate> days = SummaryDays(ToAgencyTime(FTiming.Clock()));
    const QStringList cameras = CameraFolderNames(imageFolder, [](const QString&) { return -1; });
    TDaySummaryCallbacks callbacks;
    // The keogram's reading threads call this as well; a stop token may be asked from several
    // threads at once.
    callbacks.Cancelled = [&stop] {
        return stop.stop_requested();
    };
    callbacks.Skipped = [](const QString& path, const QString& reason) {
        WriteErrorLog(kReadName, path + QStringLiteral(": ") + reason);
    };
    int written = 0;
    bool folderChecked = false;
    for (const QDate& day : days) {
        for (const QString& camera : cameras) {
            if (stop.stop_requested())
                return written;
            // The check for the two files comes first and spares listing the pictures of days
            // already done.
            if (HasDaySummary(imageFolder, camera, day) || !HasPicturesOn(imageFolder, camera, day))
                continue;
            // Only a day with pictures needs the folder; one that cannot be made ends the pass.
            if (!folderChecked) {
                // Set before the check, so the folder is tested once in a pass.
                folderChecked = true;
                if (!SummaryFolderReady(imageFolder))
                    return written;
            }
            const TDaySummaryWrite result =
                WriteDaySummaryFiles(imageFolder, camera, day, callbacks);
            using TStatus = TDaySummaryWrite::TStatus;
            if (result.Status == TStatus::Written) {
                ++written;
                QMetaObject::invokeMethod(
                    this, [this, camera, day] { Q_EMIT Written(camera, day); },
                    Qt::QueuedConnection);
            } else if (result.Status == TStatus::Failed) {
                // The day still has no summary, so later passes try it again while it is among
                // their days.
                WriteErrorLog(kWriteName, camera + QStringLiteral(" ") + day.toString(Qt::ISODate) +
                                              QStringLiteral(": ") + result.Error);
            }
        }
    }
    return written;
}
