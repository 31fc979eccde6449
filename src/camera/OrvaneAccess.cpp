#include "camera/OrvaneAccess.h"

#include "camera/OrvaneAccessPicture.h"
#include "common/AppGlobals.h"
#include "common/ErrorLog.h"
#include "common/FreeMemory.h"
#include "dates/AgencyTime.h"
#include "http/Http.h"
#include "http/HttpStop.h"
#include "settings/HttpSettings.h"
#include "settings/Settings.h"
#include "store/FreeSpaceGuard.h"

#include <algorithm>

TOrvaneAccess::TOrvaneAccess(QString volName, QString sno, TFetchTiming timing,
                             TImageRecList* target)
    : FVolName(std::move(volName)), FSNO(std::move(sno)), FTiming(std::move(timing)),
      FTarget(target), FPeriodMs(FTiming.Period.count()) {}

TOrvaneAccess::~TOrvaneAccess() {
    Terminate();
    if (FThread.joinable())
        FThread.join();
}

void TOrvaneAccess::Start() {
    if (!FThread.joinable())
        FThread = std::thread([this] { Execute(); });
}

void TOrvaneAccess::Terminate() {
    FStop.Request();
}

void TOrvaneAccess::SetPeriod(std::chrono::milliseconds period) {
    FStop.Notify([&] { FPeriodMs = period.count(); });
}

bool TOrvaneAccess::Stopping() const {
    return Terminated() || AppClosing;
}

void TOrvaneAccess::Execute() {
    // A stop also ends a request in flight, so that no one waits for the time-outs.
    const THttpStopScope httpStop([this] { return Stopping(); });
    CreateHttp(IdHTTP);
    FIntake.emplace([this](TImageListRec& rec) { return LoadJpg(rec); },
                    [this] { return FTarget ? FTarget : FetchedImages.load(); },
                    [this] { return Stopping(); });
    try {
        using std::chrono::milliseconds;
        auto period = Period();
        // The due time of the cycle before the first: the first is due at once.
        auto ran = FTiming.Now() - std::chrono::seconds(1) - period;
        while (!Stopping()) {
            const auto now = FTiming.Now();
            if (Period() != period) {
                period = Period();
                // Counted from the last cycle; one overdue by the new period runs at once,
                // without the cycles it would have missed.
                ran = std::max(ran, now - period - milliseconds(1));
            }
            const auto due = ran + period;
            if (now > due) {
                AccessNow();
                // From the previous due time, so that missed cycles run back to back.
                ran = due;
                continue;
            }
            // Just past the due time: a cycle starts once the clock is later than it.
            const auto untilDue = due - now + milliseconds(1);
            FStop.SleepUntil(std::clamp(untilDue, milliseconds(1), FTiming.MaxWait),
                             [&] { return Period() != period; });
        }
    } catch (...) {
        // A failure that escapes a cycle ends the thread quietly.
    }
    IdHTTP.reset();
    FIntake.reset();
}

void TOrvaneAccess::AccessNow() {
    TCycleReport report;
    report.Index = Index;
    report.TileId = TileId;
    FLoadFailure.clear();
    try {
        if (!IdHTTP)
            throw EHttpError(QStringLiteral("No HTTP client"));
        QByteArray page;
        IdHTTP->Post(Settings().HomeURL.get(), {QStringLiteral("OP=") + FSNO}, page);
        TIntakeResult result;
        if (!page.isEmpty()) {
            const QStringList lines = ReplyToLines(page);
            if (!lines.isEmpty())
                result = FIntake->AddToImageList(lines, Index, TileId, Settings().ImageURL.get());
        }
        const std::optional<QString> failure = CycleFailure(result, FLoadFailure);
        report.Ok = !failure;
        report.Reason = failure.value_or(QString());
        if (IdHTTP && IdHTTP->Connected())
            IdHTTP->Disconnect();
    } catch (const std::exception& e) {
        // A request cut short by a stop is no failure.
        if (!Stopping())
            WriteErrorLog(QStringLiteral("TOrvaneAccess.AccessNow"), QString::fromUtf8(e.what()));
        report.Reason = CycleFailureReason(e);
    }
    CreateHttp(IdHTTP);
    // The decoded pictures and downloads of the cycle are gone; their room need not stay.
    ReturnFreedMemory();
    // The tile names its pictures by the agency's clock; so it names this cycle.
    report.At = AgencyNow();
    report.SavingStopped = Settings().ImageAutoSave && !MaySavePicture(Settings().ImageFolder);
    if (TImageRecList* target = FTarget ? FTarget : FetchedImages.load())
        target->PushReport(std::move(report));
}

bool TOrvaneAccess::LoadJpg(TImageListRec& rec) {
    QByteArray bytes;
    try {
        if (!HttpGet(IdHTTP, rec.URL, bytes))
            return false;
    } catch (const std::exception& e) {
        if (!Stopping())
            WriteErrorLog(QStringLiteral("TOrvaneAccess.LoadJpg"), QString::fromUtf8(e.what()));
        FLoadFailure = CycleFailureReason(e);
        return false;
    }
    return LoadDownloadedJpg(rec, bytes, PictureHandlingFromSettings(FVolName));
}
